"""Drawing of every picture of the pack with cairo and Pango.

Each recipe of the catalogue ("robot:71", "button:はい:green", ...) names a function here that draws into a
cairo context of the entry's size in pixels. Nothing here is random without a seed taken from the recipe, so
the same catalogue always gives the same pixels.
"""

import math
import random

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

FONT = "IPAPGothic"

# Light and dark tone of every named colour; buttons, plates and headings take both.
PALETTE = {
    "red": ((1.00, 0.42, 0.40), (0.72, 0.08, 0.12)),
    "orange": ((1.00, 0.72, 0.30), (0.85, 0.35, 0.02)),
    "gold": ((1.00, 0.92, 0.45), (0.80, 0.55, 0.05)),
    "yellow": ((1.00, 0.97, 0.55), (0.90, 0.68, 0.05)),
    "green": ((0.55, 0.92, 0.45), (0.10, 0.55, 0.18)),
    "blue": ((0.45, 0.75, 1.00), (0.10, 0.30, 0.78)),
    "sky": ((0.55, 0.85, 1.00), (0.10, 0.55, 0.90)),
    "cyan": ((0.55, 1.00, 1.00), (0.00, 0.60, 0.75)),
    "purple": ((0.80, 0.60, 1.00), (0.42, 0.15, 0.70)),
    "pink": ((1.00, 0.65, 0.85), (0.85, 0.20, 0.52)),
    "grey": ((0.82, 0.82, 0.84), (0.40, 0.40, 0.44)),
    "white": ((1.00, 1.00, 1.00), (0.70, 0.72, 0.78)),
}
OUTLINE = (0.16, 0.10, 0.20)


def seeded(recipe):
    # A per-recipe generator keeps each picture stable whatever order the pool draws them in.
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(recipe)))


def rounded(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vgrad(y0, y1, *stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    n = len(stops) - 1
    for i, c in enumerate(stops):
        g.add_color_stop_rgba(i / n if n else 0, *(c if len(c) == 4 else (*c, 1)))
    return g


def rgrad(cx, cy, r, *stops):
    g = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r)
    n = len(stops) - 1
    for i, c in enumerate(stops):
        g.add_color_stop_rgba(i / n if n else 0, *(c if len(c) == 4 else (*c, 1)))
    return g


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def fill_stroke(ctx, fill, stroke=OUTLINE, width=3.0):
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        ctx.set_source_rgba(*(fill if len(fill) == 4 else (*fill, 1)))
    if stroke is None:
        ctx.fill()
        return
    ctx.fill_preserve()
    ctx.set_source_rgb(*stroke)
    ctx.set_line_width(width)
    ctx.stroke()


def circle(ctx, x, y, r):
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)


def ellipse(ctx, x, y, rx, ry):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def gloss(ctx, x, y, w, h, r):
    # The white sheen on the upper half that makes buttons and plates read as raised.
    ctx.save()
    rounded(ctx, x + w * 0.06, y + h * 0.07, w * 0.88, h * 0.42, r * 0.8)
    ctx.set_source(vgrad(y, y + h * 0.5, (1, 1, 1, 0.55), (1, 1, 1, 0.05)))
    ctx.fill()
    ctx.restore()


def text(ctx, s, cx, cy, size, fill=(1, 1, 1), outline=OUTLINE, ow=None, max_w=None, max_h=None, bold=True,
         font=FONT):
    """Centred text, shrunk to fit max_w × max_h, with an outline drawn under the fill."""
    layout = PangoCairo.create_layout(ctx)
    layout.set_alignment(Pango.Alignment.CENTER)
    desc = Pango.FontDescription.from_string(font + (" Bold" if bold else ""))
    while True:
        desc.set_absolute_size(size * Pango.SCALE)
        layout.set_font_description(desc)
        layout.set_text(s, -1)
        _, log = layout.get_pixel_extents()
        if (max_w is None or log.width <= max_w) and (max_h is None or log.height <= max_h) or size < 6:
            break
        size *= 0.92
    ctx.save()
    ctx.move_to(cx - log.width / 2 - log.x, cy - log.height / 2 - log.y)
    PangoCairo.layout_path(ctx, layout)
    ctx.restore()
    if outline is not None:
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_width(ow if ow is not None else max(2.0, size * 0.18))
        ctx.set_source_rgb(*outline)
        ctx.stroke_preserve()
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        ctx.set_source_rgba(*(fill if len(fill) == 4 else (*fill, 1)))
    ctx.fill()
    return size


def colours(name):
    return PALETTE.get(name, PALETTE["blue"])


# Backgrounds

GAME_MOODS = {
    "game00": ((0.98, 0.86, 0.90), (0.80, 0.90, 1.00), "hills", (0.70, 0.85, 0.65)),
    "game01": ((0.55, 0.80, 1.00), (0.90, 0.97, 1.00), "town", (0.55, 0.62, 0.80)),
    "game02": ((0.35, 0.70, 1.00), (0.80, 0.95, 0.90), "park", (0.35, 0.70, 0.35)),
    "game03": ((0.40, 0.75, 0.98), (1.00, 0.95, 0.80), "street", (0.85, 0.55, 0.45)),
    "game04": ((0.98, 0.55, 0.35), (1.00, 0.85, 0.55), "sea", (0.15, 0.45, 0.70)),
    "game05": ((0.35, 0.20, 0.55), (0.95, 0.50, 0.55), "neon", (0.20, 0.12, 0.35)),
    "game06": ((0.04, 0.06, 0.20), (0.15, 0.20, 0.45), "night", (0.08, 0.08, 0.18)),
    "game07": ((0.35, 0.35, 0.40), (0.70, 0.62, 0.50), "factory", (0.30, 0.28, 0.30)),
    "game08": ((0.20, 0.02, 0.06), (0.65, 0.12, 0.10), "fortress", (0.15, 0.05, 0.08)),
}


def draw_skyline(ctx, w, h, kind, col, rnd):
    base = h * 0.78
    if kind in ("town", "street", "neon", "night"):
        x = -10
        while x < w:
            bw = rnd.randint(50, 110)
            bh = rnd.randint(120, 380) if kind != "street" else rnd.randint(90, 220)
            ctx.rectangle(x, base - bh, bw, bh + h)
            fill_stroke(ctx, mix(col, (1, 1, 1), rnd.random() * 0.25), None)
            for wy in range(int(base - bh + 14), int(base), 26):
                for wx in range(int(x + 8), int(x + bw - 12), 20):
                    lit = rnd.random() < (0.6 if kind in ("neon", "night") else 0.35)
                    ctx.rectangle(wx, wy, 10, 14)
                    if kind in ("neon", "night"):
                        c = (1, 0.9, 0.5, 0.9) if lit else (0.1, 0.1, 0.2, 0.6)
                    else:
                        c = (0.9, 0.97, 1, 0.9) if lit else (0.35, 0.45, 0.6, 0.5)
                    fill_stroke(ctx, c, None)
            x += bw + rnd.randint(0, 12)
        if kind == "street":
            for i in range(6):
                ax = i * w / 5
                ctx.move_to(ax - 60, base - 200)
                ctx.line_to(ax + 60, base - 200)
                ctx.line_to(ax + 45, base - 160)
                ctx.line_to(ax - 45, base - 160)
                ctx.close_path()
                fill_stroke(ctx, [(1, .4, .4), (1, .9, .4), (.4, .8, 1)][i % 3], None)
        if kind == "neon":
            for i in range(7):
                ctx.rectangle(rnd.randint(0, w - 80), base - rnd.randint(150, 400), 70, 8)
                fill_stroke(ctx, [(1, .3, .8, .9), (.3, 1, 1, .9), (1, 1, .3, .9)][i % 3], None)
    elif kind in ("park", "hills"):
        for layer in range(3):
            ctx.move_to(0, h)
            for i in range(0, w + 41, 40):
                ctx.line_to(i, base - 120 + layer * 60 - 50 * math.sin(i / 90.0 + layer * 2))
            ctx.line_to(w, h)
            ctx.close_path()
            fill_stroke(ctx, mix(col, (1, 1, 1), 0.35 - layer * 0.15), None)
        for i in range(9):
            tx, ty = rnd.randint(0, w), base - rnd.randint(30, 120)
            ctx.rectangle(tx - 5, ty, 10, 50)
            fill_stroke(ctx, (0.45, 0.30, 0.18), None)
            circle(ctx, tx, ty - 10, rnd.randint(26, 40))
            fill_stroke(ctx, mix(col, (0, 0.2, 0), 0.3), None)
    elif kind == "sea":
        circle(ctx, w * 0.5, base - 40, 90)
        fill_stroke(ctx, (1, 0.85, 0.4, 0.95), None)
        ctx.rectangle(0, base - 40, w, h)
        fill_stroke(ctx, vgrad(base - 40, h, (0.25, 0.45, 0.75), (0.05, 0.15, 0.40)), None)
        for i in range(16):
            y = base - 20 + i * 24
            ctx.move_to(0, y)
            for x in range(0, w + 1, 20):
                ctx.line_to(x, y + 5 * math.sin(x / 30 + i))
            ctx.set_source_rgba(1, 0.9, 0.7, 0.35)
            ctx.set_line_width(2)
            ctx.stroke()
    elif kind == "factory":
        for i in range(5):
            x = 40 + i * 130
            ctx.rectangle(x, base - 420 + (i % 2) * 90, 36, 500)
            fill_stroke(ctx, (0.25, 0.22, 0.24), None)
            for k in range(4):
                circle(ctx, x + 18 + k * 12, base - 450 + (i % 2) * 90 - k * 40, 20 + k * 8)
                fill_stroke(ctx, (0.55, 0.52, 0.55, 0.35), None)
        ctx.rectangle(0, base - 200, w, 300)
        fill_stroke(ctx, (0.33, 0.30, 0.33), None)
        for i in range(0, w, 64):
            ctx.move_to(i, base - 200)
            ctx.line_to(i + 32, base - 240)
            ctx.line_to(i + 64, base - 200)
        fill_stroke(ctx, (0.33, 0.30, 0.33), None)
    elif kind == "fortress":
        circle(ctx, w * 0.72, h * 0.18, 70)
        fill_stroke(ctx, (1, 0.3, 0.2, 0.9), None)
        ctx.move_to(0, base)
        for i, (x, y) in enumerate([(60, 300), (120, 300), (120, 420), (220, 420), (260, 560), (300, 420),
                                    (420, 420), (420, 300), (520, 300), (580, 360), (640, 360)]):
            ctx.line_to(x, base - y)
        ctx.line_to(w, h)
        ctx.line_to(0, h)
        ctx.close_path()
        fill_stroke(ctx, (0.10, 0.03, 0.05), None)
        for i in range(12):
            ctx.rectangle(rnd.randint(80, 560), base - rnd.randint(100, 400), 10, 16)
            fill_stroke(ctx, (1, 0.4, 0.2, 0.9), None)


