#!/usr/bin/env python3
"""Draws the window's logo (512 x 512), the tray icon (64 x 64) and the application icon set (16 to 256
pixels, as PNG files and one Windows .ico holding them all) as 8-bit RGBA PNG images.

Only the standard library: shapes are signed-distance functions, sampled once per pixel with a
one-pixel soft edge for antialiasing. Run from anywhere: python3 assets/make_icons.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write_png(path, width, height, pixels):
    """pixels: bytearray of width*height*4 RGBA bytes, rows top to bottom."""
    raw = bytearray()
    stride = width * 4
    for y in range(height):
        raw.append(0)  # no filter
        raw.extend(pixels[y * stride:(y + 1) * stride])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def rounded_box(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def segment(px, py, ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy) - r


def coverage(d, px_size):
    return max(0.0, min(1.0, 0.5 - d / px_size))


def over(dst, src, a):
    return [s * a + d * (1 - a) for s, d in zip(src, dst)]


def draw(size):
    s = size / 512.0  # shapes are designed on a 512 grid
    out = bytearray(size * size * 4)
    top = (0x8C, 0x7B, 0xF0)     # violet
    bottom = (0x3E, 0x8E, 0xE8)  # blue
    for y in range(size):
        for x in range(size):
            px, py = (x + 0.5) / s, (y + 0.5) / s
            edge = 1.0 / s
            # The tile: a rounded square with a vertical gradient.
            a = coverage(rounded_box(px, py, 256, 256, 240, 240, 112), edge)
            t = py / 512.0
            colour = [top[i] * (1 - t) + bottom[i] * t for i in range(3)]
            rgba = [0.0, 0.0, 0.0, 0.0]
            if a > 0:
                rgba = colour + [a]
                # The mark: a V of two strokes, and a spark above its right arm.
                v = min(segment(px, py, 150, 150, 256, 372, 40), segment(px, py, 256, 372, 330, 210, 40))
                m = coverage(v, edge)
                rgba = over(rgba[:3], (255, 255, 255), m) + [a]
                spark = min(segment(px, py, 408, 84, 408, 148, 12), segment(px, py, 376, 116, 440, 116, 12))
                m = coverage(spark, edge)
                rgba = over(rgba[:3], (255, 255, 255), m) + [a]
            i = (y * size + x) * 4
            out[i:i + 4] = bytes([int(round(rgba[0])), int(round(rgba[1])), int(round(rgba[2])),
                                  int(round(rgba[3] * 255))])
    return out


def write_ico(path, pngs):
    """pngs: list of (size, png bytes); an .ico file whose entries are PNG images (Windows Vista on)."""
    header = struct.pack("<HHH", 0, 1, len(pngs))
    offset = 6 + 16 * len(pngs)
    entries = b""
    data = b""
    for size, png in pngs:
        dim = 0 if size >= 256 else size  # 0 means 256
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(png), offset + len(data))
        data += png
    with open(path, "wb") as f:
        f.write(header + entries + data)


def main():
    for name, size in (("logo.png", 512), ("tray.png", 64)):
        write_png(os.path.join(HERE, name), size, size, draw(size))
    icons = os.path.join(HERE, "icons")
    os.makedirs(icons, exist_ok=True)
    pngs = []
    for size in (16, 24, 32, 48, 64, 128, 256):
        path = os.path.join(icons, "vornacle-%d.png" % size)
        write_png(path, size, size, draw(size))
        with open(path, "rb") as f:
            pngs.append((size, f.read()))
    write_ico(os.path.join(icons, "vornacle.ico"), pngs)


if __name__ == "__main__":
    main()
