#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Varnholt's pictures and writes them as PNG and BMP files.

Run it from anywhere: python3 res/pictures/make_pictures.py
It rewrites every picture of res/pictures/ and the language packs' bitmap 158.
Standard library only; the output is the same on every run.
"""

import random
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOP = HERE.parent.parent

# Colours as (red, green, blue) or (red, green, blue, alpha), 0 to 255.
STEEL = (176, 182, 190)
BRASS_LIGHT = (255, 226, 140)
BRASS = (222, 172, 64)
BRASS_DARK = (128, 84, 24)
HOLE = (22, 20, 18)
# Background of the language chooser: the platform's dark grey stock brush.
CHOOSER_GREY = (64, 64, 64)


# ---------------------------------------------------------------- canvas


class Canvas:
    """An RGBA picture of floats (0 to 255) that shapes are painted onto."""

    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        fill = tuple(fill) + ((255,) if len(fill) == 3 else ())
        self.pixels = [list(map(float, fill)) for _ in range(width * height)]

    def blend(self, x, y, colour, coverage):
        """Paints colour over pixel (x, y) with the given coverage (0 to 1)."""
        if coverage <= 0.0:
            return
        alpha = (colour[3] / 255.0 if len(colour) > 3 else 1.0) * min(coverage, 1.0)
        pixel = self.pixels[y * self.width + x]
        base_alpha = pixel[3] / 255.0
        out_alpha = alpha + base_alpha * (1.0 - alpha)
        if out_alpha <= 0.0:
            return
        for i in range(3):
            pixel[i] = (colour[i] * alpha + pixel[i] * base_alpha * (1.0 - alpha)) / out_alpha
        pixel[3] = out_alpha * 255.0

    def paint(self, inside, colour, samples=4):
        """Paints the shape `inside(x, y)` (pixel centres at .5) anti-aliased.

        colour is a colour or a function of (x, y) that returns one.
        """
        step = 1.0 / samples
        offsets = [(i + 0.5) * step for i in range(samples)]
        total = samples * samples
        for y in range(self.height):
            for x in range(self.width):
                hits = sum(1 for oy in offsets for ox in offsets if inside(x + ox, y + oy))
                if hits:
                    c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.blend(x, y, c, hits / total)

    def rgba(self):
        """The pixels as rows of (r, g, b, a) byte tuples."""
        rows = []
        for y in range(self.height):
            row = []
            for x in range(self.width):
                p = self.pixels[y * self.width + x]
                row.append(tuple(max(0, min(255, int(round(v)))) for v in p))
            rows.append(row)
        return rows

    def rgb(self):
        """The pixels as rows of opaque (r, g, b) tuples."""
        return [[p[:3] for p in row] for row in self.rgba()]


def shade(colour, amount):
    """colour made lighter (amount > 0) or darker (amount < 0)."""
    return tuple(max(0, min(255, c + amount)) for c in colour[:3]) + tuple(colour[3:])


def mix(a, b, t):
    """The colour t of the way from a to b."""
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


# ---------------------------------------------------------------- shapes


def rect(x0, y0, x1, y1):
    """Inside test of the rectangle from (x0, y0) to (x1, y1)."""
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def rounded_rect(x0, y0, x1, y1, r):
    """Inside test of a rectangle with corners rounded by radius r."""

    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


def ellipse(cx, cy, rx, ry):
    """Inside test of an ellipse."""
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def polygon(points):
    """Inside test of a polygon (even-odd rule)."""

    def inside(x, y):
        result = False
        n = len(points)
        for i in range(n):
            xa, ya = points[i]
            xb, yb = points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                result = not result
        return result

    return inside


def union(*shapes):
    """Inside test of several shapes together."""
    return lambda x, y: any(s(x, y) for s in shapes)


def shifted(shape, dx, dy):
    """shape moved by (dx, dy)."""
    return lambda x, y: shape(x - dx, y - dy)


def keyhole(cx, top, size):
    """A keyhole: a round head and a slot that widens downwards; size is its height."""
    r = size * 0.22
    head = ellipse(cx, top + r, r, r)
    slot_top = top + r
    bottom = top + size
    slot = polygon([(cx - r * 0.45, slot_top), (cx + r * 0.45, slot_top),
                    (cx + r * 0.85, bottom), (cx - r * 0.85, bottom)])
    return union(head, slot)


# ---------------------------------------------------------------- textures


def periodic_noise(length, features, rng):
    """Smooth random values along a loop of `length` with `features` bumps."""
    knots = [rng.uniform(-1.0, 1.0) for _ in range(features)]
    values = []
    for i in range(length):
        pos = i * features / length
        k = int(pos)
        t = pos - k
        t = t * t * (3 - 2 * t)
        values.append(knots[k % features] * (1 - t) + knots[(k + 1) % features] * t)
    return values


def brushed_steel(width, height, base, seed, contrast=1.0):
    """A colour function of brushed steel: fine horizontal streaks, seamless
    when the picture is tiled."""
    rng = random.Random(seed)
    rows = [rng.uniform(-1.0, 1.0) for _ in range(height)]
    # Soften neighbouring rows a little, wrapping, so the streaks are not harsh.
    rows = [(rows[y - 1] + 2 * rows[y] + rows[(y + 1) % height]) / 4 for y in range(height)]
    sheen = periodic_noise(width, 3, rng)
    streaks = [periodic_noise(width, rng.choice((2, 4, 8)), rng) for _ in range(height)]

    def colour(x, y):
        xi = int(x) % width
        yi = int(y) % height
        v = contrast * (9.0 * rows[yi] + 4.0 * streaks[yi][xi] + 5.0 * sheen[xi])
        return (base[0] + v, base[1] + v, base[2] + v * 1.1)

    return colour


# ---------------------------------------------------------------- pictures


def steel_plate(canvas, x0, y0, x1, y1, radius, seed, rivets=True):
    """A bevelled plate of brushed steel with a screw in each corner."""
    size = min(x1 - x0, y1 - y0)
    steel = brushed_steel(canvas.width, canvas.height, STEEL, seed)

    def lit(x, y):
        # Light falls from the top left.
        t = ((y - y0) / (y1 - y0)) * 0.7 + ((x - x0) / (x1 - x0)) * 0.3
        return shade(steel(x, y), int(round(18 - 36 * t)))

    outline = rounded_rect(x0, y0, x1, y1, radius)
    canvas.paint(outline, (58, 62, 70))
    bevel = max(1.0, size / 30)
    canvas.paint(rounded_rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(radius - 1, 0)), (236, 240, 246))
    canvas.paint(rounded_rect(x0 + 1 + bevel, y0 + 1 + bevel, x1 - 1, y1 - 1, max(radius - 1, 0)),
                 (104, 110, 120))
    canvas.paint(rounded_rect(x0 + 1 + bevel, y0 + 1 + bevel, x1 - 1 - bevel, y1 - 1 - bevel,
                              max(radius - 1 - bevel, 0)), lit)
    if rivets:
        r = max(1.6, size / 26)
        inset = bevel + 2 + r * 1.6
        for cx, cy in ((x0 + inset, y0 + inset), (x1 - inset, y0 + inset),
                       (x0 + inset, y1 - inset), (x1 - inset, y1 - inset)):
            screw(canvas, cx, cy, r)


def screw(canvas, cx, cy, r):
    """A round screw head with a slot, lit from the top left."""
    canvas.paint(ellipse(cx + r * 0.35, cy + r * 0.35, r, r), (60, 64, 72, 110))
    canvas.paint(ellipse(cx, cy, r, r), (84, 90, 100))

    def dome(x, y):
        d = ((x - (cx - r * 0.4)) ** 2 + (y - (cy - r * 0.4)) ** 2) ** 0.5 / (r * 1.6)
        return mix((246, 248, 252), (120, 126, 136), d)

    canvas.paint(ellipse(cx, cy, r * 0.78, r * 0.78), dome)
    if r >= 2.5:
        w = max(0.5, r * 0.16)
        canvas.paint(polygon([(cx - r * 0.6, cy + r * 0.6 - w), (cx + r * 0.6 - w, cy - r * 0.6),
                              (cx + r * 0.6, cy - r * 0.6 + w), (cx - r * 0.6 + w, cy + r * 0.6)]),
                     (90, 96, 106))


def brass_escutcheon(canvas, cx, cy, rx, ry):
    """The brass plate around a keyhole, raised, with its shadow on the steel."""
    canvas.paint(ellipse(cx + rx * 0.1, cy + rx * 0.1, rx, ry), (30, 30, 36, 90))
    canvas.paint(ellipse(cx, cy, rx, ry), BRASS_DARK)

    def brass(x, y):
        d = ((x - (cx - rx * 0.35)) ** 2 / rx ** 2 + (y - (cy - ry * 0.4)) ** 2 / ry ** 2) ** 0.5
        return mix(BRASS_LIGHT, BRASS, d * 0.9) if d < 1.0 else mix(BRASS, BRASS_DARK, (d - 1.0) * 1.5)

    edge = max(0.8, rx / 14)
    canvas.paint(ellipse(cx, cy, rx - edge, ry - edge), brass)


def cut_keyhole(canvas, cx, top, size):
    """A keyhole cut through the plate: dark, its lower edge catching the light."""
    hole = keyhole(cx, top, size)
    lip = max(0.7, size / 30)
    canvas.paint(hole, BRASS_LIGHT)
    canvas.paint(shifted(hole, 0, -lip), (86, 56, 20))
    canvas.paint(shifted(keyhole(cx, top + lip * 0.5, size - lip), 0, -lip * 0.5), HOLE)


def logo(width, height, seed, radius=0.0):
    """Bitmap 149 and its smaller kin: a keyhole on a steel plate."""
    canvas = Canvas(width, height, (0, 0, 0, 0) if radius else STEEL)
    # Below 40 pixels the screws would only be smudges.
    steel_plate(canvas, 0, 0, width, height, radius, seed, rivets=min(width, height) >= 40)
    cx, cy = width / 2, height / 2
    size = min(width, height)
    ry = size * 0.36
    rx = ry * 0.64
    brass_escutcheon(canvas, cx, cy, rx, ry)
    hole_size = ry * 1.32
    cut_keyhole(canvas, cx, cy - hole_size * 0.52, hole_size)
    return canvas


def code_button(closed):
    """Bitmaps 139 to 142: the CODE button, a padlock between four arrowheads on grey."""
    width, height = 48, 32
    canvas = Canvas(width, height, (192, 192, 192))
    # Two arrowheads on each side, pointing at the padlock.
    for tip_x, direction in ((6, 1), (11, 1), (41, -1), (36, -1)):
        arrowhead(canvas, tip_x, 19, direction)
    crisp_padlock(canvas, 14, 4 if closed else 1, closed)
    return canvas


def arrowhead(canvas, tip_x, mid_y, direction):
    """A crisp arrowhead, 9 pixels tall and 5 deep, with its tip at (tip_x, mid_y);
    direction 1 points right, -1 left. Its upper edge catches the light."""
    navy, light = (32, 64, 144), (96, 122, 188)
    base_x = tip_x - direction * 4
    for d in range(-4, 5):
        depth = 4 - abs(d)
        for i in range(depth + 1):
            colour = light if d < 0 and i == depth else navy
            canvas.blend(base_x + direction * i, mid_y + d, colour, 1.0)


def crisp_padlock(canvas, left, shackle_top, closed):
    """A pixel-exact brass padlock, 20 pixels wide, with a steel shackle from
    shackle_top down into its body (rows 16 to 27) and a shadow to the lower right.

    The body stays in place; an open shackle is lifted and its right leg is out.
    """
    body_top, body_bottom = 16, 27
    cx = left + 10.0
    cy = shackle_top + 7.0
    right_end = body_top if closed else shackle_top + 11

    def shackle(x, y):
        px, py = x + 0.5, y + 0.5
        if py < cy:
            return 3.0 <= ((px - cx) ** 2 + (py - cy) ** 2) ** 0.5 <= 7.0
        if left + 3 <= x <= left + 6:
            return y <= body_top
        if left + 13 <= x <= left + 16:
            return y <= right_end
        return False

    outline_pixels(canvas, shackle, (64, 70, 82),
                   lambda x, y: (236, 240, 246) if x + 0.5 < cx else (150, 158, 172))

    def body(x, y):
        return left <= x < left + 20 and body_top <= y <= body_bottom

    def brass(x, y):
        if y == body_top + 1 or x == left + 1:
            return BRASS_LIGHT
        if y == body_bottom - 1 or x == left + 18:
            return (190, 130, 34)
        return BRASS

    outline_pixels(canvas, body, BRASS_DARK, brass)
    for y in range(body_top + 1, body_bottom + 2):
        canvas.blend(left + 20, y, (150, 150, 150), 1.0)
    for x in range(left + 1, left + 21):
        canvas.blend(x, body_bottom + 1, (150, 150, 150), 1.0)
    hole = (".##.", "####", "####", ".##.", ".##.", ".##.")
    for dy, line in enumerate(hole):
        for dx, letter in enumerate(line):
            if letter == "#":
                canvas.blend(left + 8 + dx, body_top + 3 + dy, (60, 36, 8), 1.0)


def outline_pixels(canvas, inside, outline, fill):
    """Paints the pixels whose centres are inside the shape: those at its edge in
    the outline colour, the others in fill(x, y)."""
    for y in range(canvas.height):
        for x in range(canvas.width):
            if not inside(x, y):
                continue
            edge = any(not inside(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            canvas.blend(x, y, outline if edge else fill(x, y), 1.0)


# --------------------------------------------------------- pixel art icons

# Hand-set 16 x 16 icons: each letter stands for a colour, "." is transparent.
ICON_COLOURS = {
    ".": (0, 0, 0, 0),
    "k": (52, 58, 70, 255),      # steel outline
    "S": (232, 236, 242, 255),   # steel light
    "s": (156, 164, 178, 255),   # steel shade
    "K": (104, 62, 12, 255),     # brass outline
    "Y": (255, 232, 150, 255),   # brass light
    "G": (232, 176, 56, 255),    # brass
    "g": (184, 124, 30, 255),    # brass shade
    "h": (48, 26, 4, 255),       # keyhole
    "m": (188, 194, 204, 255),   # plate
    "M": (214, 220, 228, 255),   # plate light
    "n": (140, 148, 160, 255),   # plate shade
    "r": (96, 102, 114, 255),    # screw
}

PADLOCK_CLOSED = """
................
.....kkkkkk.....
....kSSSSSSk....
...kSskkkksSk...
...kSk....kSk...
...kSk....kSk...
..KKKKKKKKKKKK..
..KYYYYYYYYYYK..
..KYGGGhhGGGgK..
..KYGGhhhhGGgK..
..KYGGhhhhGGgK..
..KYGGGhhGGGgK..
..KYGGGhhGGGgK..
..KYGGGGGGGGgK..
..KggggggggggK..
..KKKKKKKKKKKK..
"""

PADLOCK_OPEN = """
.....kkkkkk.....
....kSSSSSSk....
...kSskkkksSk...
...kSk....kkk...
...kSk..........
...kSk..........
..KKKKKKKKKKKK..
..KYYYYYYYYYYK..
..KYGGGhhGGGgK..
..KYGGhhhhGGgK..
..KYGGhhhhGGgK..
..KYGGGhhGGGgK..
..KYGGGhhGGGgK..
..KYGGGGGGGGgK..
..KggggggggggK..
..KKKKKKKKKKKK..
"""

KEYHOLE_PLATE = """
.kkkkkkkkkkkkkk.
kMMMMMMMMMMMMMMk
kMrmmmmmmmmmmrnk
kMmmmmKKKKmmmmnk
kMmmmKYYYGKmmmnk
kMmmKYGhhGgKmmnk
kMmmKYhhhhgKmmnk
kMmmKYhhhhgKmmnk
kMmmKYGhhGgKmmnk
kMmmKYGhhGgKmmnk
kMmmKGGGGggKmmnk
kMmmmKggggKmmmnk
kMmmmmKKKKmmmmnk
kMrmmmmmmmmmmrnk
knnnnnnnnnnnnnnk
.kkkkkkkkkkkkkk.
"""


def pixel_art(art):
    """A canvas from a 16 x 16 letter map."""
    rows = [line for line in art.strip("\n").split("\n")]
    canvas = Canvas(len(rows[0]), len(rows))
    for y, line in enumerate(rows):
        for x, letter in enumerate(line):
            canvas.pixels[y * canvas.width + x] = list(map(float, ICON_COLOURS[letter]))
    return canvas


# --------------------------------------------------------------- flags


def flag_us():
    """Bitmap 158 of the "us" pack: the flag of the United States, drawn with
    seven stripes so that they stay crisp at this size."""
    canvas = Canvas(26, 23, CHOOSER_GREY)
    x0, y0, w, h = 1, 4, 24, 14
    red, white, blue = (178, 34, 52), (255, 255, 255), (60, 59, 110)
    canvas.paint(rect(x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1), (24, 24, 24), samples=1)
    for stripe in range(7):
        canvas.paint(rect(x0, y0 + 2 * stripe, x0 + w, y0 + 2 * stripe + 2),
                     red if stripe % 2 == 0 else white, samples=1)
    canvas.paint(rect(x0, y0, x0 + 11, y0 + 8), blue, samples=1)
    for row in range(4):
        for col in range(5 if row % 2 == 0 else 4):
            sx = x0 + 1 + col * 2 + (1 if row % 2 else 0)
            canvas.paint(rect(sx, y0 + 1 + row * 2, sx + 1, y0 + 2 + row * 2), white, samples=1)
    return canvas


def flag_de():
    """Bitmap 158 of the "de" pack: the flag of Germany."""
    canvas = Canvas(26, 23, CHOOSER_GREY)
    x0, y0, w, h = 1, 4, 24, 15
    canvas.paint(rect(x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1), (24, 24, 24), samples=1)
    for band, colour in enumerate(((0, 0, 0), (221, 0, 0), (255, 206, 0))):
        canvas.paint(rect(x0, y0 + band * 5, x0 + w, y0 + band * 5 + 5), colour, samples=1)
    return canvas


def background_tile():
    """Varnholt1.bmp: the default dialog background, a seamless brushed steel tile."""
    size = 64
    canvas = Canvas(size, size)
    canvas.paint(rect(0, 0, size, size), brushed_steel(size, size, (184, 188, 194), 1958, 0.8),
                 samples=1)
    return canvas


# --------------------------------------------------------------- writers


def write_png(path, canvas):
    """Writes the canvas as an 8-bit RGBA PNG."""
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in canvas.rgba())

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    save(path, data)


def bmp_file(width, height, bits, palette, rows_bytes):
    """A bottom-up uncompressed Windows bitmap from packed rows (top row first)."""
    stride = (width * bits + 31) // 32 * 4
    pixels = b"".join(r + b"\0" * (stride - len(r)) for r in reversed(rows_bytes))
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    offset = 14 + 40 + len(colours)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels),
                       2835, 2835, len(palette), len(palette))
    head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return head + info + colours + pixels


def write_bmp24(path, canvas):
    """Writes the canvas as a 24-bit bitmap."""
    rows = [bytes(v for r, g, b in row for v in (b, g, r)) for row in canvas.rgb()]
    save(path, bmp_file(canvas.width, canvas.height, 24, [], rows))


def nearest(palette, colour):
    """Index of the palette colour closest to colour."""
    return min(range(len(palette)),
               key=lambda i: sum((palette[i][k] - colour[k]) ** 2 for k in range(3)))


def write_bmp_indexed(path, canvas, bits, palette=None):
    """Writes the canvas with a colour table: 4 bits (16 colours) or 8 bits (256).

    Without a palette, the picture's most frequent colours (in 5-bit steps) make it.
    """
    pixels = canvas.rgb()
    if palette is None:
        counts = {}
        for row in pixels:
            for p in row:
                key = tuple((c >> 3) << 3 | 4 for c in p)
                counts[key] = counts.get(key, 0) + 1
        palette = sorted(counts, key=lambda k: (-counts[k], k))[: 1 << bits]
    cache = {}
    index_rows = []
    for row in pixels:
        indexes = []
        for p in row:
            if p not in cache:
                cache[p] = nearest(palette, p)
            indexes.append(cache[p])
        index_rows.append(indexes)
    if bits == 8:
        rows = [bytes(r) for r in index_rows]
    else:
        rows = [bytes((r[i] << 4) | (r[i + 1] if i + 1 < len(r) else 0) for i in range(0, len(r), 2))
                for r in index_rows]
    save(path, bmp_file(canvas.width, canvas.height, bits, list(palette), rows))


def save(path, data):
    """Writes data to path, making its folder first."""
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data)
    print(f"wrote {path.relative_to(TOP)} ({len(data)} bytes)")


# The sixteen colours of the CODE button bitmaps: every colour that code_button
# paints, then black, white and two greys.
CODE_PALETTE = [
    (192, 192, 192), (32, 64, 144), (96, 122, 188), (64, 70, 82),
    (236, 240, 246), (150, 158, 172), BRASS_DARK, BRASS_LIGHT,
    BRASS, (190, 130, 34), (150, 150, 150), (60, 36, 8),
    (0, 0, 0), (255, 255, 255), (128, 128, 128), (64, 64, 64),
]


def main():
    """Draws and writes every picture."""
    write_png(HERE / "icon128-32.png", logo(32, 32, 7, radius=5.0))
    write_png(HERE / "icon128-16.png", pixel_art(KEYHOLE_PLATE))
    write_png(HERE / "icon137.png", pixel_art(PADLOCK_CLOSED))
    write_png(HERE / "icon138.png", pixel_art(PADLOCK_OPEN))
    closed, opened = code_button(True), code_button(False)
    for number, picture in ((139, closed), (141, closed), (140, opened), (142, opened)):
        write_bmp_indexed(HERE / f"bitmap{number}.bmp", picture, 4, CODE_PALETTE)
    write_bmp24(HERE / "bitmap149.bmp", logo(96, 84, 149))
    write_bmp_indexed(HERE / "bitmap151.bmp", logo(40, 40, 151), 8)
    write_bmp24(HERE / "data" / "Varnholt1.bmp", background_tile())
    write_bmp24(TOP / "packs" / "us" / "bitmap158.bmp", flag_us())
    write_bmp24(TOP / "packs" / "de" / "bitmap158.bmp", flag_de())


if __name__ == "__main__":
    main()