def draw_bg(ctx, w, h, recipe):
    mood = recipe.split(":")[1]
    rnd = seeded(recipe)
    if mood in GAME_MOODS:
        top, bottom, kind, col = GAME_MOODS[mood]
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(vgrad(0, h * 0.8, top, bottom))
        ctx.fill()
        if kind in ("night", "neon", "fortress"):
            for _ in range(90):
                circle(ctx, rnd.uniform(0, w), rnd.uniform(0, h * 0.6), rnd.uniform(0.8, 2.2))
                fill_stroke(ctx, (1, 1, 0.9, rnd.uniform(0.4, 1)), None)
            if kind == "night":
                circle(ctx, w * 0.78, h * 0.14, 55)
                fill_stroke(ctx, (1, 0.97, 0.8), None)
                circle(ctx, w * 0.76, h * 0.13, 50)
                fill_stroke(ctx, top, None)
        else:
            for _ in range(6):
                cx, cy = rnd.uniform(0, w), rnd.uniform(h * 0.05, h * 0.45)
                for k in range(4):
                    ellipse(ctx, cx + k * 28 - 40, cy + (k % 2) * 8, 38, 24)
                fill_stroke(ctx, (1, 1, 1, 0.75), None)
        draw_skyline(ctx, w, h, kind, col, rnd)
        ctx.rectangle(0, h * 0.78, w, h * 0.22)
        ctx.set_source(vgrad(h * 0.78, h, mix(col, (0, 0, 0), 0.2), mix(col, (0, 0, 0), 0.55)))
        ctx.fill()
        return
    if mood == "top":
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(vgrad(0, h, (1.0, 0.55, 0.70), (1.0, 0.85, 0.55), (0.55, 0.80, 1.0)))
        ctx.fill()
        for i in range(24):
            a = i * math.pi / 12
            ctx.move_to(w / 2, h * 0.42)
            ctx.line_to(w / 2 + 1500 * math.cos(a), h * 0.42 + 1500 * math.sin(a))
            ctx.line_to(w / 2 + 1500 * math.cos(a + 0.13), h * 0.42 + 1500 * math.sin(a + 0.13))
            ctx.close_path()
            fill_stroke(ctx, (1, 1, 1, 0.18), None)
        draw_skyline(ctx, w, h, "town", (0.75, 0.55, 0.75), rnd)
        ctx.rectangle(0, h * 0.78, w, h * 0.22)
        ctx.set_source(vgrad(h * 0.78, h, (0.55, 0.35, 0.55), (0.30, 0.15, 0.35)))
        ctx.fill()
        for i in range(10):
            draw_bomb(ctx, rnd.uniform(30, w - 30), rnd.uniform(h * 0.2, h * 0.55), rnd.uniform(14, 26),
                      (0.2, 0.2, 0.25), spark=True)
        rounded(ctx, 40, 20, w - 80, 150, 40)
        fill_stroke(ctx, (1, 1, 1, 0.35), None)
        grad = vgrad(40, 150, (1, 1, 0.6), (1, 0.55, 0.1))
        text(ctx, "ゼルボリア", w / 2, 82, 86, grad, (0.45, 0.05, 0.25), 10, max_w=w - 100)
        text(ctx, "ZELVORIA", w / 2, 148, 30, (1, 1, 1), (0.45, 0.05, 0.25), 5)
        return
    if mood == "select":
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(vgrad(0, h, (0.25, 0.10, 0.40), (0.55, 0.20, 0.55), (0.15, 0.05, 0.25)))
        ctx.fill()
        for cx, col in ((0.255, (1, 0.6, 0.8)), (0.745, (0.6, 0.7, 1))):
            ctx.move_to(cx * w - 40, 0)
            ctx.line_to(cx * w + 40, 0)
            ctx.line_to(cx * w + 170, h * 0.8)
            ctx.line_to(cx * w - 170, h * 0.8)
            ctx.close_path()
            ctx.set_source(vgrad(0, h * 0.8, (*col, 0.05), (*col, 0.45)))
            ctx.fill()
            ellipse(ctx, cx * w, h * 0.8, 170, 40)
            fill_stroke(ctx, (*col, 0.5), None)
        text(ctx, "キャラクターを選んでね", w / 2, h * 0.16, 40, (1, 1, 1), (0.35, 0.05, 0.40), 7)
        return
    if mood == "story":
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(vgrad(0, h, (0.02, 0.02, 0.10), (0.10, 0.08, 0.30), (0.30, 0.12, 0.35)))
        ctx.fill()
        for _ in range(160):
            circle(ctx, rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(0.6, 2.4))
            fill_stroke(ctx, (1, 1, 0.9, rnd.uniform(0.3, 1)), None)
        return
    if mood == "gallery":
        ctx.rectangle(0, 0, w, h)
        ctx.set_source(vgrad(0, h, (1, 0.92, 0.96), (0.90, 0.92, 1)))
        ctx.fill()
        ctx.set_source_rgba(1, 1, 1, 0.5)
        for i in range(-h, w, 60):
            ctx.move_to(i, 0)
            ctx.line_to(i + h, h)
            ctx.line_to(i + h + 28, h)
            ctx.line_to(i + 28, 0)
            ctx.close_path()
        ctx.fill()
        for _ in range(30):
            star_path(ctx, rnd.uniform(0, w), rnd.uniform(0, h), 10, 4)
            fill_stroke(ctx, (1, 0.8, 0.9, 0.7), None)
        return
    raise ValueError("unknown background " + recipe)


# Heroines

GIRLS = {
    1: {"hair": (1.0, 0.45, 0.65), "hair_dark": (0.75, 0.15, 0.40), "eye": (0.85, 0.20, 0.35),
        "top": (1, 1, 1), "collar": (0.85, 0.10, 0.20), "skirt": (0.85, 0.12, 0.22), "name": "ピコ"},
    2: {"hair": (0.45, 0.60, 1.0), "hair_dark": (0.18, 0.25, 0.70), "eye": (0.20, 0.45, 0.85),
        "top": (0.20, 0.22, 0.45), "collar": (1, 1, 1), "skirt": (0.15, 0.17, 0.38), "name": "ルル"},
}
SKIN = (1.0, 0.88, 0.78)


def draw_bomb(ctx, x, y, r, col, spark=True, outline=OUTLINE):
    circle(ctx, x, y, r)
    fill_stroke(ctx, rgrad(x, y, r, mix(col, (1, 1, 1), 0.55), col, mix(col, (0, 0, 0), 0.5)), outline,
                max(1.5, r * 0.09))
    rounded(ctx, x - r * 0.3, y - r * 1.18, r * 0.6, r * 0.35, r * 0.08)
    fill_stroke(ctx, (0.55, 0.55, 0.6), outline, max(1.2, r * 0.07))
    ctx.move_to(x, y - r * 1.15)
    ctx.curve_to(x + r * 0.1, y - r * 1.5, x + r * 0.5, y - r * 1.4, x + r * 0.55, y - r * 1.6)
    ctx.set_source_rgb(0.55, 0.35, 0.15)
    ctx.set_line_width(max(1.5, r * 0.12))
    ctx.stroke()
    if spark:
        star_path(ctx, x + r * 0.58, y - r * 1.65, r * 0.42, r * 0.17, 8)
        fill_stroke(ctx, (1, 0.85, 0.2), (1, 0.4, 0.1), max(1, r * 0.05))
    ellipse(ctx, x - r * 0.35, y - r * 0.35, r * 0.25, r * 0.16)
    fill_stroke(ctx, (1, 1, 1, 0.7), None)


def draw_girl(ctx, h, pose, s=1.0, ox=0, oy=0, bomb=True):
    """A chibi heroine in a 150 × 190 box, scaled by s and moved to (ox, oy)."""
    g = GIRLS[h]
    ctx.save()
    ctx.translate(ox, oy)
    ctx.scale(s, s)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    cx = 75
    # hair behind: twin tails for Piko, long straight hair for Rulu
    if h == 1:
        for side in (-1, 1):
            ctx.move_to(cx + side * 32, 48)
            ctx.curve_to(cx + side * 70, 50, cx + side * 72, 110, cx + side * 52, 132)
            ctx.curve_to(cx + side * 58, 100, cx + side * 48, 80, cx + side * 30, 70)
            ctx.close_path()
            fill_stroke(ctx, vgrad(40, 130, g["hair"], g["hair_dark"]), OUTLINE, 2.5)
    else:
        rounded(ctx, cx - 40, 30, 80, 100, 30)
        fill_stroke(ctx, vgrad(30, 130, g["hair"], g["hair_dark"]), OUTLINE, 2.5)
    # legs and shoes
    for side in (-1, 1):
        lx = cx + side * 12
        if pose == 4 and side == 1:
            lx += 6
        rounded(ctx, lx - 7, 140, 14, 36, 6)
        fill_stroke(ctx, SKIN, OUTLINE, 2)
        rounded(ctx, lx - 10, 170, 22 if side == 1 else 20, 14, 6)
        fill_stroke(ctx, (0.35, 0.20, 0.15) if h == 1 else (0.15, 0.12, 0.2), OUTLINE, 2)
    # skirt
    ctx.move_to(cx - 22, 118)
    ctx.line_to(cx + 22, 118)
    ctx.line_to(cx + 36, 150)
    ctx.line_to(cx - 36, 150)
    ctx.close_path()
    fill_stroke(ctx, vgrad(118, 150, mix(g["skirt"], (1, 1, 1), 0.2), g["skirt"]), OUTLINE, 2.5)
    for k in range(-2, 3):
        ctx.move_to(cx + k * 8, 121)
        ctx.line_to(cx + k * 12.5, 148)
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.set_line_width(1.5)
    ctx.stroke()
    # arms: angle from hanging straight down, measured outwards, (left, right) in degrees
    arms = {1: (20, 20), 2: (128, 128), 3: (25, 145), 4: (30, 105)}[pose]
    for side, ang in ((-1, arms[0]), (1, arms[1])):
        a = math.radians(ang)
        sx, sy = cx + side * 20, 90
        ex, ey = sx + side * 34 * math.sin(a), sy + 34 * math.cos(a)
        ctx.move_to(sx, sy)
        ctx.line_to(ex, ey)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(13)
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.stroke()
        ctx.move_to(sx, sy)
        ctx.line_to(ex, ey)
        ctx.set_source_rgb(*g["top"])
        ctx.set_line_width(9)
        ctx.stroke()
        circle(ctx, ex, ey, 6)
        fill_stroke(ctx, SKIN, OUTLINE, 2)
        if bomb and pose == 3 and side == 1:
            draw_bomb(ctx, ex + 4, ey - 14, 13, (0.18, 0.18, 0.22))
    # body (sailor top)
    ctx.move_to(cx - 20, 82)
    ctx.line_to(cx + 20, 82)
    ctx.line_to(cx + 25, 122)
    ctx.line_to(cx - 25, 122)
    ctx.close_path()
    fill_stroke(ctx, vgrad(82, 122, mix(g["top"], (1, 1, 1), 0.2), g["top"]), OUTLINE, 2.5)
    ctx.move_to(cx - 20, 82)
    ctx.line_to(cx, 100)
    ctx.line_to(cx + 20, 82)
    ctx.close_path()
    fill_stroke(ctx, g["collar"], OUTLINE, 2)
    star_path(ctx, cx, 102, 7, 3)
    fill_stroke(ctx, (1, 0.85, 0.2), OUTLINE, 1.2)
    # head
    circle(ctx, cx, 52, 34)
    fill_stroke(ctx, SKIN, OUTLINE, 2.5)
    # fringe
    ctx.move_to(cx - 36, 55)
    ctx.curve_to(cx - 38, 10, cx + 38, 10, cx + 36, 55)
    for k, px in enumerate((24, 12, 0, -12, -24)):
        ctx.line_to(cx + px, 38 + (k % 2) * 8)
    ctx.close_path()
    fill_stroke(ctx, vgrad(15, 55, g["hair"], g["hair_dark"]), OUTLINE, 2.5)
    if h == 1:
        for side in (-1, 1):
            circle(ctx, cx + side * 30, 32, 7)
            fill_stroke(ctx, (1, 0.85, 0.2), OUTLINE, 1.5)
    else:
        ctx.move_to(cx + 18, 22)
        ctx.line_to(cx + 40, 10)
        ctx.line_to(cx + 38, 34)
        ctx.close_path()
        ctx.move_to(cx + 18, 22)
        ctx.line_to(cx + 2, 6)
        ctx.line_to(cx + 8, 30)
        ctx.close_path()
        fill_stroke(ctx, (1, 1, 1), OUTLINE, 1.5)
    # face
    happy = pose == 2
    for side in (-1, 1):
        ex = cx + side * 13
        if happy:
            ctx.arc(ex, 60, 6, math.pi, 2 * math.pi)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(2.5)
            ctx.stroke()
        else:
            ellipse(ctx, ex, 60, 6, 8)
            fill_stroke(ctx, g["eye"], OUTLINE, 1.5)
            circle(ctx, ex - 2, 57, 2.2)
            fill_stroke(ctx, (1, 1, 1), None)
        ellipse(ctx, cx + side * 22, 70, 6, 3.5)
        fill_stroke(ctx, (1, 0.55, 0.6, 0.6), None)
    if pose in (2, 4):
        ellipse(ctx, cx, 74, 5, 4)
        fill_stroke(ctx, (0.85, 0.25, 0.3), OUTLINE, 1.5)
    else:
        ctx.arc(cx, 70, 5, 0.2, math.pi - 0.2)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
    ctx.restore()


