#!/usr/bin/env python3
"""Draws Vantrel's application icon: stone tiles on the sea, the walker and the boat.

Writes packaging/icons/vantrel.svg and packaging/icons/<N>x<N>/vantrel.png for the hicolor
sizes. The picture is a list of flat polygons in a 256-unit square; the SVG is those
polygons, the PNGs are the same polygons filled by scanline at 1024 units and averaged down,
so both say the same thing. Plain Python, no imaging library: run it again after changing a
shape and commit what it writes.
"""
import math
import os
import struct
import sys
import zlib

UNIT = 256
SIZES = (32, 48, 64, 128, 256, 512)  # 256 and 512 also serve the web page and its manifest
MASTER = 1024  # every PNG size divides it

SEA_TOP = (74, 150, 222)
SEA_BOTTOM = (30, 96, 184)
TILE_TOP = (222, 208, 182)
TILE_TOP_DARK = (200, 184, 156)
TILE_LEFT = (196, 150, 104)
TILE_RIGHT = (160, 116, 76)
HULL = (150, 74, 52)
HULL_DARK = (112, 52, 38)
SAIL = (250, 250, 246)
MAST = (60, 56, 64)
BODY = (48, 92, 206)
BODY_DARK = (34, 66, 160)
HEAD = (244, 244, 248)
SHADOW = (26, 78, 150)


def rounded_square(margin, radius, steps=12):
    lo, hi = margin, UNIT - margin
    corners = ((hi - radius, hi - radius, 0), (lo + radius, hi - radius, 90),
               (lo + radius, lo + radius, 180), (hi - radius, lo + radius, 270))
    pts = []
    for cx, cy, start in corners:
        for k in range(steps + 1):
            a = math.radians(start + 90 * k / steps)
            pts.append((cx + radius * math.cos(a), cy + radius * math.sin(a)))
    return pts


def ellipse(cx, cy, rx, ry, steps=48):
    return [(cx + rx * math.cos(2 * math.pi * k / steps), cy + ry * math.sin(2 * math.pi * k / steps))
            for k in range(steps)]


def tile(cx, cy, w=40, h=23, d=13, dark=False):
    """One stone tile seen from above at an angle: its top and its two visible sides."""
    top = [(cx, cy - h), (cx + w, cy), (cx, cy + h), (cx - w, cy)]
    left = [(cx - w, cy), (cx, cy + h), (cx, cy + h + d), (cx - w, cy + d)]
    right = [(cx, cy + h), (cx + w, cy), (cx + w, cy + d), (cx, cy + h + d)]
    inset = [(cx, cy - h + 5), (cx + w - 9, cy), (cx, cy + h - 5), (cx - w + 9, cy)]
    return [(left, TILE_LEFT), (right, TILE_RIGHT), (top, TILE_TOP_DARK if dark else TILE_TOP),
            (inset, TILE_TOP if dark else TILE_TOP_DARK)]


def picture():
    """(polygon, colour) pairs, back to front; colour None is the sea's gradient."""
    shapes = [(rounded_square(8, 44), None)]
    # The walk: an L of tiles from the front corner up to the landing where the boat waits.
    w, h = 40, 23
    x0, y0 = 92, 176
    cells = [(0, 0), (1, 0), (2, 0), (2, 1)]
    centres = {c: (x0 + (c[0] - c[1]) * w, y0 - (c[0] + c[1]) * h) for c in cells}
    for c in sorted(cells, key=lambda c: centres[c][1]):
        cx, cy = centres[c]
        shapes.append((ellipse(cx + 6, cy + 22, w, h * 0.9), SHADOW))
    # The boat, on the water beyond the last tile (drawn before the tiles in front of it).
    bx, by = 196, 70
    shapes.append((ellipse(bx, by + 14, 34, 9), SHADOW))
    shapes.append(([(bx - 34, by), (bx + 34, by), (bx + 22, by + 16), (bx - 22, by + 16)], HULL))
    shapes.append(([(bx - 34, by), (bx + 34, by), (bx + 31, by + 5), (bx - 31, by + 5)], HULL_DARK))
    shapes.append(([(bx - 2, by - 58), (bx + 2, by - 58), (bx + 2, by), (bx - 2, by)], MAST))
    shapes.append(([(bx + 4, by - 54), (bx + 4, by - 6), (bx + 30, by - 6)], SAIL))
    shapes.append(([(bx - 4, by - 46), (bx - 4, by - 6), (bx - 24, by - 6)], SAIL))
    for i, c in enumerate(sorted(cells, key=lambda c: centres[c][1])):
        shapes.extend(tile(*centres[c], w=w - 3, h=h - 2, dark=i % 2 == 1))  # a seam between stones
    # The walker on the front tile: a round-topped body and a white head.
    px, py = centres[(0, 0)]
    py -= 2
    shapes.append((ellipse(px, py + 2, 15, 7), TILE_TOP_DARK))
    body = [(px - 13, py - 34)] + [(px - 13 * math.cos(math.pi * k / 16), py + 5 * math.sin(math.pi * k / 16))
                                    for k in range(17)] + [(px + 13, py - 34)]
    shapes.append((body, BODY))
    shapes.append((ellipse(px, py - 34, 13, 6), BODY_DARK))
    shapes.append((ellipse(px, py - 46, 12, 12), HEAD))
    shapes.append((ellipse(px - 4, py - 50, 4, 4), (255, 255, 255)))
    return shapes


