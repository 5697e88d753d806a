#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a zip that depends only on what its files hold: the same files make the same bytes,
whenever and wherever it is run.

usage: reproducible_zip.py --time EPOCH OUT.zip BASE PATH...

PATHs are relative to BASE and go in in the order given; a folder goes in as an entry of its
own followed by everything under it, sorted by name. Every entry has the time EPOCH (seconds,
UTC; a release's SOURCE_DATE_EPOCH), mode 0644 for files and 0755 for folders, whatever the
files on disk have, and no owner or extra fields. Only the standard library is used.
"""
import argparse
import os
import time
import zipfile

FILE_MODE, FOLDER_MODE = 0o100644, 0o040755


def entries(base, path):
    """(path on disk, name in the zip) for path and, if it is a folder, everything under it."""
    full = os.path.join(base, path)
    if not os.path.isdir(full):
        yield full, path
        return
    yield full, path.rstrip("/") + "/"
    for name in sorted(os.listdir(full)):
        yield from entries(base, os.path.join(path, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--time", type=int, required=True, help="every entry's time, in seconds since 1970 (UTC)")
    parser.add_argument("zip")
    parser.add_argument("base")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()
    date_time = time.gmtime(args.time)[:6]   # zip times have no zone: UTC, so that no TZ changes them
    with zipfile.ZipFile(args.zip, "w") as out:
        for path in args.paths:
            for full, name in entries(args.base, path):
                info = zipfile.ZipInfo(name, date_time)
                info.create_system = 3   # Unix, so that the mode below is read
                if name.endswith("/"):
                    info.external_attr = FOLDER_MODE << 16 | 0x10   # and the MS-DOS folder flag
                    out.writestr(info, b"")
                else:
                    info.external_attr = FILE_MODE << 16
                    info.compress_type = zipfile.ZIP_DEFLATED
                    with open(full, "rb") as f:
                        out.writestr(info, f.read(), compresslevel=9)


if __name__ == "__main__":
    main()
