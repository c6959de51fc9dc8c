#!/usr/bin/env python3
"""Draws the program's own pictures (application icon, arrow buttons) as PNG files."""
import struct
import sys
import zlib
from pathlib import Path

SUPER = 4  # supersampling per axis for smooth edges


def write_png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                     chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render(size, shade):
    """shade(x, y) in unit coordinates returns (r, g, b, a) or None."""
    pixels = []
    n = SUPER * SUPER
    for py in range(size):
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SUPER):
                for sx in range(SUPER):
                    c = shade((px + (sx + 0.5) / SUPER) / size, (py + (sy + 0.5) / SUPER) / size)
                    if c:
                        a = c[3] / 255.0
                        acc[0] += c[0] * a
                        acc[1] += c[1] * a
                        acc[2] += c[2] * a
                        acc[3] += a
            if acc[3] > 0:
                pixels += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]),
                           round(255 * acc[3] / n)]
            else:
                pixels += [0, 0, 0, 0]
    return pixels


def arrow(up):
    def shade(x, y):
        if not up:
            y = 1 - y
        blue = (30, 90, 200, 255)
        edge = (15, 50, 130, 255)
        # head: triangle from (0.5, 0.08) to (0.1, 0.52)-(0.9, 0.52); shaft below it
        in_head = 0.08 <= y <= 0.52 and abs(x - 0.5) <= (y - 0.08) / 0.44 * 0.42
        in_shaft = 0.5 <= y <= 0.92 and 0.32 <= x <= 0.68
        if in_head or in_shaft:
            inner_head = 0.14 <= y <= 0.47 and abs(x - 0.5) <= (y - 0.14) / 0.44 * 0.42 - 0.02
            inner_shaft = 0.45 <= y <= 0.87 and 0.37 <= x <= 0.63
            return blue if inner_head or inner_shaft else edge
        return None
    return shade


def app_icon(x, y):
    # two sheets of paper, the front one with lines of text and a dark quill stroke
    def sheet(x0, y0, x1, y1):
        return x0 <= x <= x1 and y0 <= y <= y1
    # quill: a slanted band from lower left to upper right
    d = (x - 0.30) * 0.70 - (y - 0.86) * 0.71
    across = abs((x - 0.30) * 0.71 + (y - 0.86) * 0.70)
    if 0.0 <= d <= 0.62 and across <= 0.035 + 0.05 * (d / 0.62):
        return (120, 40, 30, 255)
    if sheet(0.14, 0.18, 0.80, 0.92):
        if sheet(0.16, 0.20, 0.78, 0.90):
            if sheet(0.24, 0.32, 0.70, 0.80) and int((y - 0.32) / 0.08) % 2 == 0 and \
                    (y - 0.32) % 0.08 < 0.035:
                return (90, 110, 150, 255)
            return (255, 255, 255, 255)
        return (60, 70, 90, 255)
    if sheet(0.24, 0.06, 0.90, 0.80):
        if sheet(0.26, 0.08, 0.88, 0.78):
            return (225, 232, 245, 255)
        return (60, 70, 90, 255)
    return None


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/icons")
    out.mkdir(parents=True, exist_ok=True)
    write_png(out / "arrow-up.png", 32, render(32, arrow(True)))
    write_png(out / "arrow-down.png", 32, render(32, arrow(False)))
    for size in (32, 48, 128, 256):
        write_png(out / f"quillmoor-{size}.png", size, render(size, app_icon))


if __name__ == "__main__":
    main()
