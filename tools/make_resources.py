#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The ZarnTower developers
# SPDX-License-Identifier: MIT
"""make_resources.py: writes the built-in pictures: the pole bitmap, the application icon and
the plate picture. Run from the repository root; needs ImageMagick's convert for the JPEG."""
import math
import struct
import subprocess
import tempfile
import zlib


def pole_bmp():
    """240 x 240, 1 bit per pixel: a 14-pixel pole on a 13-row base, black on white."""
    width = height = 240
    row_bytes = 32
    rows = []
    for y in range(height):  # y = 0 is the top row
        bits = [0 if (y >= 227 or 114 <= x <= 127) else 1 for x in range(width)]
        bits += [0] * (row_bytes * 8 - width)
        row = bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))
        rows.append(row)
    pixels = b"".join(reversed(rows))  # stored bottom-up
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels), 0, 0, 2, 0)
    palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    offset = 14 + len(info) + len(palette)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return header + info + palette + pixels


def icon_pixels(size=32, samples=4):
    """A blue swirl of four curved arms on a yellow ground, lightest across the middle."""
    c = (size - 1) / 2
    out = []
    for y in range(size):
        t = abs(y - c) / c  # 0 in the middle, 1 at the top and bottom edges
        ground = (255, round(250 - 70 * t), round(170 - 170 * t))
        row = []
        for x in range(size):
            cover = 0
            for sy in range(samples):
                for sx in range(samples):
                    px = x + (sx + 0.5) / samples - 0.5 - c
                    py = y + (sy + 0.5) / samples - 0.5 - c
                    r = math.hypot(px, py) / (size / 2)
                    a = math.atan2(py, px)
                    if 0.08 < r < 0.92 and math.cos(4 * (a + 3.2 * r)) > 0.25 + 0.5 * r:
                        cover += 1
            f = cover / (samples * samples)
            blue = (20, 60, 200)
            row.append(tuple(round(g * (1 - f) + b * f) for g, b in zip(ground, blue)))
        out.append(row)
    return out


def icon_ico():
    size = 32
    pixels = icon_pixels(size)
    xor = b"".join(bytes(v for p in row for v in (p[2], p[1], p[0])) for row in reversed(pixels))
    and_mask = bytes(4 * size)
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 24, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    image = info + xor + and_mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), 22)
    return directory + image


def icon_png(size):
    """The same design at another size, for desktop menus."""
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in icon_pixels(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


ICON_SIZES = (32, 48, 64, 128, 256)


def plate_jpeg(path):
    """A warm wood grain, 256 x 32, written through ImageMagick as a JPEG."""
    w, h = 256, 32
    data = bytearray()
    for y in range(h):
        for x in range(w):
            grain = math.sin(x * 0.09 + 3 * math.sin(y * 0.21 + x * 0.013) + 1.7 * math.sin(x * 0.031))
            ring = 0.5 + 0.5 * grain
            shade = 1 - 0.35 * (abs(y - h / 2) / (h / 2)) ** 2
            base = (150 + 70 * ring, 90 + 50 * ring, 40 + 25 * ring)
            data += bytes(min(255, round(v * shade)) for v in base)
    with tempfile.NamedTemporaryFile(suffix=".ppm") as ppm:
        ppm.write(b"P6 %d %d 255\n" % (w, h) + bytes(data))
        ppm.flush()
        subprocess.run(["convert", ppm.name, "-quality", "90", path], check=True)


if __name__ == "__main__":
    open("resources/pole.bmp", "wb").write(pole_bmp())
    open("resources/mainicon.ico", "wb").write(icon_ico())
    for size in ICON_SIZES:
        open(f"resources/icons/{size}.png", "wb").write(icon_png(size))
    plate_jpeg("resources/Zarn.jpg")
