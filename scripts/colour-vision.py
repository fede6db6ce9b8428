#!/usr/bin/env python3
"""Shows screenshots as players with the three common colour-vision deficiencies see them.

    scripts/colour-vision.py SHOT.png [SHOT.png ...] [--out DIR] [--probe NAME=X,Y ...]

For each screenshot it writes DIR/NAME-vision.png (by default beside the shot): the picture
as it is and as seen with protanopia, deuteranopia and tritanopia, in a 2 x 2 grid at half
size. With --probe, it also reads the colour at each named pixel (X from the left, Y from the
top of the original shot) and prints, for normal sight and for each deficiency, how far apart
every two probes are (CIE76 colour difference; under about 10 two colours are easy to
confuse at a glance, under about 3 they look the same).

The simulation is the full-severity model of Machado, Oliveira and Fernandes (2009), applied
in linear RGB. Plain Python, no imaging library: it reads and writes 8-bit PNGs itself.
"""
import argparse
import math
import os
import struct
import sys
import zlib

# Full-severity simulation matrices (linear RGB).
DEFICIENCIES = {
    "protanopia": ((0.152286, 1.052583, -0.204868), (0.114503, 0.786281, 0.099216), (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968), (0.280085, 0.672501, 0.047413), (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779), (-0.078411, 0.930809, 0.147602), (0.004733, 0.691367, 0.303900)),
}


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if tag == b"IHDR":
            width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or kind not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing")
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
    channels = 3 if kind == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind_of_filter = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind_of_filter == 1:
                line[i] = (line[i] + left) & 255
            elif kind_of_filter == 2:
                line[i] = (line[i] + up) & 255
            elif kind_of_filter == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind_of_filter == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


TO_LINEAR = [((c / 255.0) / 12.92) if c <= 10 else (((c / 255.0) + 0.055) / 1.055) ** 2.4 for c in range(256)]


def to_srgb(v):
    v = min(max(v, 0.0), 1.0)
    v = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    return int(round(v * 255))


def simulate(rgb, matrix):
    if matrix is None:
        return rgb
    r, g, b = (TO_LINEAR[c] for c in rgb)
    return tuple(to_srgb(m[0] * r + m[1] * g + m[2] * b) for m in matrix)


def lab(rgb):
    r, g, b = (TO_LINEAR[c] for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 0.008856 else 7.787 * t + 16 / 116

    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def half(width, height, rows):
    """The picture at half size, each pixel the mean of four."""
    out = []
    for y in range(0, height - 1, 2):
        a, b = rows[y], rows[y + 1]
        out.append([tuple((a[x][k] + a[x + 1][k] + b[x][k] + b[x + 1][k]) // 4 for k in range(3))
                    for x in range(0, width - 1, 2)])
    return width // 2, height // 2, out


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("shots", nargs="+")
    parser.add_argument("--out", help="folder for the pictures (default: beside each shot)")
    parser.add_argument("--probe", action="append", default=[], metavar="NAME=X,Y")
    args = parser.parse_args()
    probes = []
    for p in args.probe:
        name, _, at = p.partition("=")
        try:
            x, y = (int(v) for v in at.split(","))
        except ValueError:
            parser.error(f"--probe {p}: want NAME=X,Y")
        probes.append((name, x, y))
    views = [("normal", None)] + list(DEFICIENCIES.items())
    for shot in args.shots:
        width, height, rows = read_png(shot)
        for name, x, y in probes:
            if not (0 <= x < width and 0 <= y < height):
                sys.exit(f"{shot}: probe {name} at ({x}, {y}) is outside the {width}x{height} picture")
        w, h, small = half(width, height, rows)
        grid = [[(0, 0, 0)] * (2 * w) for _ in range(2 * h)]
        for i, (_, matrix) in enumerate(views):
            ox, oy = (i % 2) * w, (i // 2) * h
            cache = {}
            for y in range(h):
                line, out = small[y], grid[oy + y]
                for x in range(w):
                    c = line[x]
                    s = cache.get(c)
                    if s is None:
                        s = cache[c] = simulate(c, matrix)
                    out[ox + x] = s
        folder = args.out or os.path.dirname(os.path.abspath(shot))
        os.makedirs(folder, exist_ok=True)
        target = os.path.join(folder, os.path.splitext(os.path.basename(shot))[0] + "-vision.png")
        write_png(target, 2 * w, 2 * h, grid)
        print(f"{target}: normal | protanopia / deuteranopia | tritanopia")
        if len(probes) >= 2:
            for view, matrix in views:
                seen = {name: lab(simulate(rows[y][x], matrix)) for name, x, y in probes}
                pairs = []
                for i, (a, _, _) in enumerate(probes):
                    for b, _, _ in probes[i + 1:]:
                        pairs.append(f"{a}/{b} {math.dist(seen[a], seen[b]):.0f}")
                print(f"  {view:13s} " + ", ".join(pairs))


if __name__ == "__main__":
    main()
