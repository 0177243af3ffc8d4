#!/usr/bin/python3
"""Draws the pictures of Ravenfold (notes/pictures) and Corvello (filetool/pictures).

Run it when the art changes and commit what it writes; the build only compiles the files in.
Needs Debian's python3-pil and the DejaVu, Liberation and Comic Neue fonts.
    tools/art/make-art.py            write every picture
    tools/art/make-art.py --preview DIR   also write PNG copies, four times enlarged, for viewing
"""
import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NOTES = os.path.join(ROOT, "notes", "pictures")
FILETOOL = os.path.join(ROOT, "filetool", "pictures")

FONT_FILES = {
    "sans-bold": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "serif-bold": "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "lib-sans": "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "lib-sans-bold": "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "lib-sans-bold-italic": "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf",
    "lib-narrow-bold": "/usr/share/fonts/truetype/liberation/LiberationSansNarrow-Bold.ttf",
    "lib-serif-bold": "/usr/share/fonts/truetype/liberation/LiberationSerif-Bold.ttf",
    "lib-serif-bold-italic": "/usr/share/fonts/truetype/liberation/LiberationSerif-BoldItalic.ttf",
    "comic-bold": "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
}

# The 16 colours of a classic icon.
BLACK, MAROON, GREEN, OLIVE = (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0)
NAVY, PURPLE, TEAL, SILVER = (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192)
GRAY, RED, LIME, YELLOW = (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0)
BLUE, FUCHSIA, AQUA, WHITE = (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)
ICON_PALETTE = [BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER,
                GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE]

SKY_BLUE = (166, 202, 240)


def font(name, size):
    return ImageFont.truetype(FONT_FILES[name], size)


def fitted_font(name, text, max_width, max_size, min_size=6):
    for size in range(max_size, min_size - 1, -1):
        f = font(name, size)
        if f.getbbox(text)[2] - f.getbbox(text)[0] <= max_width:
            return f
    return font(name, min_size)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def ramp(stops, t):
    """Colour at t (0..1) along [(position, colour), ...]."""
    t = min(max(t, 0.0), 1.0)
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, 0.0 if p1 == p0 else (t - p0) / (p1 - p0))
    return stops[-1][1]


def vertical_gradient(size, stops):
    w, h = size
    img = Image.new("RGB", size)
    draw = ImageDraw.Draw(img)
    for y in range(h):
        draw.line([(0, y), (w, y)], fill=ramp(stops, y / max(h - 1, 1)))
    return img


def horizontal_gradient(size, stops):
    return vertical_gradient((size[1], size[0]), stops).transpose(Image.Transpose.ROTATE_90)


def smooth_noise(size, cell, rng):
    w, h = size
    gw, gh = max(2, w // cell + 2), max(2, h // cell + 2)
    grid = Image.new("L", (gw, gh))
    grid.putdata([rng.randrange(256) for _ in range(gw * gh)])
    return grid.resize((gw * cell, gh * cell), Image.Resampling.BICUBIC).crop((0, 0, w, h))


def turbulence(size, rng, cells=(32, 16, 8, 4)):
    w, h = size
    total = [0.0] * (w * h)
    weight = 1.0
    norm = 0.0
    for cell in cells:
        data = smooth_noise(size, cell, rng).getdata()
        for i, v in enumerate(data):
            total[i] += weight * (v / 255.0)
        norm += weight
        weight /= 2
    return [v / norm for v in total]


def marble(size, stops, seed, stripes=(0.09, 0.03), twist=9.0):
    """Veined marble: bands along a direction, bent by turbulence."""
    w, h = size
    rng = random.Random(seed)
    turb = turbulence(size, rng)
    img = Image.new("RGB", size)
    px = []
    for y in range(h):
        for x in range(w):
            v = math.sin(x * stripes[0] + y * stripes[1] + twist * turb[y * w + x])
            px.append(ramp(stops, (v + 1) / 2))
    img.putdata(px)
    return img


def streaks(size, base, colours, seed, count, slope=0.25, blur=1.0):
    """Thin slanted streaks over a ground colour."""
    w, h = size
    rng = random.Random(seed)
    img = Image.new("RGB", size, base)
    draw = ImageDraw.Draw(img)
    for _ in range(count):
        x = rng.uniform(-w * 0.2, w)
        y = rng.uniform(0, h)
        length = rng.uniform(w * 0.15, w * 0.6)
        dy = length * slope * rng.uniform(0.6, 1.4)
        draw.line([(x, y), (x + length, y - dy)], fill=rng.choice(colours), width=rng.choice((1, 1, 2, 3)))
    return img.filter(ImageFilter.GaussianBlur(blur))


def text_mask(size, text, fnt, xy, anchor="la", stroke=0):
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).text(xy, text, font=fnt, fill=255, anchor=anchor, stroke_width=stroke, stroke_fill=255)
    return mask