def draw_girl_picture(ctx, w, h, recipe):
    _, hh, pose = recipe.split(":")
    draw_girl(ctx, int(hh), int(pose), min(w / 150, h / 190))


def draw_cutin(ctx, w, h, recipe):
    hh = int(recipe.split(":")[1])
    g = GIRLS[hh]
    # The banner stops centred at 0.47 or 0.48 of the screen width, so it is drawn wider than the
    # screen and its heroine and words sit on a 640-wide middle that lands on the screen's middle.
    inner = min(w, 640)
    left = (w - inner) / 2 + 16 if w > inner else 0
    ctx.move_to(0, h * 0.12)
    ctx.line_to(w, 0)
    ctx.line_to(w, h * 0.88)
    ctx.line_to(0, h)
    ctx.close_path()
    fill_stroke(ctx, vgrad(0, h, mix(g["hair"], (1, 1, 1), 0.3), g["hair_dark"]), OUTLINE, 5)
    ctx.save()
    ctx.move_to(0, h * 0.12)
    ctx.line_to(w, 0)
    ctx.line_to(w, h * 0.88)
    ctx.line_to(0, h)
    ctx.close_path()
    ctx.clip()
    for i in range(-8, 20):
        ctx.move_to(i * 50, 0)
        ctx.line_to(i * 50 + 24, 0)
        ctx.line_to(i * 50 - 96, h)
        ctx.line_to(i * 50 - 120, h)
        ctx.close_path()
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.fill()
    draw_girl(ctx, hh, 3 if hh == 1 else 2, 2.5, left - 90, -30)
    ctx.restore()
    name = "ビッグバン・ストライク！" if hh == 1 else "絶対領域！"
    text(ctx, name, left + inner * 0.69, h * 0.42, 56, vgrad(h * 0.3, h * 0.55, (1, 1, 0.7), (1, 0.6, 0.1)),
         OUTLINE, 8, max_w=inner * 0.5)
    text(ctx, g["name"] + "の必殺技", left + inner * 0.69, h * 0.66, 34, (1, 1, 1), OUTLINE, 6)


def draw_portrait(ctx, w, h, recipe):
    hh = int(recipe.split(":")[1])
    g = GIRLS[hh]
    rounded(ctx, 6, 6, w - 12, h - 12, 30)
    fill_stroke(ctx, vgrad(0, h, mix(g["hair"], (1, 1, 1), 0.6), mix(g["hair"], (1, 1, 1), 0.1)), OUTLINE, 5)
    ctx.save()
    rounded(ctx, 6, 6, w - 12, h - 12, 30)
    ctx.clip()
    for i in range(12):
        circle(ctx, 40 + (i * 71) % (w - 60), 60 + (i * 137) % (h - 160), 18)
        fill_stroke(ctx, (1, 1, 1, 0.35), None)
    draw_girl(ctx, hh, 2 if hh == 1 else 3, 1.9, w / 2 - 75 * 1.9, h * 0.12)
    ctx.restore()
    rounded(ctx, 30, h - 96, w - 60, 70, 26)
    fill_stroke(ctx, vgrad(h - 96, h - 26, (1, 1, 1), mix(g["hair"], (1, 1, 1), 0.5)), OUTLINE, 4)
    text(ctx, g["name"], w / 2, h - 61, 40, g["hair_dark"], (1, 1, 1), 6)


# Enemies

GRUNTS = {
    "01": ((0.95, 0.30, 0.30), "box"), "02": ((0.30, 0.55, 0.95), "dome"), "03": ((0.30, 0.80, 0.35), "round"),
    "04": ((0.65, 0.35, 0.90), "tall"), "05": ((1.00, 0.60, 0.15), "wide"),
    "31": ((0.20, 0.75, 0.75), "round"), "34": ((0.35, 0.30, 0.45), "bat"), "35": ((0.45, 0.28, 0.40), "bat"),
    "36": ((0.95, 0.85, 0.20), "pod"), "37": ((1.00, 0.50, 0.70), "pod"),
}


def robot_eyes(ctx, cx, cy, gap, r, col=(1, 0.95, 0.3), angry=False):
    for side in (-1, 1):
        circle(ctx, cx + side * gap, cy, r)
        fill_stroke(ctx, (1, 1, 1), OUTLINE, max(1.5, r * 0.25))
        circle(ctx, cx + side * gap, cy, r * 0.55)
        fill_stroke(ctx, col, None)
        if angry:
            ctx.move_to(cx + side * (gap + r * 1.2), cy - r * 1.5)
            ctx.line_to(cx + side * (gap - r * 0.9), cy - r * 0.7)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(max(2, r * 0.4))
            ctx.stroke()


def draw_grunt(ctx, w, h, col, shape):
    lw = max(2.0, w * 0.035)
    cx = w / 2
    body = rgrad(cx, h * 0.5, w * 0.6, mix(col, (1, 1, 1), 0.5), col, mix(col, (0, 0, 0), 0.45))
    if shape == "bat":
        for side in (-1, 1):
            ctx.move_to(cx, h * 0.45)
            ctx.curve_to(cx + side * w * 0.3, h * 0.1, cx + side * w * 0.5, h * 0.2, cx + side * w * 0.48, h * 0.55)
            ctx.curve_to(cx + side * w * 0.35, h * 0.45, cx + side * w * 0.3, h * 0.6, cx, h * 0.6)
            fill_stroke(ctx, mix(col, (0, 0, 0), 0.3), OUTLINE, lw)
        circle(ctx, cx, h * 0.52, w * 0.24)
        fill_stroke(ctx, body, OUTLINE, lw)
        for side in (-1, 1):
            ctx.move_to(cx + side * w * 0.08, h * 0.34)
            ctx.line_to(cx + side * w * 0.2, h * 0.2)
            ctx.line_to(cx + side * w * 0.22, h * 0.38)
            fill_stroke(ctx, col, OUTLINE, lw * 0.8)
        robot_eyes(ctx, cx, h * 0.5, w * 0.09, w * 0.06, (1, 0.3, 0.3))
        return
    # feet
    for side in (-1, 1):
        rounded(ctx, cx + side * w * 0.2 - w * 0.1, h * 0.8, w * 0.2, h * 0.14, w * 0.05)
        fill_stroke(ctx, mix(col, (0, 0, 0), 0.4), OUTLINE, lw)
    if shape == "box":
        rounded(ctx, w * 0.14, h * 0.22, w * 0.72, h * 0.62, w * 0.12)
    elif shape == "dome":
        ctx.move_to(w * 0.12, h * 0.84)
        ctx.line_to(w * 0.12, h * 0.5)
        ctx.arc(cx, h * 0.5, w * 0.38, math.pi, 2 * math.pi)
        ctx.line_to(w * 0.88, h * 0.84)
        ctx.close_path()
    elif shape in ("round", "pod"):
        circle(ctx, cx, h * 0.52, w * 0.38)
    elif shape == "tall":
        rounded(ctx, w * 0.22, h * 0.12, w * 0.56, h * 0.74, w * 0.2)
    else:
        rounded(ctx, w * 0.06, h * 0.3, w * 0.88, h * 0.52, w * 0.2)
    fill_stroke(ctx, body, OUTLINE, lw)
    # arms
    if shape != "pod":
        for side in (-1, 1):
            ctx.move_to(cx + side * w * 0.36, h * 0.55)
            ctx.line_to(cx + side * w * 0.47, h * 0.68)
            ctx.set_source_rgb(*OUTLINE)
            ctx.set_line_width(lw * 3)
            ctx.set_line_cap(cairo.LINE_CAP_ROUND)
            ctx.stroke()
            circle(ctx, cx + side * w * 0.47, h * 0.7, w * 0.06)
            fill_stroke(ctx, (0.75, 0.75, 0.8), OUTLINE, lw * 0.8)
    # antenna
    ctx.move_to(cx, h * 0.22 if shape != "tall" else h * 0.12)
    ctx.line_to(cx, h * 0.06)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(lw)
    ctx.stroke()
    circle(ctx, cx, h * 0.06, w * 0.05)
    fill_stroke(ctx, (1, 0.9, 0.2), OUTLINE, lw * 0.7)
    # visor with eyes
    ey = h * 0.45 if shape != "wide" else h * 0.5
    rounded(ctx, cx - w * 0.28, ey - h * 0.1, w * 0.56, h * 0.2, h * 0.08)
    fill_stroke(ctx, (0.15, 0.15, 0.22), OUTLINE, lw * 0.8)
    robot_eyes(ctx, cx, ey, w * 0.13, w * 0.07)
    ctx.rectangle(cx - w * 0.12, h * 0.66, w * 0.24, h * 0.06)
    fill_stroke(ctx, (0.9, 0.9, 0.95), OUTLINE, lw * 0.6)


