#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 and prints its address.

A worker cannot start from file://, so the page needs a server; any static
server will do. This one sends what the configurations in the web ZIP have
a server send: a file named by its hash may be kept for a year, the rest
(index.html, the service worker) is revalidated each time, and text and
WebAssembly go compressed to a browser that takes gzip.
"""
import argparse
import email.utils
import functools
import gzip
import http.server
import io
import os
import urllib.parse

from hash_site import HASHED_NAME


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".js": "text/javascript",
        ".mjs": "text/javascript",
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
    }
    compressed_suffixes = (".html", ".js", ".mjs", ".css", ".wasm", ".svg", ".webmanifest", ".txt")

    def send_head(self):
        """A file the browser takes gzip for, compressed; the rest as usual."""
        path = self.translate_path(self.path)
        accepted = "gzip" in self.headers.get("Accept-Encoding", "")
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not (accepted and path.endswith(self.compressed_suffixes) and os.path.isfile(path)):
            return super().send_head()
        with open(path, "rb") as file:
            body = gzip.compress(file.read(), compresslevel=6, mtime=0)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", email.utils.formatdate(os.path.getmtime(path), usegmt=True))
        self.end_headers()
        return io.BytesIO(body)


def site_handler(quiet, policy, types):
    """The handler: quiet, or with a Content-Security-Policy on each response,
    and with the types given in place of its own."""

    class Handler(SiteHandler):
        extensions_map = {**SiteHandler.extensions_map, **types}

        def end_headers(self):
            path = urllib.parse.urlsplit(self.path).path
            kept = "public, max-age=31536000, immutable" if HASHED_NAME.search(path) else "no-cache"
            self.send_header("Cache-Control", kept)
            if policy:
                self.send_header("Content-Security-Policy", policy)
            super().end_headers()

        def log_message(self, format, *args):
            if not quiet:
                super().log_message(format, *args)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000, help="0 picks a free port")
    parser.add_argument("--directory", default="build-web/site")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("--csp", default="", help="a Content-Security-Policy to send with each response")
    parser.add_argument("--type", action="append", default=[], metavar=".EXT=TYPE",
                        help="send TYPE for the files ending in .EXT, as another server might")
    options = parser.parse_args()
    types = dict(pair.split("=", 1) for pair in options.type)
    handler = site_handler(options.quiet, options.csp, types)
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", options.port), functools.partial(handler, directory=options.directory))
    print(f"classno page at http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
