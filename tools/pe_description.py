#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a description string into a PE image and points data-directory entry 7 at it.

usage: pe_description.py IMAGE TEXT

The text goes, NUL-terminated ASCII, into the zero padding at the end of the
image's headers, which the loader maps at the same offset; entry 7 (the
description-string entry) gets its address and length. Running it again with
the same text changes nothing. Only the standard library is used.
"""
import struct
import sys

DESCRIPTION_ENTRY = 7


def fail(message):
    sys.exit(f"pe_description: {message}")


def checksum(data, field):
    """The image checksum: 16-bit one's-complement sum, the checksum field taken as zero, plus the length."""
    words = bytearray(data)
    words[field:field + 4] = bytes(4)
    words += bytes(len(words) % 2)
    total = 0
    for (word,) in struct.iter_unpack("<H", words):
        total += word
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def main():
    if len(sys.argv) != 3:
        fail("usage: pe_description.py IMAGE TEXT")
    path, text = sys.argv[1], sys.argv[2]
    blob = text.encode("ascii") + b"\0"
    data = bytearray(open(path, "rb").read())

    if data[:2] != b"MZ":
        fail("not an executable")
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        fail("no PE signature")
    sections, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + {0x10B: 96, 0x20B: 112}.get(magic, -1)
    if directories < optional:
        fail("unknown optional header")
    size_of_headers = struct.unpack_from("<I", data, optional + 60)[0]
    count = struct.unpack_from("<I", data, directories - 4)[0]
    if count <= DESCRIPTION_ENTRY:
        fail("too few data directories")
    entry = directories + 8 * DESCRIPTION_ENTRY

    section_table_end = optional + optional_size + 40 * sections
    raw_starts = [struct.unpack_from("<I", data, optional + optional_size + 40 * i + 20)[0]
                  for i in range(sections)]
    first_raw = min((r for r in raw_starts if r), default=size_of_headers)   # 0: no data in the file
    at = (min(size_of_headers, first_raw) - len(blob)) & ~15
    if at < section_table_end:
        fail(f"no room in the headers ({at:#x} < {section_table_end:#x})")
    if data[at:at + len(blob)] not in (bytes(len(blob)), blob):
        fail("the header padding is in use")

    data[at:at + len(blob)] = blob
    struct.pack_into("<II", data, entry, at, len(blob))   # headers: address equals file offset
    checksum_field = optional + 64
    if struct.unpack_from("<I", data, checksum_field)[0]:
        struct.pack_into("<I", data, checksum_field, checksum(bytes(data), checksum_field))
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
