#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Deflates files into a zlib stream each, for embedding small.

    deflate_files.py SOURCE_DIR OUTPUT_DIR RELATIVE_PATH...

Each SOURCE_DIR/RELATIVE_PATH becomes OUTPUT_DIR/RELATIVE_PATH, compressed at
the highest level; the output depends on the input bytes alone.
"""
import pathlib
import sys
import zlib


def main(source, output, *names):
    for name in names:
        data = (pathlib.Path(source) / name).read_bytes()
        target = pathlib.Path(output) / name
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(zlib.compress(data, 9))


if __name__ == "__main__":
    main(*sys.argv[1:])
