#!/usr/bin/env python3
"""Writes a ZIP whose bytes depend only on the files put in it.

Usage: deterministic_zip.py ARCHIVE FOLDER PATH...

Every member lies under FOLDER/ in the archive: a file PATH as its own name,
a directory PATH as its contents. Members are in sorted order, stamped with
SOURCE_DATE_EPOCH (UTC, as ZIP keeps two-second local times), with mode 644
(755 for a .exe, whatever the mode on disk), no owner, no extra fields, deflated at level 9.
"""
import os
import sys
import time
import zipfile


def members(folder, paths):
    """(name in the archive, file on disk) for every file of paths."""
    found = {}
    for path in paths:
        if os.path.isdir(path):
            for root, _, files in os.walk(path):
                for file in files:
                    source = os.path.join(root, file)
                    found[folder + "/" + os.path.relpath(source, path).replace(os.sep, "/")] = source
        else:
            found[folder + "/" + os.path.basename(path)] = path
    return sorted(found.items())


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    archive, folder, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if not epoch:
        sys.exit("deterministic_zip.py: SOURCE_DATE_EPOCH is not set (the Makefile sets it from git)")
    # ZIP cannot say a time before 1980.
    stamp = time.gmtime(max(int(epoch), 315532800))[:6]
    with zipfile.ZipFile(archive + ".part", "w") as output:
        for name, source in members(folder, paths):
            info = zipfile.ZipInfo(name, stamp)
            info.create_system = 3  # Unix, so that the mode below counts
            mode = 0o755 if name.endswith(".exe") else 0o644
            info.external_attr = (0o100000 | mode) << 16
            with open(source, "rb") as data:
                output.writestr(info, data.read(), zipfile.ZIP_DEFLATED, 9)
    os.replace(archive + ".part", archive)


if __name__ == "__main__":
    main()
