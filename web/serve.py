#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 and prints its address.

A worker cannot start from file://, so the page needs a server; any static
server will do, with no special headers.
"""
import argparse
import functools
import http.server


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".wasm": "application/wasm",
    }


class QuietSiteHandler(SiteHandler):
    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000, help="0 picks a free port")
    parser.add_argument("--directory", default="build-web/site")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    options = parser.parse_args()
    handler = QuietSiteHandler if options.quiet else SiteHandler
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", options.port), functools.partial(handler, directory=options.directory))
    print(f"classno page at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
