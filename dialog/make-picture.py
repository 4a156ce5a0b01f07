#!/usr/bin/env python3
"""Draws the information dialog's picture, FInfo.bmp: 169 x 73 pixels, 24 bits.

A fitted response curve with the shots of a series: non-responses on the
bottom line, responses on the top line, the curve rising through them, and the
mean marked. Run it again after changing the drawing; the bitmap is committed.
"""
import math
import struct
import sys

WIDTH, HEIGHT = 169, 73
WHITE, GREY, NAVY = (255, 255, 255), (160, 160, 160), (0, 0, 128)
RED, GREEN, LIGHT = (200, 40, 40), (30, 140, 60), (225, 230, 245)

pixels = [[WHITE] * WIDTH for _ in range(HEIGHT)]


def put(x, y, colour):
    if 0 <= x < WIDTH and 0 <= y < HEIGHT:
        pixels[y][x] = colour


def dot(cx, cy, colour):
    for dy in range(-2, 3):
        for dx in range(-2, 3):
            if dx * dx + dy * dy <= 5:
                put(cx + dx, cy + dy, colour)


LEFT, RIGHT, TOP, BOTTOM = 8, 160, 8, 64
MUE, SIGMA = 84.0, 18.0

# Probability grid: the lines at 0, 0.5 and 1.
for x in range(LEFT, RIGHT + 1):
    put(x, BOTTOM, GREY)
    put(x, TOP, GREY)
    if x % 4 < 2:
        put(x, (TOP + BOTTOM) // 2, LIGHT)
for y in range(TOP, BOTTOM + 1):
    put(LEFT, y, GREY)

# The mean, dashed.
for y in range(TOP, BOTTOM + 1):
    if y % 4 < 2:
        put(int(MUE), y, GREY)

# The response curve, two pixels thick.
previous = None
for x in range(LEFT, RIGHT + 1):
    p = 0.5 * (1.0 + math.erf((x - MUE) / (SIGMA * math.sqrt(2.0))))
    y = round(BOTTOM - p * (BOTTOM - TOP))
    if previous is not None:
        for yy in range(min(previous, y), max(previous, y) + 1):
            put(x, yy, NAVY)
            put(x, yy + 1, NAVY)
    put(x, y, NAVY)
    put(x, y + 1, NAVY)
    previous = y

# The shots: non-responses below, responses above, overlapping near the mean.
for x in (30, 48, 62, 74, 90, 101):
    dot(x, BOTTOM, RED)
for x in (70, 80, 95, 108, 122, 140):
    dot(x, TOP, GREEN)

stride = (WIDTH * 3 + 3) & ~3
image = bytearray()
for row in reversed(pixels):  # bottom-up rows
    line = bytearray()
    for r, g, b in row:
        line += bytes((b, g, r))
    line += bytes(stride - len(line))
    image += line

header_size = 14 + 40
bmp = struct.pack("<2sIHHI", b"BM", header_size + len(image), 0, 0, header_size)
bmp += struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(image), 3780, 3780, 0, 0)
bmp += image

out = sys.argv[1] if len(sys.argv) > 1 else "FInfo.bmp"
with open(out, "wb") as f:
    f.write(bmp)
