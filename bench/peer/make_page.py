#!/usr/bin/env python3
# Writes the benchmark page's background, 800 x 600: a blue-grey gradient with one square of a
# colour found nowhere else, by which measure.sh sees the first frame of either engine.
#   make_page.py OUT.png
import struct
import sys
import zlib

W, H = 800, 600
MARK = (250, 10, 240)
rows = []
for y in range(H):
    row = bytearray([0])  # no filter
    for x in range(W):
        if 200 <= x < 280 and 100 <= y < 180:
            row += bytes(MARK)
        else:
            row += bytes((40 + y * 60 // H, 70 + y * 80 // H, 110 + x * 90 // W))
    rows.append(bytes(row))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b"")
with open(sys.argv[1], "wb") as out:
    out.write(png)
