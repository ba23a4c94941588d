#!/usr/bin/env python3
"""Recompresses PNG files in place (the game's own writer stores them uncompressed)."""
import struct
import sys
import zlib


def chunks(data):
    position = 8
    while position < len(data):
        (length,) = struct.unpack(">I", data[position:position + 4])
        kind = data[position + 4:position + 8]
        yield kind, data[position + 8:position + 8 + length]
        position += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


for path in sys.argv[1:]:
    with open(path, "rb") as f:
        data = f.read()
    parts = list(chunks(data))
    image = zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT"))
    out = data[:8]
    for kind, body in parts:
        if kind == b"IDAT":
            continue
        if kind == b"IEND":
            out += chunk(b"IDAT", zlib.compress(image, 9))
        out += chunk(kind, body)
    with open(path, "wb") as f:
        f.write(out)
