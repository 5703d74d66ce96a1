#!/usr/bin/env python3
"""Rewrites PNG files in place with their pixels deflated at zlib's best level (the renderer
writes them stored, unpacked), row filter "Up", so screenshots for the docs stay small."""
import struct
import sys
import zlib


def chunks(data):
    i = 8
    while i < len(data):
        n, = struct.unpack(">I", data[i:i + 4])
        yield data[i + 4:i + 8], data[i + 8:i + 8 + n]
        i += 12 + n


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def squeeze(path):
    data = open(path, "rb").read()
    head = None
    idat = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            head = body
        elif kind == b"IDAT":
            idat += body
    w, h, depth, colour = struct.unpack(">IIBB", head[:10])
    channels = {6: 4, 2: 3, 0: 1, 4: 2}[colour]
    stride = w * channels * depth // 8
    raw = zlib.decompress(idat)
    rows = []
    prev = bytes(stride)
    for y in range(h):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        if line[0] != 0:
            return  # already filtered by someone else: leave it
        cur = line[1:]
        # "Up": each byte minus the byte above; flat screens become runs of zeros.
        up = bytes((a - b) & 0xFF for a, b in zip(cur, prev))
        rows.append(b"\x02" + up)
        prev = cur
    out = data[:8] + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + \
        chunk(b"IEND", b"")
    open(path, "wb").write(out)


for p in sys.argv[1:]:
    squeeze(p)
