#!/usr/bin/env python3
"""Checks a screenshot in X window dump form (xwd) and writes it as PNG.

Usage: screenshot_check.py SHOT.xwd OUT.png X Y WIDTH HEIGHT

Reads the TrueColor dump that xwd writes of a window on an Xvfb screen, cuts the given rectangle,
writes it as a PNG for a person to look at, and exits 1 when the rectangle is blank: fewer than 16
distinct colours, or one colour covering more than 97 % of it.
"""
import struct
import sys
import zlib


def read_xwd(data):
    fields = struct.unpack(">25I", data[:100])
    header_size, _version, _format, _depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    if bits_per_pixel not in (24, 32) or bytes_per_line < width * bits_per_pixel // 8:
        raise SystemExit(f"unexpected pixel layout: {bits_per_pixel} bits, {bytes_per_line} bytes a line")
    start = header_size + ncolors * 12
    little = byte_order == 0
    return width, height, bytes_per_line, bits_per_pixel // 8, data[start:], little


def main():
    shot, out, x, y, w, h = sys.argv[1], sys.argv[2], *map(int, sys.argv[3:7])
    width, height, stride, size, pixels, little = read_xwd(open(shot, "rb").read())
    x, y = max(0, x), max(0, y)
    w, h = min(w, width - x), min(h, height - y)
    rows = []
    counts = {}
    for row in range(y, y + h):
        line = bytearray()
        base = row * stride
        for col in range(x, x + w):
            p = pixels[base + col * size: base + col * size + size]
            b, g, r = (p[0], p[1], p[2]) if little else (p[-1], p[-2], p[-3])
            line += bytes((r, g, b))
            key = (r, g, b)
            counts[key] = counts.get(key, 0) + 1
        rows.append(b"\x00" + bytes(line))
    png = b"\x89PNG\r\n\x1a\n"

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 6))
    png += chunk(b"IEND", b"")
    open(out, "wb").write(png)
    total = max(1, w * h)
    top = max(counts.values()) if counts else total
    print(f"{w}x{h}: {len(counts)} colours, the commonest covers {100 * top / total:.1f} %")
    if len(counts) < 16 or top > 0.97 * total:
        print("the window is blank")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