def draw_boss(ctx, w, h, kind):
    lw = max(3.0, w * 0.02)
    cx, cy = w / 2, h / 2
    r = min(w, h) * 0.4

    def body(col, shape="round"):
        g = rgrad(cx, cy, r * 1.3, mix(col, (1, 1, 1), 0.5), col, mix(col, (0, 0, 0), 0.5))
        if shape == "round":
            circle(ctx, cx, cy + r * 0.08, r)
        else:
            rounded(ctx, cx - r, cy - r * 0.85, 2 * r, 1.85 * r, r * 0.35)
        fill_stroke(ctx, g, OUTLINE, lw)

    if kind == "71":  # masked rider
        for side in (-1, 1):
            ctx.move_to(cx + side * r * 0.2, cy - r * 0.8)
            ctx.line_to(cx + side * r * 0.9, cy - r * 1.18)
            ctx.line_to(cx + side * r * 0.6, cy - r * 0.6)
            fill_stroke(ctx, (0.9, 0.9, 0.95), OUTLINE, lw)
        body((0.15, 0.65, 0.35))
        for side in (-1, 1):
            ellipse(ctx, cx + side * r * 0.38, cy - r * 0.1, r * 0.3, r * 0.36)
            fill_stroke(ctx, rgrad(cx + side * r * 0.38, cy - r * 0.1, r * 0.36, (1, 0.5, 0.5), (0.8, 0, 0.1)),
                        OUTLINE, lw)
        rounded(ctx, cx - r * 0.35, cy + r * 0.4, r * 0.7, r * 0.28, r * 0.1)
        fill_stroke(ctx, (0.8, 0.8, 0.85), OUTLINE, lw)
        ctx.rectangle(cx - r * 1.05, cy + r * 0.75, r * 2.1, r * 0.2)
        fill_stroke(ctx, (0.9, 0.1, 0.15), OUTLINE, lw)
        circle(ctx, cx, cy + r * 0.85, r * 0.17)
        fill_stroke(ctx, (1, 0.85, 0.2), OUTLINE, lw * 0.8)
    elif kind == "72":  # samurai robot
        body((0.55, 0.18, 0.20), "box")
        ctx.move_to(cx, cy - r * 0.75)
        ctx.curve_to(cx - r * 0.8, cy - r * 1.0, cx - r * 1.1, cy - r * 1.2, cx - r * 1.0, cy - r * 1.25)
        ctx.curve_to(cx - r * 0.6, cy - r * 1.0, cx - r * 0.2, cy - r * 0.95, cx, cy - r * 0.95)
        ctx.curve_to(cx + r * 0.2, cy - r * 0.95, cx + r * 0.6, cy - r * 1.0, cx + r * 1.0, cy - r * 1.25)
        ctx.curve_to(cx + r * 1.1, cy - r * 1.2, cx + r * 0.8, cy - r * 1.0, cx, cy - r * 0.75)
        fill_stroke(ctx, (1, 0.85, 0.25), OUTLINE, lw)
        rounded(ctx, cx - r * 0.7, cy - r * 0.3, r * 1.4, r * 0.4, r * 0.15)
        fill_stroke(ctx, (0.1, 0.1, 0.15), OUTLINE, lw)
        robot_eyes(ctx, cx, cy - r * 0.1, r * 0.35, r * 0.13, (1, 0.3, 0.2), angry=True)
        for k in range(3):
            ctx.rectangle(cx - r * 0.8, cy + r * 0.3 + k * r * 0.18, r * 1.6, r * 0.12)
            fill_stroke(ctx, (0.35, 0.10, 0.12), OUTLINE, lw * 0.6)
    elif kind == "73":  # brainwashed shop manager
        body((0.95, 0.80, 0.60))
        ctx.move_to(cx - r * 0.9, cy - r * 0.55)
        ctx.curve_to(cx - r * 0.9, cy - r * 1.2, cx + r * 0.9, cy - r * 1.2, cx + r * 0.9, cy - r * 0.55)
        ctx.close_path()
        fill_stroke(ctx, (0.2, 0.55, 0.95), OUTLINE, lw)
        ctx.rectangle(cx - r * 1.1, cy - r * 0.6, r * 2.2, r * 0.16)
        fill_stroke(ctx, (0.15, 0.40, 0.80), OUTLINE, lw)
        for side in (-1, 1):
            ex = cx + side * r * 0.38
            for k in range(3):
                circle(ctx, ex, cy - r * 0.05, r * (0.28 - k * 0.09))
                ctx.set_source_rgb(*(OUTLINE if k % 2 == 0 else (0.9, 0.2, 0.6)))
                ctx.set_line_width(lw)
                ctx.stroke()
        ctx.move_to(cx - r * 0.6, cy + r * 0.35)
        ctx.line_to(cx + r * 0.6, cy + r * 0.35)
        ctx.line_to(cx + r * 0.7, cy + r * 1.05)
        ctx.line_to(cx - r * 0.7, cy + r * 1.05)
        ctx.close_path()
        fill_stroke(ctx, (0.2, 0.7, 0.35), OUTLINE, lw)
        text(ctx, "店長", cx, cy + r * 0.72, r * 0.3, (1, 1, 1), OUTLINE, lw)
    elif kind in ("74", "32"):  # bowling pins
        col = (0.97, 0.97, 0.97) if kind == "74" else (0.65, 0.65, 0.70)
        for k, (dx, sc) in enumerate(((-0.62, 0.7), (0.62, 0.7), (0, 1.0))):
            px = cx + dx * r
            s = r * sc
            ctx.move_to(px, cy - s * 1.05)
            ctx.curve_to(px + s * 0.35, cy - s * 1.05, px + s * 0.3, cy - s * 0.45, px + s * 0.18, cy - s * 0.3)
            ctx.curve_to(px + s * 0.6, cy + s * 0.1, px + s * 0.55, cy + s * 0.9, px + s * 0.3, cy + s * 1.05)
            ctx.line_to(px - s * 0.3, cy + s * 1.05)
            ctx.curve_to(px - s * 0.55, cy + s * 0.9, px - s * 0.6, cy + s * 0.1, px - s * 0.18, cy - s * 0.3)
            ctx.curve_to(px - s * 0.3, cy - s * 0.45, px - s * 0.35, cy - s * 1.05, px, cy - s * 1.05)
            fill_stroke(ctx, vgrad(cy - s, cy + s, (1, 1, 1), col, mix(col, (0, 0, 0), 0.3)), OUTLINE, lw)
            for b in (0, 1):
                ctx.rectangle(px - s * 0.26, cy - s * 0.38 + b * s * 0.14, s * 0.52, s * 0.07)
                fill_stroke(ctx, (0.9, 0.1, 0.15) if kind == "74" else (0.4, 0.4, 0.45), None)
            robot_eyes(ctx, px, cy - s * 0.72, s * 0.12, s * 0.09, (0.2, 0.2, 0.9))
    elif kind == "75":  # lion head
        for i in range(16):
            a = i * math.pi / 8
            circle(ctx, cx + r * 0.9 * math.cos(a), cy + r * 0.9 * math.sin(a), r * 0.32)
        fill_stroke(ctx, (0.85, 0.45, 0.10), OUTLINE, lw)
        body((1.0, 0.75, 0.25))
        robot_eyes(ctx, cx, cy - r * 0.15, r * 0.35, r * 0.15, (0.9, 0.2, 0.1), angry=True)
        ellipse(ctx, cx, cy + r * 0.25, r * 0.18, r * 0.12)
        fill_stroke(ctx, (0.45, 0.2, 0.1), OUTLINE, lw * 0.6)
        ctx.move_to(cx - r * 0.4, cy + r * 0.45)
        ctx.curve_to(cx - r * 0.2, cy + r * 0.7, cx + r * 0.2, cy + r * 0.7, cx + r * 0.4, cy + r * 0.45)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(lw)
        ctx.stroke()
        for side in (-1, 1):
            ctx.move_to(cx + side * r * 0.15, cy + r * 0.55)
            ctx.line_to(cx + side * r * 0.22, cy + r * 0.75)
            ctx.line_to(cx + side * r * 0.29, cy + r * 0.55)
            fill_stroke(ctx, (1, 1, 1), OUTLINE, lw * 0.5)
    elif kind == "76":  # happy bird
        for side in (-1, 1):
            ctx.move_to(cx + side * r * 0.6, cy)
            ctx.curve_to(cx + side * r * 1.3, cy - r * 0.6, cx + side * r * 1.3, cy + r * 0.2, cx + side * r * 0.7,
                         cy + r * 0.5)
            fill_stroke(ctx, (0.2, 0.7, 0.95), OUTLINE, lw)
        for k in range(3):
            circle(ctx, cx - r * 0.2 + k * r * 0.2, cy - r * 0.95, r * 0.18)
        fill_stroke(ctx, (0.95, 0.15, 0.2), OUTLINE, lw)
        body((1.0, 0.90, 0.30))
        robot_eyes(ctx, cx, cy - r * 0.2, r * 0.35, r * 0.15, (0.1, 0.1, 0.1))
        ctx.move_to(cx - r * 0.25, cy + r * 0.1)
        ctx.line_to(cx + r * 0.25, cy + r * 0.1)
        ctx.line_to(cx, cy + r * 0.45)
        ctx.close_path()
        fill_stroke(ctx, (1, 0.55, 0.1), OUTLINE, lw)
        for side in (-1, 1):
            ellipse(ctx, cx + side * r * 0.55, cy + r * 0.2, r * 0.14, r * 0.08)
            fill_stroke(ctx, (1, 0.5, 0.6, 0.8), None)
    elif kind in ("77", "33"):  # cat ninja bat
        angry = kind == "33"
        col = (0.30, 0.25, 0.40) if not angry else (0.70, 0.10, 0.15)
        for side in (-1, 1):
            ctx.move_to(cx + side * r * 0.5, cy - r * 0.2)
            ctx.curve_to(cx + side * r * 1.0, cy - r * 1.0, cx + side * r * 1.25, cy - r * 0.6, cx + side * r * 1.22,
                         cy + r * 0.3)
            ctx.curve_to(cx + side * r * 1.0, cy + r * 0.05, cx + side * r * 0.9, cy + r * 0.4, cx + side * r * 0.6,
                         cy + r * 0.3)
            fill_stroke(ctx, mix(col, (0, 0, 0), 0.35), OUTLINE, lw)
            ctx.move_to(cx + side * r * 0.25, cy - r * 0.6)
            ctx.line_to(cx + side * r * 0.7, cy - r * 1.15)
            ctx.line_to(cx + side * r * 0.8, cy - r * 0.45)
            fill_stroke(ctx, col, OUTLINE, lw)
        body(col)
        ctx.rectangle(cx - r * 0.95, cy - r * 0.35, r * 1.9, r * 0.42)
        fill_stroke(ctx, (0.1, 0.1, 0.12) if not angry else (0.25, 0.02, 0.05), OUTLINE, lw)
        robot_eyes(ctx, cx, cy - r * 0.14, r * 0.36, r * 0.13, (1, 0.2, 0.2) if angry else (0.4, 1, 0.4),
                   angry=angry)
        for side in (-1, 1):
            for k in (-1, 1):
                ctx.move_to(cx + side * r * 0.3, cy + r * 0.35 + k * r * 0.06)
                ctx.line_to(cx + side * r * 0.85, cy + r * 0.3 + k * r * 0.14)
        ctx.set_source_rgb(1, 1, 1)
        ctx.set_line_width(lw * 0.6)
        ctx.stroke()
        ctx.move_to(cx - r * 0.12, cy + r * 0.3)
        ctx.line_to(cx, cy + r * 0.42)
        ctx.line_to(cx + r * 0.12, cy + r * 0.3)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(lw)
        ctx.stroke()
    elif kind == "78":  # spaceship
        ellipse(ctx, cx, cy - h * 0.1, w * 0.22, h * 0.25)
        fill_stroke(ctx, rgrad(cx, cy - h * 0.1, w * 0.25, (0.8, 1, 1, 0.95), (0.3, 0.7, 0.9, 0.85)), OUTLINE, lw)
        robot_eyes(ctx, cx, cy - h * 0.12, w * 0.07, w * 0.04, (0.9, 0.2, 0.5))
        ellipse(ctx, cx, cy + h * 0.1, w * 0.48, h * 0.2)
        fill_stroke(ctx, vgrad(cy - h * 0.1, cy + h * 0.3, (0.95, 0.95, 1), (0.55, 0.55, 0.65)), OUTLINE, lw)
        for i in range(7):
            circle(ctx, cx - w * 0.36 + i * w * 0.12, cy + h * 0.12, w * 0.028)
            fill_stroke(ctx, [(1, 0.3, 0.3), (1, 0.9, 0.2), (0.3, 1, 0.5)][i % 3], OUTLINE, lw * 0.5)
        text(ctx, "ぐぅ", cx, cy + h * 0.27, h * 0.1, (1, 1, 1), OUTLINE, lw)
    elif kind == "79":  # war machine
        rounded(ctx, cx - r * 1.15, cy + r * 0.55, r * 2.3, r * 0.45, r * 0.2)
        fill_stroke(ctx, (0.25, 0.25, 0.28), OUTLINE, lw)
        for i in range(6):
            circle(ctx, cx - r * 0.95 + i * r * 0.38, cy + r * 0.78, r * 0.14)
            fill_stroke(ctx, (0.6, 0.6, 0.65), OUTLINE, lw * 0.6)
        body((0.55, 0.10, 0.45), "box")
        for side in (-1, 1):
            rounded(ctx, cx + side * r * 0.95 - r * 0.15, cy - r * 0.5, r * 0.3, r * 0.9, r * 0.1)
            fill_stroke(ctx, (0.35, 0.35, 0.4), OUTLINE, lw)
        ctx.move_to(cx - r * 0.5, cy - r * 0.85)
        for i in range(5):
            ctx.line_to(cx - r * 0.5 + (i + 0.5) * r * 0.2, cy - r * (1.25 if i % 2 == 0 else 1.0))
            ctx.line_to(cx - r * 0.5 + (i + 1) * r * 0.2, cy - r * 0.85)
        fill_stroke(ctx, (1, 0.85, 0.2), OUTLINE, lw)
        robot_eyes(ctx, cx, cy - r * 0.3, r * 0.35, r * 0.15, (1, 0.2, 0.2), angry=True)
        star_path(ctx, cx, cy + r * 0.2, r * 0.25, r * 0.1)
        fill_stroke(ctx, (1, 0.85, 0.2), OUTLINE, lw * 0.6)
    else:
        raise ValueError("unknown boss " + kind)


