#!/usr/bin/env python3
"""Draws the lamp picture (bitmap 135): a 48 x 128 grid of 16 x 16 lamps on
magenta, rows red/green/yellow/blue round then square, columns lit/dark/grey.
Hard edges only, so every pixel is either magenta or lamp.
Usage: make_lamp_grid.py OUT.png"""
import math
import struct
import sys
import zlib

MAGENTA = (255, 0, 255)
COLOURS = [(235, 40, 30), (40, 200, 60), (250, 215, 30), (50, 110, 240)]
GREY = (165, 165, 165)


def scale(c, f):
    return tuple(max(0, min(254, round(v * f))) for v in c)


def mix(a, b, t):
    return tuple(max(0, min(254, round(x + (y - x) * t))) for x, y in zip(a, b))


def lamp_pixel(x, y, base, lit, square):
    cx = cy = 7.5
    if square:
        d = max(abs(x - cx), abs(y - cy))
        inside, edge = d <= 6.5, d > 5.5
        corner = abs(x - cx) > 5.5 and abs(y - cy) > 5.5
        if corner:
            inside = abs(x - cx) + abs(y - cy) <= 12.5
    else:
        d = math.hypot(x - cx, y - cy)
        inside, edge = d <= 6.9, d > 5.8
    if not inside:
        return MAGENTA
    if edge:
        return scale(base, 0.35 if lit else 0.22)
    # Light falls from the upper left.
    glow = math.hypot(x - 5.0, y - 5.0) / 9.0
    body = mix(scale(base, 1.0 if lit else 0.42), scale(base, 0.62 if lit else 0.28), glow)
    # A soft spot of light, not a hard dot.
    spot = max(0.0, 1.0 - math.hypot(x - 5.2, y - 5.0) / 2.6)
    return mix(body, (254, 254, 254), spot * (0.9 if lit else 0.4))


def main(path):
    width, height = 48, 128
    rows = []
    for y in range(height):
        row = bytearray([0])
        cell_row, py = divmod(y, 16)
        square = cell_row >= 4
        colour = COLOURS[cell_row % 4]
        for x in range(width):
            column, px = divmod(x, 16)
            base = GREY if column == 2 else colour
            row.extend(lamp_pixel(px, py, base, column != 1, square))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
