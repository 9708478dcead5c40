#!/usr/bin/env python3
"""Draws the panel's icons (32x32, 32-bit with alpha) and writes them as .ico files.
Run once when the pictures change; the .ico files are kept in panel/res."""
import math
import struct
import sys


def ico(pixels, size=32):
    # BITMAPINFOHEADER with double height (XOR + AND masks), bottom-up rows.
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(struct.pack('<BBBB', *pixels[y][x]) for y in reversed(range(size)) for x in range(size))
    and_mask = b'\x00' * (size * size // 8)
    image = header + xor + and_mask
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 22)
    return directory + image


def blend(c, a):
    b, g, r = c
    return (b, g, r, a)


def app_icon(size=32):
    # A rounded blue tile with a white "Q" ring and tail.
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            dx, dy = max(0, abs(x - 15.5) - 11), max(0, abs(y - 15.5) - 11)
            if dx * dx + dy * dy <= 16:
                t = y / size
                px[y][x] = blend((int(200 - 80 * t), int(120 - 60 * t), int(30)), 255)
            r = math.hypot(x - 15.5, y - 14.5)
            if 6.5 <= r <= 9.5:
                px[y][x] = (255, 255, 255, 255)
            if 19 <= x <= 25 and abs((y - 18) - (x - 19)) <= 1.2 and y <= 26:
                px[y][x] = (255, 255, 255, 255)
    return px


def link_icon(size=32):
    # A globe: blue disc with white meridians and parallels.
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - 15.5, y - 15.5)
            if r <= 14:
                px[y][x] = (220, 140, 40, 255)
                if abs(r - 14) < 1.0 or abs(x - 15.5) < 0.8 or abs(y - 15.5) < 0.8:
                    px[y][x] = (255, 255, 255, 255)
                e = math.hypot((x - 15.5) / 6.5, (y - 15.5) / 14)
                if abs(e - 1) < 0.08 or abs(abs(y - 15.5) - 7) < 0.7:
                    px[y][x] = (255, 255, 255, 255)
    return px


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else 'panel/res'
    with open(f'{out}/qbpanel.ico', 'wb') as f:
        f.write(ico(app_icon()))
    with open(f'{out}/link.ico', 'wb') as f:
        f.write(ico(link_icon()))