def letters(img, text, fnt, xy, fill, anchor="la", outline=None, stroke=0, shadow=None, shadow_offset=(1, 1)):
    """Draws text whose fill is a colour or a picture of the image's size, with outline and shadow."""
    size = img.size
    if shadow is not None:
        sx, sy = shadow_offset
        m = text_mask(size, text, fnt, (xy[0] + sx, xy[1] + sy), anchor, stroke)
        img.paste(Image.new("RGB", size, shadow), (0, 0), m)
    if outline is not None and stroke > 0:
        img.paste(Image.new("RGB", size, outline), (0, 0), text_mask(size, text, fnt, xy, anchor, stroke))
    paint = fill if isinstance(fill, Image.Image) else Image.new("RGB", size, fill)
    img.paste(paint, (0, 0), text_mask(size, text, fnt, xy, anchor))


def text_box(text, fnt, anchor="la"):
    return ImageDraw.Draw(Image.new("L", (1, 1))).textbbox((0, 0), text, font=fnt, anchor=anchor)


def glyph_gradient(size, text, fnt, xy, anchor, stops):
    """A vertical gradient whose stops run from the top to the bottom of the drawn text."""
    box = ImageDraw.Draw(Image.new("L", (1, 1))).textbbox(xy, text, font=fnt, anchor=anchor)
    h = size[1] - 1
    return vertical_gradient(size, [((box[1] + (box[3] - box[1]) * p) / h, c) for p, c in stops])


def supersampled(size, factor, paint):
    """Calls paint(draw, scale) on a canvas `factor` times larger, returns the reduced RGBA picture."""
    big = Image.new("RGBA", (size[0] * factor, size[1] * factor), (0, 0, 0, 0))
    paint(ImageDraw.Draw(big), factor)
    return big.resize(size, Image.Resampling.LANCZOS)


# ---------------------------------------------------------------------------------------------
# Ravenfold


