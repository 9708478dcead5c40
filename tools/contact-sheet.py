#!/usr/bin/env python3
"""One sheet of all the window pictures of a folder, so the whole program is seen at once:
contact-sheet.py FOLDER  writes FOLDER/index.png (the pictures in rows, in program order,
at their own size) and FOLDER/index.html (the same with each picture's name)."""
import html
import os
import struct
import sys
import zlib

# The order a user meets the windows in; pictures not named here follow by name.
ORDER = ['panel', 'panel-100', 'panel-150', 'panel-200', 'menu-qb', 'menu-power', 'menu-tabs', 'menu-buttons', 'menu-plugins', 'editor',
         'settings-system', 'settings-programs', 'settings-plugins', 'settings-about',
         'alarm-list', 'alarm-editor', 'alarm-reminder']
GAP = 12
SHEET_WIDTH = 1000
BACKGROUND = (96, 96, 104)


def read_png(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(f'{path}: not a PNG')
    at, idat, width, height, kind = 8, b'', 0, 0, None
    while at < len(data):
        length, = struct.unpack('>I', data[at:at + 4])
        name, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if name == b'IHDR':
            width, height, depth, kind = struct.unpack('>IIBB', body[:10])
            if depth != 8 or kind not in (2, 6) or body[12] != 0:
                raise ValueError(f'{path}: only 8-bit RGB or RGBA, not interlaced')
        elif name == b'IDAT':
            idat += body
        at += 12 + length
    step = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1): (y + 1) * (stride + 1)]
        ftype, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - step] if i >= step else 0
            b = prev[i]
            c = prev[i - step] if i >= step else 0
            if ftype == 1:
                cur[i] = (cur[i] + a) & 0xFF
            elif ftype == 2:
                cur[i] = (cur[i] + b) & 0xFF
            elif ftype == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        prev = cur
        if step == 4:
            cur = bytearray(b for i, b in enumerate(cur) if i % 4 != 3)
        rows.append(bytes(cur))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    raw = b''.join(b'\x00' + bytes(r) for r in rows)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def ordered(names):
    known = [n for n in ORDER if n in names]
    return known + sorted(n for n in names if n not in ORDER)


def main(folder):
    names = [f[:-4] for f in os.listdir(folder) if f.endswith('.png') and f != 'index.png']
    if not names:
        raise SystemExit(f'no pictures in {folder}')
    pictures = [(n, read_png(os.path.join(folder, n + '.png'))) for n in ordered(names)]

    # Shelves: left to right until the sheet's width is used, then the next row.
    placed, x, y, shelf = [], GAP, GAP, 0
    width = max(SHEET_WIDTH, max(p[1][0] for p in pictures) + 2 * GAP)
    for name, (w, h, rows) in pictures:
        if x > GAP and x + w + GAP > width:
            x, y, shelf = GAP, y + shelf + GAP, 0
        placed.append((x, y, w, h, rows))
        x += w + GAP
        shelf = max(shelf, h)
    height = y + shelf + GAP
    sheet = [bytearray(bytes(BACKGROUND) * width) for _ in range(height)]
    for px, py, w, h, rows in placed:
        for r in range(h):
            sheet[py + r][px * 3:(px + w) * 3] = rows[r]
    write_png(os.path.join(folder, 'index.png'), width, height, sheet)

    figures = ''.join(
        f'<figure><img src="{html.escape(n)}.png" width="{p[0]}" height="{p[1]}" alt="{html.escape(n)}">'
        f'<figcaption>{html.escape(n)}</figcaption></figure>\n' for n, p in pictures)
    with open(os.path.join(folder, 'index.html'), 'w', encoding='utf-8') as f:
        f.write('<!DOCTYPE html>\n<html><head><meta charset="utf-8"><title>Quillbank 2 beta: every window</title>\n'
                '<style>body{background:#606068;color:#fff;font:13px sans-serif;margin:12px}'
                'figure{display:inline-block;vertical-align:top;margin:0 12px 12px 0}'
                'img{display:block;image-rendering:pixelated}</style></head><body>\n'
                f'{figures}</body></html>\n')


if __name__ == '__main__':
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