def draw_ufo(ctx, w, h):
    lw = 2.5
    ellipse(ctx, w / 2, h * 0.38, w * 0.2, h * 0.3)
    fill_stroke(ctx, rgrad(w / 2, h * 0.38, w * 0.22, (0.85, 1, 1, 0.95), (0.3, 0.8, 0.9, 0.9)), OUTLINE, lw)
    ellipse(ctx, w / 2, h * 0.62, w * 0.46, h * 0.22)
    fill_stroke(ctx, vgrad(h * 0.4, h * 0.85, (0.95, 0.95, 1), (0.5, 0.5, 0.6)), OUTLINE, lw)
    for i in range(5):
        circle(ctx, w * 0.2 + i * w * 0.15, h * 0.64, h * 0.06)
        fill_stroke(ctx, [(1, 0.3, 0.3), (1, 0.9, 0.2), (0.3, 1, 0.5)][i % 3], OUTLINE, 1.2)


def draw_robot(ctx, w, h, recipe):
    kind = recipe.split(":")[1]
    if kind == "ufo":
        draw_ufo(ctx, w, h)
    elif kind in GRUNTS:
        col, shape = GRUNTS[kind]
        draw_grunt(ctx, w, h, col, shape)
    else:
        draw_boss(ctx, w, h, kind)


# Bombs and blasts

BOMB_COLOURS = {"normal": (0.20, 0.20, 0.25), "gold": (0.95, 0.75, 0.15), "big": (0.85, 0.15, 0.15),
                "sweep": (0.20, 0.70, 0.30), "remote": (0.20, 0.45, 0.90), "fever": (1.00, 0.35, 0.70)}


def draw_bomb_picture(ctx, w, h, recipe):
    kind = recipe.split(":")[1]
    if kind == "energy":
        rounded(ctx, w * 0.12, h * 0.12, w * 0.76, h * 0.82, w * 0.18)
        fill_stroke(ctx, vgrad(0, h, (1, 0.75, 0.2), (0.9, 0.25, 0.05)), OUTLINE, 2.5)
        rounded(ctx, w * 0.22, h * 0.04, w * 0.56, h * 0.12, 3)
        fill_stroke(ctx, (0.8, 0.8, 0.85), OUTLINE, 2)
        star_path(ctx, w / 2, h * 0.52, w * 0.28, w * 0.12)
        fill_stroke(ctx, (1, 1, 0.5), OUTLINE, 1.5)
        rounded(ctx, w * 0.2, h * 0.18, w * 0.12, h * 0.6, 3)
        fill_stroke(ctx, (1, 1, 1, 0.45), None)
        return
    r = min(w, h) * 0.36
    x, y = w / 2, h * 0.58
    draw_bomb(ctx, x, y, r, BOMB_COLOURS[kind])
    mark = {"gold": "貫", "big": "大", "sweep": "掃", "remote": None, "normal": None, "fever": None}[kind]
    if mark:
        text(ctx, mark, x, y + r * 0.1, r * 0.9, (1, 1, 1), OUTLINE, 2.5)
    if kind == "remote":
        ctx.move_to(x - r * 0.5, y - r * 0.6)
        ctx.line_to(x - r * 0.95, y - r * 1.3)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
        circle(ctx, x - r * 0.95, y - r * 1.3, r * 0.15)
        fill_stroke(ctx, (1, 0.3, 0.3), OUTLINE, 1.5)
        circle(ctx, x, y + r * 0.1, r * 0.3)
        fill_stroke(ctx, (1, 0.3, 0.3), OUTLINE, 2)
    if kind == "fever":
        star_path(ctx, x, y + r * 0.05, r * 0.6, r * 0.25)
        fill_stroke(ctx, (1, 1, 0.6), OUTLINE, 2)


def burst_path(ctx, cx, cy, r_out, r_in, spikes, rnd):
    for i in range(spikes * 2):
        a = i * math.pi / spikes + rnd.uniform(-0.08, 0.08)
        r = (r_out if i % 2 == 0 else r_in) * rnd.uniform(0.85, 1.0)
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def draw_blast(ctx, w, h, recipe):
    _, size, n = recipe.split(":")
    n = int(n)
    rnd = seeded(recipe)
    cx, cy = w / 2, h / 2
    big = size == "big"
    frames = 4 if big else 3
    grow = [0.55, 0.85, 1.0, 0.95][n - 1]
    fade = 1.0 if n < frames else 0.7
    R = w / 2 * grow * 0.98
    if n == frames:
        for _ in range(9 if big else 6):
            a = rnd.uniform(0, 2 * math.pi)
            d = rnd.uniform(0.3, 0.6) * R
            circle(ctx, cx + d * math.cos(a), cy + d * math.sin(a), rnd.uniform(0.25, 0.4) * R)
            fill_stroke(ctx, (0.55, 0.50, 0.55, 0.55), None)
    burst_path(ctx, cx, cy, R, R * 0.62, 14 if big else 10, rnd)
    fill_stroke(ctx, rgrad(cx, cy, R, (1, 1, 0.85, fade), (1, 0.75, 0.15, fade), (0.95, 0.25, 0.05, fade * 0.9)),
                (0.6, 0.1, 0.0), 3 if big else 2.5)
    burst_path(ctx, cx, cy, R * 0.62, R * 0.4, 10 if big else 8, rnd)
    fill_stroke(ctx, (1, 0.95, 0.55, fade), None)
    circle(ctx, cx, cy, R * 0.28)
    fill_stroke(ctx, (1, 1, 1, 0.9 * fade), None)
    if big:
        circle(ctx, cx, cy, R * 0.9)
        ctx.set_source_rgba(1, 1, 1, 0.6 * fade)
        ctx.set_line_width(5)
        ctx.stroke()
    for _ in range(8 if big else 5):
        a = rnd.uniform(0, 2 * math.pi)
        d = R * rnd.uniform(0.75, 0.95)
        star_path(ctx, cx + d * math.cos(a), cy + d * math.sin(a), R * 0.1, R * 0.04, 4)
        fill_stroke(ctx, (1, 1, 0.7, fade), None)


# Battle furniture

def draw_line(ctx, w, h, recipe):
    ctx.rectangle(0, 0, w, h)
    fill_stroke(ctx, vgrad(0, h, (1, 0.9, 0.4), (0.8, 0.45, 0.1)), None)
    for x in range(0, w, 16):
        ctx.move_to(x, 0)
        ctx.line_to(x + 8, h)
    ctx.set_source_rgba(0.5, 0.25, 0.05, 0.8)
    ctx.set_line_width(2)
    ctx.stroke()


def draw_lifebase(ctx, w, h, recipe):
    # The battle centres this plate at 0.175 of the width while the treasures start at 0.05, so the
    # plate's left end lies off screen: it starts beyond the picture's left edge and only its right
    # end is rounded, just past the fifth treasure.
    rounded(ctx, -h, h * 0.25, w - 3 + h, h * 0.7, h * 0.3)
    fill_stroke(ctx, vgrad(h * 0.25, h, (0.95, 0.75, 0.50), (0.65, 0.40, 0.20)), OUTLINE, 3)
    rounded(ctx, -h, h * 0.3, w - 12 + h, h * 0.2, h * 0.1)
    fill_stroke(ctx, (1, 1, 1, 0.35), None)


def draw_treasure(ctx, w, h, recipe):
    kind = recipe.split(":")[1]
    if kind == "tonsoku":
        # a trotter standing on its two toes: plump leg above, cloven hoof below
        ctx.move_to(w * 0.3, h * 0.08)
        ctx.curve_to(w * 0.45, h * 0.0, w * 0.62, h * 0.02, w * 0.72, h * 0.1)
        ctx.curve_to(w * 0.82, h * 0.35, w * 0.8, h * 0.55, w * 0.78, h * 0.7)
        ctx.line_to(w * 0.22, h * 0.7)
        ctx.curve_to(w * 0.2, h * 0.5, w * 0.18, h * 0.3, w * 0.3, h * 0.08)
        fill_stroke(ctx, rgrad(w * 0.45, h * 0.35, w * 0.55, (1, 0.9, 0.8), (0.95, 0.65, 0.55), (0.75, 0.40, 0.32)),
                    OUTLINE, 2)
        for x0 in (0.2, 0.52):
            rounded(ctx, w * x0, h * 0.64, w * 0.28, h * 0.32, w * 0.12)
            fill_stroke(ctx, vgrad(h * 0.64, h * 0.96, (0.85, 0.55, 0.45), (0.55, 0.28, 0.22)), OUTLINE, 2)
        ctx.move_to(w * 0.3, h * 0.25)
        ctx.curve_to(w * 0.45, h * 0.3, w * 0.6, h * 0.28, w * 0.7, h * 0.22)
        ctx.set_source_rgba(0.6, 0.3, 0.25, 0.6)
        ctx.set_line_width(1.5)
        ctx.stroke()
        ellipse(ctx, w * 0.4, h * 0.16, w * 0.09, h * 0.05)
        fill_stroke(ctx, (1, 1, 1, 0.7), None)
    else:
        ctx.move_to(w * 0.05, h * 0.5)
        ctx.curve_to(w * 0.15, h * 0.05, w * 0.65, h * 0.05, w * 0.78, h * 0.4)
        ctx.line_to(w * 0.97, h * 0.15)
        ctx.line_to(w * 0.92, h * 0.5)
        ctx.line_to(w * 0.97, h * 0.85)
        ctx.line_to(w * 0.78, h * 0.6)
        ctx.curve_to(w * 0.65, h * 0.95, w * 0.15, h * 0.95, w * 0.05, h * 0.5)
        fill_stroke(ctx, rgrad(w * 0.4, h * 0.5, w * 0.5, (1, 0.85, 0.45), (0.90, 0.58, 0.20), (0.65, 0.35, 0.10)),
                    OUTLINE, 2)
        circle(ctx, w * 0.2, h * 0.42, w * 0.04)
        fill_stroke(ctx, OUTLINE, None)
        for k in range(3):
            ctx.arc(w * (0.38 + k * 0.12), h * 0.5, h * 0.12, -1.2, 1.2)
            ctx.new_sub_path()
        ctx.set_source_rgba(0.5, 0.25, 0.05, 0.7)
        ctx.set_line_width(1.5)
        ctx.stroke()


def draw_gauge(ctx, w, h, recipe):
    part = recipe.split(":")[1]
    if part == "track":
        rounded(ctx, 1, 1, w - 2, h - 2, h / 2 - 1)
        fill_stroke(ctx, vgrad(0, h, (1, 1, 0.6), (1, 0.65, 0.1), (0.95, 0.35, 0.05)), None)
        gloss(ctx, 1, 1, w - 2, h - 2, h / 2)
    else:
        rounded(ctx, 2, 2, w - 4, h - 4, h / 2 - 2)
        fill_stroke(ctx, vgrad(0, h, (0.15, 0.12, 0.25), (0.30, 0.25, 0.40)), (1, 1, 1), 2.5)


def draw_skillbtn(ctx, w, h, recipe):
    cx, cy, r = w / 2, h / 2, min(w, h) / 2 - 3
    star_path(ctx, cx, cy, r, r * 0.55, 12)
    fill_stroke(ctx, rgrad(cx, cy, r, (1, 1, 0.8), (1, 0.75, 0.1), (0.9, 0.35, 0.05)), OUTLINE, 2.5)
    text(ctx, "SKILL", cx, cy, r * 0.5, (1, 1, 1), (0.7, 0.15, 0.05), 3.5, max_w=r * 1.3)