def sea(y):
    t = min(max(y / UNIT, 0.0), 1.0)
    return tuple(round(a + (b - a) * t) for a, b in zip(SEA_TOP, SEA_BOTTOM))


def write_svg(path, shapes):
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
           '<defs><linearGradient id="sea" x1="0" y1="0" x2="0" y2="1">'
           '<stop offset="0" stop-color="#%02x%02x%02x"/><stop offset="1" stop-color="#%02x%02x%02x"/>'
           '</linearGradient></defs>' % (SEA_TOP + SEA_BOTTOM)]
    for poly, colour in shapes:
        fill = 'url(#sea)' if colour is None else '#%02x%02x%02x' % colour
        pts = ' '.join('%.2f,%.2f' % p for p in poly)
        out.append('<polygon fill="%s" points="%s"/>' % (fill, pts))
    out.append('</svg>')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def rasterise(shapes, size):
    """RGBA rows at `size`, non-zero fill sampled at pixel centres."""
    scale = size / UNIT
    rows = [bytearray(size * 4) for _ in range(size)]
    for poly, colour in shapes:
        pts = [(x * scale, y * scale) for x, y in poly]
        ys = [p[1] for p in pts]
        y_lo, y_hi = max(0, int(min(ys))), min(size - 1, int(max(ys)) + 1)
        edges = list(zip(pts, pts[1:] + pts[:1]))
        for y in range(y_lo, y_hi + 1):
            sy = y + 0.5
            xs = []
            for (ax, ay), (bx, by) in edges:
                if (ay <= sy < by) or (by <= sy < ay):
                    xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
            xs.sort()
            rgba = bytes((sea(sy / scale) if colour is None else colour) + (255,))
            row = rows[y]
            for a, b in zip(xs[0::2], xs[1::2]):
                lo, hi = max(0, math.ceil(a - 0.5)), min(size, math.ceil(b - 0.5))
                if hi > lo:
                    row[lo * 4:hi * 4] = rgba * (hi - lo)
    return rows


def downsample(rows, factor):
    """Averages factor x factor blocks, weighting colour by coverage so edges do not darken."""
    size = len(rows) // factor
    out = []
    n = factor * factor
    for oy in range(size):
        block = rows[oy * factor:(oy + 1) * factor]
        line = bytearray(size * 4)
        for ox in range(size):
            r = g = b = a = 0
            lo, hi = ox * factor * 4, (ox + 1) * factor * 4
            for row in block:
                seg = row[lo:hi]
                alphas = seg[3::4]
                r += sum(c * al for c, al in zip(seg[0::4], alphas))
                g += sum(c * al for c, al in zip(seg[1::4], alphas))
                b += sum(c * al for c, al in zip(seg[2::4], alphas))
                a += sum(alphas)
            if a:
                line[ox * 4:ox * 4 + 4] = bytes((round(r / a), round(g / a), round(b / a), round(a / n)))
        out.append(line)
    return out


def write_png(path, rows):
    size = len(rows)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    raw = b''.join(b'\0' + bytes(r) for r in rows)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw, 9)))
        f.write(chunk(b'IEND', b''))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'icons')
    os.makedirs(out, exist_ok=True)
    shapes = picture()
    write_svg(os.path.join(out, 'vantrel.svg'), shapes)
    master = rasterise(shapes, MASTER)
    for size in SIZES:
        folder = os.path.join(out, '%dx%d' % (size, size))
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, 'vantrel.png'), downsample(master, MASTER // size))


if __name__ == '__main__':
    main()
