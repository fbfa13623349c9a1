#!/usr/bin/python3
"""Reads a daily message log (stored typed items) with struct alone.

Prints one line per item: the code, the tag as 8 hex digits (c0000000 for none, or the 32 hex
digits of a 16-byte tag) and the payload in hex.
"""
import struct
import sys

FIXED = [0, 4, 4, 21, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 4,
         4, 4, 4, 4, 4, 0, 4, 8, 8, 8, 8, 8, 8, 8, 8, 8, 16, 16, 16, 20]

data = open(sys.argv[1], "rb").read()
at = 0
while at < len(data):
    header = data[at]
    code = header & 0x3F
    at += 1
    if code <= 43:
        length = FIXED[code]
    elif code <= 51:
        (length,) = struct.unpack_from("<H", data, at)
        at += 2
    else:
        (length,) = struct.unpack_from("<I", data, at)
        at += 4
    if header & 0x40:
        tag = "%08x" % struct.unpack_from("<I", data, at)
        at += 4
    elif header & 0x80:
        tag = data[at:at + 16].hex()
        at += 16
    else:
        tag = "c0000000"
    payload = data[at:at + length]
    if len(payload) != length:
        sys.exit("truncated item at %d" % at)
    at += length
    print(code, tag, payload.hex())
