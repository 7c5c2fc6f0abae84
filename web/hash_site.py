#!/usr/bin/env python3
"""Writes the site with a hash of each file's content in its name.

After a deployment a browser then loads the new set of files whole or the
old set whole: a new index.html names new files, which no cache holds, and a
file that is kept has the same content under the same name, so a server may
let browsers keep it for a year. index.html, the service worker, the file
list and the licences keep their names (they are fetched afresh each time).
A file's hash covers the hashed names of the files it names, so a change
anywhere reaches every file that leads to it. The page's foot and the
service worker's cache name get the version and the commit; site_files.txt
lists the files, for the service worker.
"""
import argparse
import hashlib
import os
import re
import shutil
import sys

# Files that keep their names: the entry points and the texts for people.
KEPT_NAMES = {"index.html", "service_worker.js", "LICENSE", "LICENSE.txt"}
# The files whose text names other files of the site.
TEXT_SUFFIXES = (".html", ".js", ".mjs", ".css", ".webmanifest")
HASH_DIGITS = 10
# A hashed name, as the servers' configurations and the service worker know it.
HASHED_NAME = re.compile(r"\.[0-9a-f]{%d}\.[a-z0-9]+$" % HASH_DIGITS)


def site_files(folder):
    found = []
    for root, _, names in os.walk(folder):
        for name in names:
            found.append(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    return sorted(found)


def reference_pattern(referrer, target):
    """Where `referrer`'s text names `target`: its path from the referrer's
    folder, standing alone in quotes, brackets or after a slash."""
    relative = os.path.relpath(target, os.path.dirname(referrer) or ".").replace(os.sep, "/")
    return re.compile(r"(?<=[\"'`(/])" + re.escape(relative) + r"(?=[\"'`)?#])")


def hashed_name(path, content):
    folder, name = os.path.split(path)
    stem, dot, suffix = name.rpartition(".")
    digest = hashlib.sha256(content).hexdigest()[:HASH_DIGITS]
    return os.path.join(folder, f"{stem}.{digest}.{suffix}").replace(os.sep, "/")


def references(files, texts):
    """For each text file, the files of the site it names."""
    named = {}
    for referrer, text in texts.items():
        named[referrer] = [target for target in files
                           if target != referrer and reference_pattern(referrer, target).search(text)]
    return named


def order_by_references(files, named):
    """The files, each after every file it names (none names itself again)."""
    done, ordered, visiting = set(), [], set()

    def visit(path):
        if path in done:
            return
        if path in visiting:
            sys.exit(f"hash_site: {path} names a file that names it back")
        visiting.add(path)
        for target in named.get(path, []):
            visit(target)
        visiting.discard(path)
        done.add(path)
        ordered.append(path)

    for path in files:
        visit(path)
    return ordered


def hash_site(source, destination, stamps):
    files = site_files(source)
    contents = {path: open(os.path.join(source, path), "rb").read() for path in files}
    texts = {path: contents[path].decode("utf-8") for path in files if path.endswith(TEXT_SUFFIXES)}
    named = references(files, texts)
    new_names = {}
    for path in order_by_references(files, named):
        content = contents[path]
        if path in texts:
            text = texts[path]
            for target in named[path]:
                new = os.path.relpath(new_names[target], os.path.dirname(path) or ".").replace(os.sep, "/")
                text = reference_pattern(path, target).sub(new, text)
            for placeholder, value in stamps.items():
                text = text.replace(placeholder, value)
            content = text.encode("utf-8")
        kept = os.path.basename(path) in KEPT_NAMES
        new_names[path] = path if kept else hashed_name(path, content)
        contents[path] = content
    shutil.rmtree(destination, ignore_errors=True)
    for path, new_name in new_names.items():
        target = os.path.join(destination, new_name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as out:
            out.write(contents[path])
    # What the service worker caches for use offline: every file of the site.
    with open(os.path.join(destination, "site_files.txt"), "w") as listing:
        listing.write("".join(name + "\n" for name in sorted(new_names.values())))
    return new_names


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--from", dest="source", required=True, help="the site with plain names")
    parser.add_argument("--to", dest="destination", required=True, help="the site to write (replaced)")
    parser.add_argument("--version", required=True)
    parser.add_argument("--commit", required=True)
    options = parser.parse_args()
    # The service worker's cache name changes with every change of the site,
    # so that a new service worker is installed and drops the old cache.
    listing = hashlib.sha256()
    for path in site_files(options.source):
        listing.update(path.encode() + b"\0" + open(os.path.join(options.source, path), "rb").read())
    stamps = {"@VERSION@": options.version, "@COMMIT@": options.commit,
              "@SITE_HASH@": listing.hexdigest()[:HASH_DIGITS]}
    hash_site(options.source, options.destination, stamps)


if __name__ == "__main__":
    main()