def draw_finger(ctx, w, h, recipe):
    # a white glove pointing up, the fingertip at the top centre
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    rounded(ctx, w * 0.38, h * 0.04, w * 0.22, h * 0.5, w * 0.11)
    fill_stroke(ctx, (1, 1, 1), OUTLINE, 2.5)
    rounded(ctx, w * 0.18, h * 0.38, w * 0.66, h * 0.5, w * 0.2)
    fill_stroke(ctx, (1, 1, 1), OUTLINE, 2.5)
    for k in range(3):
        ctx.move_to(w * (0.6 + k * 0.0), h * (0.5 + k * 0.1))
        ctx.line_to(w * 0.8, h * (0.5 + k * 0.1))
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(1.5)
    ctx.stroke()
    rounded(ctx, w * 0.26, h * 0.84, w * 0.5, h * 0.12, 4)
    fill_stroke(ctx, (1, 0.5, 0.6), OUTLINE, 2)


def draw_balloon(ctx, w, h, recipe):
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    rounded(ctx, 18, 4, w - 22, h - 8, 26)
    ctx.move_to(22, h * 0.55)
    ctx.line_to(2, h * 0.8)
    ctx.line_to(30, h * 0.72)
    fill_stroke(ctx, (1, 1, 1, 0.95), OUTLINE, 3)


def draw_itemframe(ctx, w, h, recipe):
    rounded(ctx, 4, 4, w - 8, h - 8, 16)
    ctx.set_source_rgba(1, 0.9, 0.2, 0.35)
    ctx.set_line_width(8)
    ctx.stroke_preserve()
    ctx.set_source_rgb(1, 0.85, 0.1)
    ctx.set_line_width(4)
    ctx.stroke()
    for x, y in ((10, 10), (w - 10, 10), (10, h - 10), (w - 10, h - 10)):
        star_path(ctx, x, y, 9, 4)
        fill_stroke(ctx, (1, 1, 0.6), OUTLINE, 1.2)


def draw_panel(ctx, w, h, recipe):
    active = recipe.endswith("active")
    top, bottom = ((1, 0.97, 0.85), (0.95, 0.75, 0.45)) if active else ((0.75, 0.75, 0.78), (0.45, 0.45, 0.5))
    rounded(ctx, 3, 3, w - 6, h - 6, 14)
    fill_stroke(ctx, vgrad(0, h, top, bottom), OUTLINE, 3)
    rounded(ctx, 9, 9, w - 18, h - 18, 10)
    ctx.set_source_rgba(1, 1, 1, 0.5 if active else 0.2)
    ctx.set_line_width(2)
    ctx.stroke()
    if not active:
        rounded(ctx, 3, 3, w - 6, h - 6, 14)
        fill_stroke(ctx, (0.2, 0.2, 0.25, 0.25), None)


def draw_star(ctx, w, h, recipe):
    star_path(ctx, w / 2, h / 2 + 2, w / 2 - 3, w / 4.6)
    fill_stroke(ctx, rgrad(w / 2, h / 2, w / 2, (1, 1, 0.85), (1, 0.85, 0.2), (1, 0.5, 0.1)), (0.7, 0.3, 0.0), 2.5)
    star_path(ctx, w / 2, h / 2 + 2, w / 5, w / 11)
    fill_stroke(ctx, (1, 1, 1, 0.8), None)


def draw_countdown(ctx, w, h, recipe):
    n = recipe.split(":")[1]
    col = {"1": ((1, 0.6, 0.6), (0.9, 0.1, 0.2)), "2": ((1, 0.95, 0.6), (1, 0.55, 0.05)),
           "3": ((0.6, 0.9, 1), (0.1, 0.4, 0.9))}[n]
    text(ctx, n, w / 2, h / 2, h * 0.95, vgrad(0, h, *col), OUTLINE, h * 0.07, max_w=w - 10, max_h=h - 6)


def draw_heart(ctx, w, h, recipe):
    ctx.move_to(w / 2, h * 0.95)
    ctx.curve_to(w * 0.1, h * 0.62, w * -0.05, h * 0.25, w * 0.25, h * 0.1)
    ctx.curve_to(w * 0.4, h * 0.03, w * 0.5, h * 0.15, w / 2, h * 0.25)
    ctx.curve_to(w * 0.5, h * 0.15, w * 0.6, h * 0.03, w * 0.75, h * 0.1)
    ctx.curve_to(w * 1.05, h * 0.25, w * 0.9, h * 0.62, w / 2, h * 0.95)
    fill_stroke(ctx, rgrad(w / 2, h / 2, w * 0.6, (1, 0.7, 0.75), (0.95, 0.2, 0.35), (0.7, 0.05, 0.2)), OUTLINE, 2.2)
    ellipse(ctx, w * 0.3, h * 0.3, w * 0.1, h * 0.07)
    fill_stroke(ctx, (1, 1, 1, 0.8), None)


def draw_alpha(ctx, w, h, recipe):
    pass


# Frames, plates, headings, buttons

FRAME_STYLE = {"01": ("orange", True), "02": ("pink", True), "03": ("blue", True), "04": ("white", False),
               "none": ("purple", False)}


def draw_frame(ctx, w, h, recipe):
    style = recipe.split(":")[1]
    colour, header = FRAME_STYLE[style]
    light, dark = colours(colour)
    rounded(ctx, 6, 6, w - 12, h - 12, 36)
    fill_stroke(ctx, vgrad(0, h, mix(light, (1, 1, 1), 0.3), dark), OUTLINE, 6)
    rounded(ctx, 22, 22, w - 44, h - 44, 24)
    if style == "04":
        fill_stroke(ctx, vgrad(0, h, (1, 1, 0.96, 0.97), (1, 0.95, 0.88, 0.97)), mix(dark, OUTLINE, 0.3), 3)
        return
    fill_stroke(ctx, vgrad(0, h, (0.20, 0.15, 0.35, 0.92), (0.10, 0.08, 0.22, 0.95)), (1, 1, 1), 3)
    ctx.save()
    rounded(ctx, 22, 22, w - 44, h - 44, 24)
    ctx.clip()
    for i in range(0, int(w + h), 40):
        ctx.move_to(i, 22)
        ctx.line_to(i - h, h)
        ctx.set_source_rgba(1, 1, 1, 0.035)
        ctx.set_line_width(14)
        ctx.stroke()
    if header:
        ctx.rectangle(22, 22, w - 44, min(120, h * 0.12) if h > 700 else h * 0.22)
        ctx.set_source(vgrad(22, 22 + h * 0.2, (*light, 0.55), (*light, 0.0)))
        ctx.fill()
    ctx.restore()
    for x, y in ((22, 22), (w - 22, 22), (22, h - 22), (w - 22, h - 22)):
        star_path(ctx, x, y, 16, 7)
        fill_stroke(ctx, (1, 0.9, 0.3), OUTLINE, 2)


def draw_heading(ctx, w, h, recipe):
    parts = recipe.split(":")
    words, colour = parts[1], parts[2]
    small = len(parts) > 3 and parts[3] == "small"
    light, dark = colours(colour)
    if not small:
        ctx.move_to(4, h * 0.2)
        ctx.line_to(w - 4, h * 0.2)
        ctx.line_to(w - 24, h * 0.5)
        ctx.line_to(w - 4, h * 0.8)
        ctx.line_to(4, h * 0.8)
        ctx.line_to(24, h * 0.5)
        ctx.close_path()
        fill_stroke(ctx, (*dark, 0.85), OUTLINE, 2.5)
    edge = OUTLINE if small else mix(dark, OUTLINE, 0.6)
    text(ctx, words, w / 2, h / 2, h * 0.72, vgrad(0, h, (1, 1, 1), light), edge,
         max(2.5, h * 0.11), max_w=w * (0.82 if not small else 0.96), max_h=h * 0.96)


def draw_plate(ctx, w, h, recipe):
    parts = recipe.split(":")
    words, colour = parts[1], parts[2]
    icon = parts[3] if len(parts) > 3 else None
    light, dark = colours(colour)
    rounded(ctx, 3, 3, w - 6, h - 6, h / 2 - 3)
    fill_stroke(ctx, vgrad(0, h, light, dark), OUTLINE, 3)
    rounded(ctx, w * 0.5, 9, w * 0.5 - 10, h - 18, (h - 18) / 2)
    fill_stroke(ctx, (0.12, 0.08, 0.18, 0.75), None)
    gloss(ctx, 3, 3, w - 6, h - 6, h / 2)
    x = w * 0.25
    if icon == "soul":
        ctx.move_to(h * 0.6, h * 0.15)
        ctx.curve_to(h * 0.95, h * 0.45, h * 0.95, h * 0.85, h * 0.6, h * 0.85)
        ctx.curve_to(h * 0.25, h * 0.85, h * 0.25, h * 0.45, h * 0.6, h * 0.15)
        fill_stroke(ctx, rgrad(h * 0.6, h * 0.6, h * 0.4, (1, 1, 1), (1, 0.6, 0.9), (0.8, 0.2, 0.7)), OUTLINE, 2)
        x = w * 0.28
    elif icon and icon.startswith("bomb_"):
        kind = icon[5:]
        if kind == "energy":
            rounded(ctx, h * 0.4, h * 0.15, h * 0.45, h * 0.7, 5)
            fill_stroke(ctx, (1, 0.6, 0.1), OUTLINE, 2)
        else:
            draw_bomb(ctx, h * 0.62, h * 0.58, h * 0.28, BOMB_COLOURS[kind], spark=False)
        x = w * 0.27
    text(ctx, words, x, h / 2, h * 0.6, (1, 1, 1), mix(dark, OUTLINE, 0.5), 4, max_w=w * 0.4, max_h=h * 0.86)


def draw_button(ctx, w, h, recipe):
    parts = recipe.split(":")
    words, colour = parts[1], parts[2]
    light, dark = colours(colour)
    r = h / 2 - 3 if not (len(parts) > 3 and parts[3] == "round") else min(w, h) / 2.4
    ctx.save()
    ctx.translate(0, 3)
    rounded(ctx, 3, 3, w - 6, h - 9, r)
    fill_stroke(ctx, (0, 0, 0, 0.3), None)
    ctx.restore()
    rounded(ctx, 3, 2, w - 6, h - 8, r)
    fill_stroke(ctx, vgrad(0, h, light, dark), OUTLINE, 3)
    gloss(ctx, 3, 2, w - 6, h - 8, r)
    text(ctx, words, w / 2, h / 2 - 2, h * 0.42, (1, 1, 1), mix(dark, OUTLINE, 0.5), max(3, h * 0.08),
         max_w=w - h * 0.5, max_h=h * 0.7)