def splash():
    w, h = 500, 400
    img = vertical_gradient((w, h), [(0.0, SKY_BLUE), (0.5, WHITE), (1.0, WHITE)])
    title = font("lib-serif-bold-italic", 92)
    letters(img, "Ravenfold", title, (w // 2, 118), fill=vertical_gradient((w, h), [(0.15, (40, 70, 230)), (0.32, (0, 0, 160))]),
            anchor="ms", shadow=(120, 150, 200), shadow_offset=(3, 3))
    version = font("lib-serif-bold-italic", 64)
    letters(img, "1.4+", version, (404, 190), fill=(0, 40, 210), anchor="rs", shadow=(150, 170, 210), shadow_offset=(2, 2))

    letters(img, "Quillmere", font("lib-sans", 14), (14, 384), fill=BLACK, anchor="ls")
    studio, last = font("lib-sans-bold-italic", 16), font("lib-sans-bold-italic", 28)
    right = 486
    digit_w = text_box("3", last, "ls")[2]
    letters(img, "3", last, (right - digit_w, 386), fill=(220, 0, 0), anchor="ls")
    letters(img, "brindlecove 200", studio, (right - digit_w - 1, 386), fill=(0, 40, 210), anchor="rs")
    return img


def star_points(cx, cy, outer, inner, points, rotation=-math.pi / 2):
    out = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = rotation + i * math.pi / points
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def banner():
    w, h = 753, 97
    img = Image.new("RGB", (w, h), WHITE)

    def paint(draw, s):
        pts = [(x * s, y * s) for x, y in star_points(52, 48.5, 43, 19, 8)]
        draw.polygon(pts, fill=(20, 50, 200, 255), outline=(0, 0, 110, 255), width=2 * s)
        inner = [(x * s, y * s) for x, y in star_points(52, 48.5, 20, 9, 8, -math.pi / 2 + math.pi / 8)]
        draw.polygon(inner, fill=(110, 150, 255, 255))
        draw.ellipse([(52 - 4) * s, (48.5 - 4) * s, (52 + 4) * s, (48.5 + 4) * s], fill=(255, 255, 255, 255))

    star = supersampled((w, h), 4, paint)
    img.paste(star, (0, 0), star)

    name = font("comic-bold", 98)
    box = text_box("Ravenfold", name, "ls")
    name_x = 150
    letters(img, "Ravenfold", name, (name_x, 77), fill=vertical_gradient((w, h), [(0.05, (60, 100, 255)), (0.8, (0, 20, 170))]),
            anchor="ls", shadow=(190, 205, 240), shadow_offset=(3, 3))
    letters(img, "Version 1.4+ (2003)", font("comic-bold", 14), (name_x + box[2], 91), fill=(0, 130, 0), anchor="rs")
    return img


def trefoil(t):
    return (math.sin(t) + 2 * math.sin(2 * t), math.cos(t) - 2 * math.cos(2 * t))


def circle_curve(radius):
    return lambda t: (radius * math.cos(t), radius * math.sin(t))


def sample(curve, n):
    return [curve(2 * math.pi * i / n) for i in range(n)]


def segment_cross(p, p2, q, q2):
    d = (p2[0] - p[0]) * (q2[1] - q[1]) - (p2[1] - p[1]) * (q2[0] - q[0])
    if abs(d) < 1e-12:
        return None
    s = ((q[0] - p[0]) * (q2[1] - q[1]) - (q[1] - p[1]) * (q2[0] - q[0])) / d
    u = ((q[0] - p[0]) * (p2[1] - p[1]) - (q[1] - p[1]) * (p2[0] - p[0])) / d
    if 0 <= s < 1 and 0 <= u < 1:
        return s, u
    return None


def crossings(curves):
    """Every crossing as (curve a, position a, curve b, position b); positions in samples."""
    found = []
    for a in range(len(curves)):
        for b in range(a, len(curves)):
            pa, pb = curves[a], curves[b]
            for i in range(len(pa)):
                for j in range(len(pb)):
                    if a == b and (j <= i + 2 or (i == 0 and j >= len(pa) - 2)):
                        continue
                    hit = segment_cross(pa[i], pa[(i + 1) % len(pa)], pb[j], pb[(j + 1) % len(pb)])
                    if hit:
                        found.append((a, i + hit[0], b, j + hit[1]))
    return found


def emblem():
    size, s = 60, 8
    knot = sample(trefoil, 720)
    ring = sample(circle_curve(2.3), 480)
    curves = [knot, ring]
    found = crossings(curves)
    # Over and under alternate along the knot; the ring takes the other side at its crossings.
    visits = sorted([(pos_a, k, 0) for k, (a, pos_a, b, pos_b) in enumerate(found) if a == 0] +
                    [(pos_b, k, 1) for k, (a, pos_a, b, pos_b) in enumerate(found) if b == 0])
    over = {}
    for n, (pos, k, side) in enumerate(visits):
        over[(k, side)] = n % 2 == 0
    for k, (a, pos_a, b, pos_b) in enumerate(found):
        if b == 1:
            over[(k, 1)] = not over[(k, 0)]

    scale = 8.4 * s
    centre = size * s / 2

    def to_px(p):
        return (centre + p[0] * scale, centre + p[1] * scale + 1.2 * s)

    band = 0.38 * scale
    gap = 0.14 * scale

    layers = ((band, (120, 0, 0, 255)), (band * 0.72, (215, 20, 20, 255)), (band * 0.22, (255, 120, 100, 255)))

    def polyline(pts, closed):
        return [to_px(p) for p in pts] + ([to_px(pts[0])] if closed else [])

    def stroke(draw, seq, bands):
        # Discs stamped along the line give round, even bands (wide polylines get notched joints).
        for width, colour in bands:
            r = width / 2
            for (x0, y0), (x1, y1) in zip(seq, seq[1:]):
                steps = max(1, int(math.hypot(x1 - x0, y1 - y0) / 1.5))
                for i in range(steps):
                    x, y = x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps
                    draw.ellipse([x - r, y - r, x + r, y + r], fill=colour)

    def at(curve, pos):
        n = len(curve)
        i, f = int(pos), pos - int(pos)
        p, q = curve[i % n], curve[(i + 1) % n]
        return (p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f), (q[0] - p[0], q[1] - p[1])

    def piece(curve, pos, length):
        """The curve within about `length` pixels either side of pos."""
        n = len(curve)
        step = math.dist(to_px(curve[int(pos) % n]), to_px(curve[(int(pos) + 1) % n]))
        reach = int(length / step) + 2
        start = int(pos) - reach
        return polyline([curve[i % n] for i in range(start, start + 2 * reach + 2)], False)

    big = Image.new("RGBA", (size * s, size * s), (0, 0, 0, 255))
    draw = ImageDraw.Draw(big)
    stroke(draw, polyline(knot, True), layers)
    stroke(draw, polyline(ring, True), layers)
    # At each crossing the strand that lies over is drawn again with black edges, which cut the
    # strand below; a disc around the crossing keeps the ends of that redrawn piece out of sight.
    for k, (a, pos_a, b, pos_b) in enumerate(found):
        for side, curve_index, pos, other_index, other_pos in ((0, a, pos_a, b, pos_b), (1, b, pos_b, a, pos_a)):
            if not over[(k, side)]:
                continue
            curve = curves[curve_index]
            point, d1 = at(curve, pos)
            _, d2 = at(curves[other_index], other_pos)
            sin = abs(d1[0] * d2[1] - d1[1] * d2[0]) / (math.hypot(*d1) * math.hypot(*d2))
            cos = abs(d1[0] * d2[0] + d1[1] * d2[1]) / (math.hypot(*d1) * math.hypot(*d2))
            radius = ((band / 2 + gap) / sin + (band / 2) * cos / sin) * 1.15 + 2
            layer = Image.new("RGBA", big.size, (0, 0, 0, 0))
            layer_draw = ImageDraw.Draw(layer)
            stroke(layer_draw, piece(curve, pos, radius + band), ((band + 2 * gap, (0, 0, 0, 255)),))
            stroke(layer_draw, piece(curve, pos, radius + 2 * band), layers)
            cx, cy = to_px(point)
            disc = Image.new("L", big.size, 0)
            ImageDraw.Draw(disc).ellipse([cx - radius, cy - radius, cx + radius, cy + radius], fill=255)
            big.paste(layer, (0, 0), ImageChops.multiply(disc, layer.getchannel("A")))
    return big.resize((size, size), Image.Resampling.LANCZOS).convert("RGB")


def icon_image(size, paint):
    """A picture limited to the 16 icon colours and a transparent index, drawn without smoothing."""
    img = Image.new("RGBA", size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    draw.fontmode = "1"
    paint(draw, img)
    indexed = Image.new("P", size, 16)
    indexed.putpalette([c for colour in ICON_PALETTE for c in colour] + [255, 255, 255])
    lookup = {colour: i for i, colour in enumerate(ICON_PALETTE)}
    data = []
    for r, g, b, a in img.getdata():
        if a < 128:
            data.append(16)
        elif (r, g, b) in lookup:
            data.append(lookup[(r, g, b)])
        else:
            raise ValueError("colour %r is not one of the icon colours" % ((r, g, b),))
    indexed.putdata(data)
    indexed.info["transparency"] = 16
    return indexed


def icon_text(draw, xy, text, fnt, fill, anchor="mm"):
    draw.text(xy, text, font=fnt, fill=fill + (255,), anchor=anchor)


def notes_main_icon():
    def paint(draw, img):
        draw.rectangle([0, 0, 31, 31], fill=MAROON)
        for i in range(4):  # stripes in the top left and bottom right corners
            colour = YELLOW if i % 2 == 0 else RED
            draw.polygon([(0, 2 * i), (2 * i, 0), (2 * i + 1, 0), (0, 2 * i + 1)], fill=colour)
            draw.polygon([(31, 31 - 2 * i), (31 - 2 * i, 31), (31 - 2 * i - 1, 31), (31, 31 - 2 * i - 1)], fill=colour)
        draw.polygon([(16, 1), (30, 15), (30, 16), (16, 30), (15, 30), (1, 16), (1, 15), (15, 1)], fill=BLACK)
        draw.rectangle([0, 11, 31, 20], fill=PURPLE)
        draw.line([(0, 10), (31, 10)], fill=FUCHSIA)
        draw.line([(0, 21), (31, 21)], fill=FUCHSIA)
        f = font("sans-bold", 10)
        for x, letter in ((9, "R"), (16, "V"), (23, "F")):
            icon_text(draw, (x + 1, 17), letter, f, NAVY)
            icon_text(draw, (x, 16), letter, f, BLUE)
    return icon_image((32, 32), paint)


def notes_form_icon():
    def paint(draw, img):
        draw.rounded_rectangle([1, 1, 30, 30], radius=7, fill=GREEN, outline=BLACK)
        draw.rounded_rectangle([3, 3, 28, 28], radius=5, outline=LIME)
        f = font("sans-bold", 15)
        for (x, y), letter, colour in (((9, 17), "R", PURPLE), ((18, 18), "v", BLUE), ((25, 17), "f", FUCHSIA)):
            icon_text(draw, (x + 1, y + 1), letter, f, BLACK)
            icon_text(draw, (x, y), letter, f, colour)
    return icon_image((32, 32), paint)


def page(draw, fill, edge=BLACK, fold=SILVER):
    draw.polygon([(3, 1), (10, 1), (13, 4), (13, 14), (3, 14)], fill=fill, outline=edge)
    draw.polygon([(10, 1), (10, 4), (13, 4)], fill=fold, outline=edge)


def menu_icons():
    """The 18 pictures of the menu bar's image list; only some indexes are used by the menus."""
    def m00(d):  # black page
        page(d, BLACK)
        for y in (6, 8, 10, 12):
            d.line([(5, y), (11, y)], fill=GRAY)

    def m01(d):  # folder
        d.polygon([(1, 4), (6, 4), (7, 5), (14, 5), (14, 13), (1, 13)], fill=YELLOW, outline=OLIVE)
        d.line([(2, 7), (13, 7)], fill=OLIVE)

    def m02(d):  # red tick
        d.line([(2, 8), (6, 12), (13, 3)], fill=RED, width=3)
        d.line([(2, 9), (6, 13)], fill=MAROON)

    def m03(d):  # diskette
        d.rectangle([2, 2, 13, 13], fill=NAVY, outline=BLACK)
        d.rectangle([4, 2, 11, 6], fill=SILVER)
        d.rectangle([4, 9, 11, 13], fill=WHITE)

    def m04(d):  # yellow crescent moon
        d.ellipse([2, 1, 14, 13], fill=YELLOW, outline=OLIVE)
        d.ellipse([6, -1, 17, 10], fill=(0, 0, 0, 0))

    def m05(d):  # printer
        d.rectangle([4, 1, 11, 6], fill=WHITE, outline=BLACK)
        d.rectangle([1, 6, 14, 12], fill=SILVER, outline=BLACK)
        d.line([(2, 11), (13, 11)], fill=GRAY)
        d.point((12, 8), fill=LIME)
        d.rectangle([4, 10, 11, 14], fill=WHITE, outline=BLACK)

    def m06(d):  # magnifier
        d.ellipse([1, 1, 9, 9], fill=AQUA, outline=BLACK)
        d.line([(8, 8), (14, 14)], fill=BLACK, width=2)

    def m07(d):  # red square, yellow dot, blue triangle beside a dark shape
        d.rectangle([1, 2, 6, 14], fill=NAVY, outline=BLACK)
        d.rectangle([9, 1, 13, 4], fill=RED, outline=MAROON)
        d.ellipse([9, 6, 13, 10], fill=YELLOW, outline=OLIVE)
        d.polygon([(11, 11), (14, 15), (8, 15)], fill=BLUE)

    def m08(d):  # dark page with yellow rays
        d.polygon([(1, 4), (7, 4), (10, 7), (10, 15), (1, 15)], fill=NAVY, outline=BLACK)
        for dx, dy in ((1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)):
            d.line([(12 + 2 * dx, 4 + 2 * dy), (12 + 3 * dx, 4 + 3 * dy)], fill=YELLOW)
        d.rectangle([11, 3, 13, 5], fill=YELLOW)

    def m09(d):  # help
        icon_text(d, (8, 8), "?", font("sans-bold", 16), BLUE)

    def m10(d):  # dark page with a red arrow
        page(d, NAVY)
        d.line([(5, 9), (12, 9)], fill=RED, width=2)
        d.polygon([(11, 6), (15, 9), (11, 12)], fill=RED)

    def m11(d):  # clipboard
        d.rectangle([2, 2, 13, 14], fill=OLIVE, outline=BLACK)
        d.rectangle([4, 4, 11, 13], fill=WHITE)
        d.rectangle([6, 1, 9, 3], fill=SILVER, outline=BLACK)

    def m12(d):  # scissors
        d.line([(4, 1), (10, 10)], fill=GRAY, width=2)
        d.line([(11, 1), (5, 10)], fill=GRAY, width=2)
        d.ellipse([2, 10, 6, 14], outline=RED)
        d.ellipse([9, 10, 13, 14], outline=RED)

    def m13(d):  # clock
        d.ellipse([1, 1, 14, 14], fill=WHITE, outline=BLACK)
        d.line([(8, 8), (8, 3)], fill=BLACK)
        d.line([(8, 8), (11, 10)], fill=BLACK)

    def m14(d):  # pattern of yellow dots
        for y in range(1, 16, 5):
            for x in range(1 + (y // 5 % 2) * 2, 16, 5):
                d.rectangle([x + 1, y + 1, x + 3, y + 3], fill=OLIVE)
                d.rectangle([x, y, x + 2, y + 2], fill=YELLOW)

    def m15(d):  # green plus
        d.rectangle([6, 2, 9, 13], fill=GREEN)
        d.rectangle([2, 6, 13, 9], fill=GREEN)

    def m16(d):  # dark page with a grey mark
        page(d, NAVY)
        d.line([(5, 7), (10, 12)], fill=SILVER, width=2)
        d.line([(10, 7), (5, 12)], fill=SILVER, width=2)

    def m17(d):  # left arrow
        d.polygon([(1, 8), (7, 2), (7, 5), (14, 5), (14, 11), (7, 11), (7, 14)], fill=TEAL, outline=BLACK)

    painters = [m00, m01, m02, m03, m04, m05, m06, m07, m08, m09, m10, m11, m12, m13, m14, m15, m16, m17]
    return [icon_image((16, 16), lambda d, img, p=p: p(d)) for p in painters]


def about_credits():
    w, h = 145, 57
    img = streaks((w, h), (0, 0, 70), [(0, 20, 120), (10, 40, 150), (0, 0, 40), (30, 60, 170)], seed=11, count=70, slope=0.2)
    f = font("lib-serif-bold-italic", 38)
    fade = horizontal_gradient((w, h), [(0.12, (150, 210, 255)), (0.9, (60, 220, 90))])
    letters(img, "Credits", f, (w // 2, h // 2 + 1), fill=fade, anchor="mm", outline=(0, 0, 30), stroke=1)
    return img


def about_rvf():
    w, h = 73, 65
    img = vertical_gradient((w, h), [(0.0, (0, 0, 110)), (1.0, (120, 170, 255))])
    letters(img, "Rvf", font("serif-bold", 30), (w // 2, h // 2 + 1), fill=(230, 0, 0), anchor="mm",
            outline=(70, 0, 0), stroke=1, shadow=(0, 0, 50), shadow_offset=(2, 2))
    return img


def drop(draw, x, y, r, s):
    """A water drop of radius r whose round end is centred at x, y (scaled by s)."""
    x, y, r = x * s, y * s, r * s
    draw.polygon([(x, y - r * 2.3), (x - r * 0.93, y - r * 0.36), (x + r * 0.93, y - r * 0.36)], fill=(150, 205, 255, 255))
    draw.ellipse([x - r, y - r, x + r, y + r], fill=(150, 205, 255, 255))
    draw.ellipse([x - r * 0.55, y - r * 0.5, x - r * 0.05, y], fill=(245, 250, 255, 255))


def report_banner():
    w, h = 665, 41
    img = horizontal_gradient((w, h), [(0.0, (0, 20, 110)), (0.5, (30, 90, 210)), (1.0, (0, 20, 110))])
    img = ImageChops.multiply(img, vertical_gradient((w, h), [(0.0, (255, 255, 255)), (1.0, (170, 170, 200))]))

    def paint(draw, s):
        for x, y, r in ((14, 27, 4.5), (30, 17, 3), (44, 29, 3.5), (58, 20, 2.5)):
            drop(draw, x, y, r, s)
            drop(draw, w - x, y, r, s)

    drops = supersampled((w, h), 4, paint)
    img.paste(drops, (0, 0), drops)
    text = "System Information about Varnick server version 1.0"
    f = fitted_font("lib-sans-bold", text, w - 150, 24)
    fire = glyph_gradient((w, h), text, f, (w // 2, h // 2 + 1), "mm", [(0.1, (255, 0, 0)), (0.9, (255, 255, 0))])
    letters(img, text, f, (w // 2, h // 2 + 1), fill=fire, anchor="mm", outline=(60, 0, 0), stroke=1)
    return img


# ---------------------------------------------------------------------------------------------
# Corvello


def filetool_banner():
    w, h = 673, 33
    img = marble((w, h), [(0.0, (110, 0, 0)), (0.45, (200, 20, 20)), (0.8, (235, 80, 60)), (1.0, (250, 150, 130))],
                 seed=3, stripes=(0.035, 0.09), twist=7.0)
    f = font("lib-serif-bold", 23)
    letters(img, "Corvello 3.2+ Packed with Ravenfold", f, (w // 2, h // 2 + 1), fill=(215, 185, 255), anchor="mm",
            outline=(40, 0, 50), stroke=2)
    return img


def filetool_logo():
    w, h = 249, 65
    img = marble((w, h), [(0.0, (40, 0, 90)), (0.35, (110, 30, 170)), (0.65, (30, 60, 200)), (1.0, (150, 170, 255))],
                 seed=5, stripes=(0.06, 0.05), twist=8.0)
    text = "Corvello 3.2"
    f = fitted_font("lib-serif-bold", text, w - 14, 50)
    shade = glyph_gradient((w, h), text, f, (w // 2, h // 2 + 2), "mm",
                           [(0.05, (255, 250, 0)), (0.5, (245, 30, 0)), (0.95, (0, 200, 40))])
    letters(img, text, f, (w // 2, h // 2 + 2), fill=shade, anchor="mm", outline=(0, 0, 0), stroke=2,
            shadow=(20, 0, 40), shadow_offset=(3, 3))
    return img


def filetool_icon():
    def paint(draw, img):
        draw.arc([3, 3, 28, 28], 40, 320, fill=NAVY, width=8)
        draw.arc([4, 4, 27, 27], 42, 318, fill=BLUE, width=6)
        for x, y in ((26, 5), (29, 15), (26, 25)):
            draw.ellipse([x - 2, y - 2, x + 2, y + 2], fill=LIME, outline=GREEN)
    return icon_image((32, 32), paint)


def about_half(text, ground, colour, seed):
    w, h = 97, 33
    img = marble((w, h), ground, seed=seed, stripes=(0.15, 0.05), twist=5.0)
    f = font("lib-serif-bold", 30)
    letters(img, text, f, (w // 2, h // 2 + 1), fill=colour, anchor="mm", outline=(20, 10, 0), stroke=1)
    return img


def about_left():
    return about_half("Corv", [(0.0, (70, 0, 0)), (1.0, (130, 10, 10))], (255, 150, 20), seed=21)


def about_right():
    return about_half("ello", [(0.0, (0, 80, 0)), (1.0, (20, 140, 30))], (240, 255, 225), seed=22)


def about_logo():
    w, h = 73, 65
    img = vertical_gradient((w, h), [(0.0, (0, 10, 120)), (1.0, (140, 190, 255))])
    f = fitted_font("lib-narrow-bold", "Corvello", w - 6, 26)
    letters(img, "Corvello", f, (w // 2, h // 2), fill=(235, 0, 0), anchor="mm", outline=(60, 0, 0), stroke=1,
            shadow=(0, 0, 60), shadow_offset=(2, 2))
    return img


def description_banner():
    w, h = 305, 81
    img = streaks((w, h), (0, 0, 60), [(90, 20, 140), (130, 40, 170), (50, 0, 100), (0, 10, 100)],
                  seed=31, count=90, slope=0.18, blur=1.2)
    chrome = [(0.0, (255, 255, 255)), (0.4, (190, 195, 210)), (0.52, (110, 115, 135)), (0.75, (215, 220, 235)),
              (1.0, (150, 155, 170))]
    top = font("lib-serif-bold", 26)
    big = font("lib-serif-bold", 34)
    for text, fnt, y in (("Description for", top, 30), ("Corvello 3.2", big, 68)):
        box = text_box(text, fnt, "ms")
        metal = Image.new("RGB", (w, h))
        metal.paste(vertical_gradient((w, box[3] - box[1]), chrome), (0, y + box[1]))
        letters(img, text, fnt, (w // 2, y), fill=metal, anchor="ms", outline=(10, 0, 40), stroke=2)
    return img


# ---------------------------------------------------------------------------------------------


def save_bmp(img, folder, name):
    img.convert("RGB").save(os.path.join(folder, name), "BMP")


def save_jpeg(img, folder, name, progressive=False):
    img.convert("RGB").save(os.path.join(folder, name), "JPEG", quality=92, subsampling=0,
                            progressive=progressive, optimize=False)


def save_png(img, folder, name):
    img.save(os.path.join(folder, name), "PNG", optimize=True)


def main(argv):
    os.makedirs(NOTES, exist_ok=True)
    os.makedirs(FILETOOL, exist_ok=True)
    save_bmp(splash(), NOTES, "splash.bmp")
    save_bmp(banner(), NOTES, "banner.bmp")
    save_jpeg(emblem(), NOTES, "emblem.jpg", progressive=True)
    save_png(notes_main_icon(), NOTES, "mainicon.png")
    save_png(notes_form_icon(), NOTES, "formicon.png")
    for i, icon in enumerate(menu_icons()):
        save_png(icon, NOTES, "menu%02d.png" % i)
    save_bmp(about_credits(), NOTES, "about-credits.bmp")
    save_bmp(about_rvf(), NOTES, "about-rvf.bmp")
    save_bmp(report_banner(), NOTES, "report-banner.bmp")

    save_jpeg(filetool_banner(), FILETOOL, "banner.jpg")
    save_bmp(filetool_logo(), FILETOOL, "logo.bmp")
    save_png(filetool_icon(), FILETOOL, "mainicon.png")
    save_jpeg(about_left(), FILETOOL, "about-left.jpg")
    save_jpeg(about_right(), FILETOOL, "about-right.jpg")
    save_bmp(about_logo(), FILETOOL, "about-logo.bmp")
    save_jpeg(description_banner(), FILETOOL, "description-banner.jpg")

    if len(argv) == 3 and argv[1] == "--preview":
        os.makedirs(argv[2], exist_ok=True)
        for folder in (NOTES, FILETOOL):
            for name in sorted(os.listdir(folder)):
                img = Image.open(os.path.join(folder, name)).convert("RGBA")
                factor = 4 if img.width < 200 else 2
                back = Image.new("RGBA", img.size, (212, 208, 200, 255))
                back.alpha_composite(img)
                back.resize((img.width * factor, img.height * factor), Image.Resampling.NEAREST).save(
                    os.path.join(argv[2], os.path.basename(folder.rstrip("/").rsplit("/", 2)[-2]) + "-" + name + ".png"))


if __name__ == "__main__":
    main(sys.argv)
