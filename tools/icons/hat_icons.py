#!/usr/bin/env python3
"""Draws the cosmetics showcase's hat icons into one 320x64 PNG atlas.

Five 64x64 cells, left to right: no hat, top hat, crown, beanie, chef hat.
Run from the repository root: python3 tools/icons/hat_icons.py
Writes assets/progression/cosmetics/HatIcons.png (the sprites cut it by rect).
"""
import struct
import zlib

W, H, CELL = 320, 64, 64
px = [[(0, 0, 0, 0)] * W for _ in range(H)]  # rows from the top


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


def rect(cell, x0, y0, x1, y1, c):
    for y in range(y0, y1):
        for x in range(x0, x1):
            put(cell * CELL + x, y, c)


def ellipse(cell, cx, cy, rx, ry, c, top_only=False):
    for y in range(cy - ry, cy + ry + 1):
        for x in range(cx - rx, cx + rx + 1):
            if top_only and y > cy:
                continue
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                put(cell * CELL + x, y, c)


BLACK = (34, 30, 38, 255)
BAND = (200, 40, 60, 255)
GOLD = (246, 196, 48, 255)
RED = (222, 64, 64, 255)
WHITE = (250, 250, 246, 255)
GREY = (150, 150, 160, 255)

# 0: no hat, a grey ring with a stroke through it.
for y in range(H):
    for x in range(CELL):
        d = ((x - 32) ** 2 + (y - 32) ** 2) ** 0.5
        if 20 <= d <= 25 or (abs(x - y) <= 2 and 12 <= x <= 52):
            put(x, y, GREY)
# 1: top hat, tall crown with a band, wide brim.
rect(1, 20, 8, 44, 46, BLACK)
rect(1, 20, 36, 44, 42, BAND)
rect(1, 8, 46, 56, 52, BLACK)
# 2: crown, a gold band with three points and jewels.
rect(2, 10, 34, 54, 52, GOLD)
for i, cx in enumerate((14, 32, 50)):
    for y in range(12, 34):
        half = (y - 12) * 6 // 22
        for x in range(cx - half, cx + half + 1):
            put(2 * CELL + x, y, GOLD)
ellipse(2, 32, 43, 4, 4, RED)
# 3: beanie, a red dome with a white rim and a bobble.
ellipse(3, 32, 44, 22, 28, RED, top_only=True)
rect(3, 8, 42, 56, 52, WHITE)
ellipse(3, 32, 12, 6, 6, WHITE)
# 4: chef hat, white puffs over a white band with a grey line.
for cx, cy, r in ((20, 24, 12), (44, 24, 12), (32, 18, 14)):
    ellipse(4, cx, cy, r, r, WHITE)
rect(4, 16, 30, 48, 52, WHITE)
rect(4, 16, 42, 48, 44, GREY)

raw = b"".join(b"\x00" + b"".join(struct.pack("4B", *p) for p in row) for row in px)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
with open("assets/progression/cosmetics/HatIcons.png", "wb") as f:
    f.write(png)