def draw_icon(ctx, kind, cx, cy, s):
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    white = (1, 1, 1)
    if kind == "pause":
        for dx in (-0.22, 0.22):
            rounded(ctx, cx + dx * s - s * 0.1, cy - s * 0.32, s * 0.2, s * 0.64, s * 0.06)
            fill_stroke(ctx, white, OUTLINE, 2)
    elif kind == "play":
        ctx.move_to(cx - s * 0.22, cy - s * 0.32)
        ctx.line_to(cx + s * 0.34, cy)
        ctx.line_to(cx - s * 0.22, cy + s * 0.32)
        ctx.close_path()
        fill_stroke(ctx, white, OUTLINE, 2)
    elif kind == "close":
        for a in (1, -1):
            ctx.move_to(cx - s * 0.26, cy - a * s * 0.26)
            ctx.line_to(cx + s * 0.26, cy + a * s * 0.26)
        ctx.set_source_rgb(*OUTLINE)
        ctx.set_line_width(s * 0.22)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*white)
        ctx.set_line_width(s * 0.13)
        ctx.stroke()
    elif kind in ("soundon", "soundoff"):
        ctx.move_to(cx - s * 0.34, cy - s * 0.12)
        ctx.line_to(cx - s * 0.18, cy - s * 0.12)
        ctx.line_to(cx + s * 0.04, cy - s * 0.32)
        ctx.line_to(cx + s * 0.04, cy + s * 0.32)
        ctx.line_to(cx - s * 0.18, cy + s * 0.12)
        ctx.line_to(cx - s * 0.34, cy + s * 0.12)
        ctx.close_path()
        fill_stroke(ctx, white, OUTLINE, 2)
        if kind == "soundon":
            for k in (1, 2):
                ctx.new_sub_path()
                ctx.arc(cx + s * 0.04, cy, s * 0.14 * k + s * 0.04, -0.9, 0.9)
            ctx.set_source_rgb(*white)
            ctx.set_line_width(s * 0.07)
            ctx.stroke()
        else:
            for a in (1, -1):
                ctx.move_to(cx + s * 0.14, cy - a * s * 0.14)
                ctx.line_to(cx + s * 0.38, cy + a * s * 0.14)
            ctx.set_source_rgb(0.9, 0.1, 0.1)
            ctx.set_line_width(s * 0.08)
            ctx.stroke()
    elif kind == "twitter":
        # a little bird: round body, wing, tail and beak, then the word
        bx, by, r = cx - s * 0.2, cy + s * 0.04, s * 0.13
        ctx.move_to(bx - r * 1.0, by - r * 0.1)
        ctx.line_to(bx - r * 1.7, by - r * 0.7)
        ctx.line_to(bx - r * 1.5, by + r * 0.1)
        ctx.close_path()
        circle(ctx, bx, by, r)
        circle(ctx, bx + r * 0.7, by - r * 0.75, r * 0.55)
        fill_stroke(ctx, white, None)
        ctx.move_to(bx + r * 1.15, by - r * 0.85)
        ctx.line_to(bx + r * 1.6, by - r * 0.7)
        ctx.line_to(bx + r * 1.15, by - r * 0.55)
        fill_stroke(ctx, (1, 0.75, 0.2), None)
        circle(ctx, bx + r * 0.85, by - r * 0.85, r * 0.12)
        fill_stroke(ctx, (0.1, 0.4, 0.7), None)
        ctx.move_to(bx - r * 0.5, by - r * 0.1)
        ctx.curve_to(bx - r * 0.1, by + r * 0.6, bx + r * 0.5, by + r * 0.3, bx + r * 0.5, by - r * 0.1)
        ctx.set_source_rgb(0.35, 0.7, 0.95)
        ctx.set_line_width(2)
        ctx.stroke()
        text(ctx, "ツイート", cx + s * 0.2, cy, s * 0.2, white, OUTLINE, 2.5, max_w=s * 0.5)
    elif kind == "line":
        ellipse(ctx, cx, cy - s * 0.04, s * 0.42, s * 0.26)
        ctx.move_to(cx - s * 0.1, cy + s * 0.18)
        ctx.line_to(cx - s * 0.2, cy + s * 0.34)
        ctx.line_to(cx + s * 0.06, cy + s * 0.2)
        fill_stroke(ctx, white, None)
        text(ctx, "LINE", cx, cy - s * 0.04, s * 0.22, (0.1, 0.65, 0.2), None, max_w=s * 0.7)


def draw_iconbtn(ctx, w, h, recipe):
    _, kind, colour = recipe.split(":")
    light, dark = colours(colour)
    if abs(w - h) < 4:
        circle(ctx, w / 2, h / 2, min(w, h) / 2 - 3)
        fill_stroke(ctx, rgrad(w / 2, h / 2, w / 2, mix(light, (1, 1, 1), 0.3), light, dark), OUTLINE, 3)
        ellipse(ctx, w / 2, h * 0.32, w * 0.28, h * 0.13)
        fill_stroke(ctx, (1, 1, 1, 0.35), None)
        draw_icon(ctx, kind, w / 2, h / 2, min(w, h) * 0.8)
    else:
        rounded(ctx, 3, 3, w - 6, h - 6, h * 0.3)
        fill_stroke(ctx, vgrad(0, h, light, dark), OUTLINE, 3)
        gloss(ctx, 3, 3, w - 6, h - 6, h * 0.3)
        draw_icon(ctx, kind, w / 2, h / 2, min(w, h * 1.5) * 0.9)


def draw_startbtn(ctx, w, h, recipe):
    r = h * 0.42
    draw_bomb(ctx, w / 2, h * 0.56, r, (0.90, 0.20, 0.30))
    text(ctx, "スタート", w / 2, h * 0.6, h * 0.22, vgrad(h * 0.5, h * 0.7, (1, 1, 0.7), (1, 0.7, 0.1)), OUTLINE, 6,
         max_w=w - 8)


def draw_soulpack(ctx, w, h, recipe):
    _, count, price = recipe.split(":")
    draw_button(ctx, w, h, "button: :pink")
    cx = h * 0.55
    ctx.move_to(cx, h * 0.14)
    ctx.curve_to(cx + h * 0.4, h * 0.45, cx + h * 0.4, h * 0.82, cx, h * 0.82)
    ctx.curve_to(cx - h * 0.4, h * 0.82, cx - h * 0.4, h * 0.45, cx, h * 0.14)
    fill_stroke(ctx, rgrad(cx, h * 0.6, h * 0.4, (1, 1, 1), (1, 0.6, 0.9), (0.8, 0.2, 0.7)), OUTLINE, 2.5)
    text(ctx, "少女魂 " + count, w * 0.45, h * 0.46, h * 0.34, (1, 1, 1), OUTLINE, 4, max_w=w * 0.42)
    rounded(ctx, w * 0.68, h * 0.2, w * 0.28, h * 0.52, h * 0.2)
    fill_stroke(ctx, (1, 1, 1, 0.9), OUTLINE, 2)
    text(ctx, price, w * 0.82, h * 0.46, h * 0.26, (0.8, 0.1, 0.4), None, max_w=w * 0.24)


