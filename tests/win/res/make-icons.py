#!/usr/bin/env python3
"""Writes the test icons: solid 32x32 squares in colours a test can tell apart on the
screen. Run once when they change; the .ico files are kept here."""
import struct
import sys


def solid_ico(rgb, size=32):
    r, g, b = rgb
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = struct.pack('<BBBB', b, g, r, 255) * (size * size)
    and_mask = b'\x00' * (size * size // 8)
    image = header + xor + and_mask
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', size, size, 0, 0, 1, 32, len(image), 22)
    return directory + image


if __name__ == '__main__':
    out = sys.argv[1] if len(sys.argv) > 1 else '.'
    for name, rgb in (('red', (220, 0, 0)), ('green', (0, 160, 0)), ('blue', (0, 0, 220))):
        with open(f'{out}/{name}.ico', 'wb') as f:
            f.write(solid_ico(rgb))
