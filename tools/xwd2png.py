#!/usr/bin/env python3
"""Converts an X window dump (xwd, 24/32-bit ZPixmap as Xvfb writes it) to PNG,
optionally cropped: xwd2png.py in.xwd out.png [left top width height]."""
import struct
import sys
import zlib


def read_xwd(data):
    fields = struct.unpack('>25I', data[:100])
    header_size, _, _, depth, width, height = fields[0:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    start = header_size + ncolors * 12
    step = bits_per_pixel // 8
    if step not in (3, 4):
        raise SystemExit(f'unsupported xwd: {bits_per_pixel} bits per pixel, depth {depth}')
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * step]
        row = bytearray()
        for x in range(width):
            px = line[x * step: x * step + step]
            b, g, r = (px[0], px[1], px[2]) if byte_order == 0 else (px[-1], px[-2], px[-3])
            row += bytes((r, g, b))
        rows.append(bytes(row))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    raw = b''.join(b'\x00' + r for r in rows)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


if __name__ == '__main__':
    with open(sys.argv[1], 'rb') as f:
        w, h, rows = read_xwd(f.read())
    if len(sys.argv) >= 7:
        left, top, cw, ch = (int(v) for v in sys.argv[3:7])
        left, top = max(0, left), max(0, top)
        cw, ch = min(cw, w - left), min(ch, h - top)
        rows = [r[left * 3:(left + cw) * 3] for r in rows[top:top + ch]]
        w, h = cw, ch
    write_png(sys.argv[2], w, h, rows)