def draw_fuse(ctx, w, h, recipe):
    kind = recipe.split(":")[1]
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    if kind in ("01", "02"):
        ctx.move_to(h / 2, h / 2)
        for x in range(0, int(w - h), 20):
            ctx.line_to(h / 2 + x, h / 2 + (h * 0.15 if (x // 20) % 2 else -h * 0.15))
        ctx.line_to(w - h, h / 2)
        pts = None
    elif kind == "top01":
        ctx.move_to(10, h * 0.2)
        ctx.curve_to(w * 0.3, h * 1.2, w * 0.6, -h * 0.2, w - 30, h * 0.6)
        pts = (w - 30, h * 0.6)
    else:
        ctx.move_to(10, h * 0.7)
        ctx.curve_to(w * 0.4, h * 0.1, w * 0.6, h * 1.0, w - 24, h * 0.35)
        pts = (w - 24, h * 0.35)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(max(6, h * 0.45) if kind in ("01", "02") else 9)
    ctx.stroke_preserve()
    ctx.set_source_rgb(0.85, 0.6, 0.3)
    ctx.set_line_width(max(3, h * 0.28) if kind in ("01", "02") else 5)
    ctx.stroke()
    sx, sy = pts if pts else (w - h * 0.9, h / 2)
    star_path(ctx, sx, sy, min(h * 0.5, 22) if pts is None else 20, 7 if pts else h * 0.2, 8)
    fill_stroke(ctx, (1, 0.85, 0.2), (1, 0.4, 0.1), 1.5)


def draw_copyright(ctx, w, h, recipe):
    text(ctx, "© Zelvoria Project", w / 2, h / 2, h * 0.7, (1, 1, 1), OUTLINE, 3, max_w=w - 8)


def draw_newbadge(ctx, w, h, recipe):
    rounded(ctx, 1.5, 1.5, w - 3, h - 3, h / 2 - 1.5)
    fill_stroke(ctx, vgrad(0, h, (1, 0.5, 0.5), (0.9, 0.05, 0.15)), OUTLINE, 1.5)
    text(ctx, "NEW", w / 2, h / 2, h * 0.7, (1, 1, 0.8), None, max_w=w - 6)


def card(ctx, w, h, top, bottom, radius=30):
    rounded(ctx, 4, 4, w - 8, h - 8, radius)
    fill_stroke(ctx, vgrad(0, h, top, bottom), OUTLINE, 6)
    ctx.save()
    rounded(ctx, 4, 4, w - 8, h - 8, radius)
    ctx.clip()


def caption(ctx, w, h, words, y):
    rounded(ctx, 24, y - 44, w - 48, 88, 20)
    fill_stroke(ctx, (1, 1, 1, 0.9), OUTLINE, 3)
    text(ctx, words, w / 2, y, 30, OUTLINE, None, max_w=w - 80, max_h=80)


def draw_story(ctx, w, h, recipe):
    n = int(recipe.split(":")[1])
    rnd = seeded(recipe)
    if n == 1:
        card(ctx, w, h, (0.85, 0.35, 0.30), (0.30, 0.10, 0.25))
        draw_skyline(ctx, w, h * 1.1, "town", (0.25, 0.15, 0.30), rnd)
        for i, k in enumerate(("01", "02", "03", "04", "05")):
            ctx.save()
            ctx.translate(40 + i * 100, 120 + (i % 2) * 90)
            draw_robot(ctx, 90, 90, "robot:" + k)
            ctx.restore()
        ctx.save()
        ctx.translate(w / 2 - 120, 260)
        draw_robot(ctx, 240, 240, "robot:79")
        ctx.restore()
        ctx.restore()
        caption(ctx, w, h, "ポルタン帝国のロボット軍団が\n町に攻めてきた！", h - 70)
    elif n == 2:
        card(ctx, w, h, (1.0, 0.90, 0.70), (0.95, 0.60, 0.40))
        for i in range(12):
            a = i * math.pi / 6
            ctx.move_to(w / 2, h * 0.42)
            ctx.line_to(w / 2 + 600 * math.cos(a), h * 0.42 + 600 * math.sin(a))
            ctx.line_to(w / 2 + 600 * math.cos(a + 0.2), h * 0.42 + 600 * math.sin(a + 0.2))
            fill_stroke(ctx, (1, 1, 1, 0.3), None)
        for i in range(5):
            ctx.save()
            ctx.translate(60 + i * 90, 160 + (i % 2) * 40)
            draw_treasure(ctx, 80, 80, "treasure:tonsoku")
            ctx.restore()
            ctx.save()
            ctx.translate(40 + i * 96, 330 + (i % 2) * 40)
            draw_treasure(ctx, 100, 72, "treasure:taiyaki")
            ctx.restore()
        ctx.restore()
        caption(ctx, w, h, "ねらいは大好きな\n豚足とたいやき！？", h - 70)
    else:
        card(ctx, w, h, (0.55, 0.80, 1.0), (0.95, 0.60, 0.85))
        for i in range(20):
            star_path(ctx, rnd.uniform(0, w), rnd.uniform(0, h * 0.8), 14, 6)
            fill_stroke(ctx, (1, 1, 1, 0.6), None)
        draw_girl(ctx, 1, 3, 2.2, 10, 70)
        draw_girl(ctx, 2, 4, 2.2, w - 10 - 150 * 2.2, 70)
        ctx.restore()
        caption(ctx, w, h, "爆発女子高生ピコとルル、\n出撃！", h - 70)


ILLUST = {
    1: ("girl", 1, 3, "ビッグバン・ストライク", ((1, 0.75, 0.5), (0.9, 0.3, 0.4))),
    2: ("girl", 2, 4, "絶対領域", ((0.6, 0.8, 1), (0.4, 0.3, 0.8))),
    3: ("girl", 1, 2, "ピコ", ((1, 0.85, 0.9), (1, 0.5, 0.7))),
    4: ("girl", 2, 2, "ルル", ((0.85, 0.9, 1), (0.5, 0.6, 1))),
    5: ("robot", "01", 0, "戦闘員1", None), 6: ("robot", "02", 0, "戦闘員2", None),
    7: ("robot", "03", 0, "戦闘員3", None), 8: ("robot", "04", 0, "戦闘員4", None),
    9: ("robot", "05", 0, "戦闘員5", None), 10: ("robot", "71", 0, "お面ライダー", None),
    11: ("robot", "72", 0, "きくちよ", None), 12: ("robot", "73", 0, "タルボ店長", None),
    13: ("robot", "74", 0, "ピンピン", None), 14: ("robot", "75", 0, "ライオンヘッド", None),
    15: ("robot", "76", 0, "ごきげん鳥", None), 16: ("robot", "77", 0, "にゃんじゃバット", None),
    17: ("robot", "78", 0, "宇宙船ぐぅ", None),
}


def draw_illust_into(ctx, w, h, n, title=True):
    what, a, b, name, cols = ILLUST[n]
    rnd = seeded("illust%d" % n)
    if cols is None:
        hue = GRUNTS.get(a, ((0.6, 0.5, 0.9), ""))[0] if a in GRUNTS else (0.9, 0.6, 0.3)
        cols = (mix(hue, (1, 1, 1), 0.7), mix(hue, (0, 0, 0), 0.2))
    card(ctx, w, h, cols[0], cols[1], radius=max(8, w * 0.05))
    for i in range(16):
        a2 = i * math.pi / 8
        ctx.move_to(w / 2, h * 0.45)
        ctx.line_to(w / 2 + 2 * h * math.cos(a2), h * 0.45 + 2 * h * math.sin(a2))
        ctx.line_to(w / 2 + 2 * h * math.cos(a2 + 0.18), h * 0.45 + 2 * h * math.sin(a2 + 0.18))
        fill_stroke(ctx, (1, 1, 1, 0.22), None)
    for _ in range(10):
        star_path(ctx, rnd.uniform(0, w), rnd.uniform(0, h), w * 0.03, w * 0.012)
        fill_stroke(ctx, (1, 1, 1, 0.7), None)
    if what == "girl":
        s = min(w / 150, h / 190) * 0.9
        draw_girl(ctx, a, b, s, w / 2 - 75 * s, h * 0.5 - 95 * s - h * 0.03)
    else:
        s = min(w, h) * 0.8
        ctx.save()
        ctx.translate(w / 2 - s / 2, h * 0.45 - s / 2)
        draw_robot(ctx, s, s, "robot:" + a)
        ctx.restore()
    ctx.restore()
    if title:
        rounded(ctx, w * 0.1, h * 0.84, w * 0.8, h * 0.1, h * 0.04)
        fill_stroke(ctx, (1, 1, 1, 0.9), OUTLINE, 3)
        text(ctx, name, w / 2, h * 0.89, h * 0.05, OUTLINE, None, max_w=w * 0.74)


def draw_illust(ctx, w, h, recipe):
    draw_illust_into(ctx, w, h, int(recipe.split(":")[1]))


def draw_thumb(ctx, w, h, recipe):
    _, n, state = recipe.split(":")
    if state == "on":
        draw_illust_into(ctx, w, h, int(n), title=False)
        text(ctx, n, w * 0.82, h * 0.85, h * 0.2, (1, 1, 1), OUTLINE, 3)
        return
    card(ctx, w, h, (0.65, 0.65, 0.72), (0.35, 0.35, 0.42), radius=12)
    ctx.restore()
    rounded(ctx, w * 0.32, h * 0.42, w * 0.36, h * 0.32, 6)
    fill_stroke(ctx, (0.95, 0.8, 0.3), OUTLINE, 2.5)
    ctx.new_sub_path()
    ctx.arc(w / 2, h * 0.42, w * 0.12, math.pi, 2 * math.pi)
    ctx.set_source_rgb(*OUTLINE)
    ctx.set_line_width(5)
    ctx.stroke()
    text(ctx, "?", w / 2, h * 0.22, h * 0.2, (1, 1, 1), OUTLINE, 3)
    text(ctx, n, w * 0.82, h * 0.85, h * 0.2, (1, 1, 1), OUTLINE, 3)


VOICE_SET_COLOURS = ["pink", "orange", "cyan", "green", "purple"]


def draw_voicetitle(ctx, w, h, recipe):
    i = int(recipe.split(":")[1])
    draw_button(ctx, w, h, "button: :" + VOICE_SET_COLOURS[i - 1])
    text(ctx, "ボイスセット %d" % i, w / 2, h / 2 - 2, h * 0.42, (1, 1, 1), OUTLINE, 4, max_w=w - 60)
    for k in range(i):
        star_path(ctx, 40 + k * 16, h / 2 - 2, 9, 4)
        fill_stroke(ctx, (1, 0.95, 0.4), OUTLINE, 1.2)


def draw_voicebtn(ctx, w, h, recipe):
    _, c, a, state = recipe.split(":")
    g = GIRLS[int(c) + 1]
    if state == "on":
        draw_button(ctx, w, h, "button: :" + ("pink" if c == "0" else "blue"))
        text(ctx, "♪ %sのボイス %s" % (g["name"], a), w / 2, h / 2 - 2, h * 0.36, (1, 1, 1), OUTLINE, 4,
             max_w=w - 40)
    else:
        draw_button(ctx, w, h, "button: :grey")
        text(ctx, "？？？  %s" % a, w / 2, h / 2 - 2, h * 0.38, (0.95, 0.95, 0.95), OUTLINE, 4, max_w=w - 40)


def draw_trackbtn(ctx, w, h, recipe):
    _, title, state = recipe.split(":")
    if state == "on":
        draw_button(ctx, w, h, "button: :sky")
        text(ctx, "♪ " + title, w / 2, h / 2 - 2, h * 0.4, (1, 1, 1), OUTLINE, 4, max_w=w - 50)
    else:
        draw_button(ctx, w, h, "button: :grey")
        text(ctx, "？？？", w / 2, h / 2 - 2, h * 0.4, (0.95, 0.95, 0.95), OUTLINE, 4)


COMIC_LINES = [
    ["今日も平和だね、ルル", "豚足があれば\nそれでいいよね", "あっ！ロボットが！", "ドカーン！\nやっつけた！"],
    ["たいやき、半分こしよ", "しっぽはあげない", "ボスが来たよ！", "ふたりなら\n負けない！"],
    ["爆風で連鎖だー！", "３コンボ…５コンボ…", "まだまだいけるっ！", "ぜんぶまとめて\n吹き飛べ！"],
    ["ルル、スコアどう？", "ひみつ。", "ピコより上だよ", "くやしー！\nもう一回！"],
    ["ポルタン帝国の\n秘密兵器…！", "負けないんだから！", "ビッグバン・\nストライク！", "絶対領域！\nおしまい！"],
]


def draw_comic(ctx, w, h, recipe):
    n = int(recipe.split(":")[1])
    rnd = seeded(recipe)
    ctx.rectangle(0, 0, w, h)
    fill_stroke(ctx, (1, 1, 1), None)
    ph = h / 4
    for p in range(4):
        y = p * ph
        hue = [(1, 0.85, 0.9), (0.85, 0.92, 1), (1, 0.95, 0.8), (0.88, 1, 0.88)][(p + n) % 4]
        rounded(ctx, 16, y + 16, w - 32, ph - 32, 10)
        fill_stroke(ctx, vgrad(y, y + ph, (1, 1, 1), hue), OUTLINE, 5)
        ctx.save()
        rounded(ctx, 16, y + 16, w - 32, ph - 32, 10)
        ctx.clip()
        for k in range(14):
            a = k * math.pi / 7
            ctx.move_to(w / 2, y + ph / 2)
            ctx.line_to(w / 2 + 900 * math.cos(a), y + ph / 2 + 900 * math.sin(a))
            ctx.line_to(w / 2 + 900 * math.cos(a + 0.1), y + ph / 2 + 900 * math.sin(a + 0.1))
            fill_stroke(ctx, (1, 1, 1, 0.35), None)
        speaker = (p + n) % 2 + 1
        draw_girl(ctx, speaker, [1, 2, 3, 4][(p + n) % 4], 2.4, 40 if speaker == 1 else w - 40 - 360, y + 120)
        if p == 2:
            ctx.save()
            ctx.translate(w - 260 if speaker == 1 else 40, y + 90)
            draw_robot(ctx, 220, 220, "robot:" + ["71", "72", "73", "75", "79"][n - 1])
            ctx.restore()
        if p == 3:
            ctx.save()
            ctx.translate(w * 0.55 if speaker == 1 else w * 0.1, y + 220)
            draw_blast(ctx, 220, 220, "blast:big:2")
            ctx.restore()
        ctx.restore()
        bx = w * 0.62 if speaker == 1 else w * 0.38
        ellipse(ctx, bx, y + 110, 190, 70)
        fill_stroke(ctx, (1, 1, 1), OUTLINE, 3)
        text(ctx, COMIC_LINES[n - 1][p], bx, y + 110, 32, OUTLINE, None, max_w=320, max_h=110)
    text(ctx, "%d" % n, w - 50, h - 50, 34, (1, 1, 1), OUTLINE, 6)


RECIPES = {
    "bg": draw_bg, "girl": draw_girl_picture, "cutin": draw_cutin, "portrait": draw_portrait, "robot": draw_robot,
    "bomb": draw_bomb_picture, "blast": draw_blast, "alpha": draw_alpha, "line": draw_line, "lifebase": draw_lifebase,
    "treasure": draw_treasure, "gauge": draw_gauge, "skillbtn": draw_skillbtn, "finger": draw_finger,
    "balloon": draw_balloon, "itemframe": draw_itemframe, "panel": draw_panel, "star": draw_star,
    "countdown": draw_countdown, "heart": draw_heart, "frame": draw_frame, "heading": draw_heading,
    "plate": draw_plate, "button": draw_button, "iconbtn": draw_iconbtn, "startbtn": draw_startbtn,
    "soulpack": draw_soulpack, "fuse": draw_fuse, "copyright": draw_copyright, "newbadge": draw_newbadge,
    "story": draw_story, "illust": draw_illust, "thumb": draw_thumb, "voicetitle": draw_voicetitle,
    "voicebtn": draw_voicebtn, "trackbtn": draw_trackbtn, "comic": draw_comic,
}


def render(recipe, w, h):
    """Returns an ARGB32 surface of w × h with the recipe's picture."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    kind = recipe.split(":")[0]
    if kind not in RECIPES:
        raise ValueError("unknown recipe " + recipe)
    RECIPES[kind](ctx, w, h, recipe)
    surface.flush()
    return surface


def glyph_sheet(chars, cell_w, cell_h, colour):
    """Glyphs side by side on one row: returns the surface and each glyph's (x, width)."""
    light, dark = colours(colour)
    widths = [cell_w if c.isdigit() else max(4, int(cell_w * 0.6)) for c in chars]
    pad = 2
    total = sum(widths) + pad * (len(chars) + 1)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, total, cell_h + 2 * pad)
    ctx = cairo.Context(surface)
    x = pad
    places = []
    for c, gw in zip(chars, widths):
        if c != " ":
            text(ctx, c, x + gw / 2, pad + cell_h / 2, cell_h * 0.95,
                 vgrad(pad, pad + cell_h, mix(light, (1, 1, 1), 0.4), light, dark), OUTLINE, max(2, cell_h * 0.12),
                 max_w=gw, max_h=cell_h, font="DejaVu Sans")
        places.append((x, gw))
        x += gw + pad
    surface.flush()
    return surface, places, pad
