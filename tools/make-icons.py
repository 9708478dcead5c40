#!/usr/bin/env python3
"""Draws the panel's icons (32, 48 and 64 pixels, 32-bit with alpha: one image for each
of 100, 150 and 200 %) and writes them as .ico files.
Run once when the pictures change; the .ico files are kept in panel/res."""
import math
import struct
import sys


SIZES = (32, 48, 64)


def image(pixels, size):
    # BITMAPINFOHEADER with double height (XOR + AND masks), bottom-up rows; mask rows
    # padded to 4 bytes.
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = b''.join(struct.pack('<BBBB', *pixels[y][x]) for y in reversed(range(size)) for x in range(size))
    and_mask = b'\x00' * ((size + 31) // 32 * 4 * size)
    return header + xor + and_mask


def ico(draw):
    images = [image(draw(size), size) for size in SIZES]
    offset = 6 + 16 * len(images)
    directory = struct.pack('<HHH', 0, 1, len(images))
    for size, data in zip(SIZES, images):
        directory += struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b''.join(images)


def at(v, size):
    # A pixel of a larger picture, in the coordinates of the 32-pixel one (the same at 32).
    k = size / 32
    return (v + 0.5) / k - 0.5


def blend(c, a):
    b, g, r = c
    return (b, g, r, a)


def app_icon(size=32):
    # A rounded blue tile with a white "Q" ring and tail.
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for py in range(size):
        for px_ in range(size):
            x, y = at(px_, size), at(py, size)
            dx, dy = max(0, abs(x - 15.5) - 11), max(0, abs(y - 15.5) - 11)
            if dx * dx + dy * dy <= 16:
                t = py / size
                px[py][px_] = blend((int(200 - 80 * t), int(120 - 60 * t), int(30)), 255)
            r = math.hypot(x - 15.5, y - 14.5)
            if 6.5 <= r <= 9.5:
                px[py][px_] = (255, 255, 255, 255)
            if 19 <= x <= 25 and abs((y - 18) - (x - 19)) <= 1.2 and y <= 26:
                px[py][px_] = (255, 255, 255, 255)
    return px


def link_icon(size=32):
    # A globe: blue disc with white meridians and parallels.
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    for py in range(size):
        for px_ in range(size):
            x, y = at(px_, size), at(py, size)
            r = math.hypot(x - 15.5, y - 15.5)
            if r <= 14:
                px[py][px_] = (220, 140, 40, 255)
                if abs(r - 14) < 1.0 or abs(x - 15.5) < 0.8 or abs(y - 15.5) < 0.8:
                    px[py][px_] = (255, 255, 255, 255)
                e = math.hypot((x - 15.5) / 6.5, (y - 15.5) / 14)
                if abs(e - 1) < 0.08 or abs(abs(y - 15.5) - 7) < 0.7:
                    px[py][px_] = (255, 255, 255, 255)
    return px


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else 'panel/res'
    with open(f'{out}/qbpanel.ico', 'wb') as f:
        f.write(ico(app_icon))
    with open(f'{out}/link.ico', 'wb') as f:
        f.write(ico(link_icon))
