"""Dialog frames, headings, plates, buttons, icons, soul packs, fuses and badges shared by every screen."""

from pictures.common import *  # noqa: F401,F403
from pictures.battle import BOMB_COLOURS
from pictures.heroines import draw_bomb


FRAME_STYLE = {"01": ("orange", True), "02": ("pink", True), "03": ("blue", True), "04": ("white", False),
               "none": ("purple", False)}


def draw_frame(ctx, w, h, recipe):
    style = recipe.split(":")[1]
    colour, header = FRAME_STYLE[style]
    light, dark = colours(colour)
    rounded(ctx, 6, 6, w - 12, h - 12, 36)
    fill_stroke(ctx, vgrad(0, h, mix(light, (1, 1, 1), 0.3), dark), OUTLINE, 6)
    rounded(ctx, 22, 22, w - 44, h - 44, 24)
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


# The widest words of the soul packs: every pack's words take the size these fit at, so the five
# buttons read as one set instead of shrinking each to its own text.
SOUL_PACK_WIDEST = ("×500", "6000円")


def draw_soulpack(ctx, w, h, recipe):
    _, count, price = recipe.split(":")
    words = fit_size(ctx, "少女魂 " + SOUL_PACK_WIDEST[0], h * 0.34, max_w=w * 0.42)
    cost = fit_size(ctx, SOUL_PACK_WIDEST[1], h * 0.26, max_w=w * 0.24)
    draw_button(ctx, w, h, "button: :pink")
    cx = h * 0.55
    ctx.move_to(cx, h * 0.14)
    ctx.curve_to(cx + h * 0.4, h * 0.45, cx + h * 0.4, h * 0.82, cx, h * 0.82)
    ctx.curve_to(cx - h * 0.4, h * 0.82, cx - h * 0.4, h * 0.45, cx, h * 0.14)
    fill_stroke(ctx, rgrad(cx, h * 0.6, h * 0.4, (1, 1, 1), (1, 0.6, 0.9), (0.8, 0.2, 0.7)), OUTLINE, 2.5)
    text(ctx, "少女魂 " + count, w * 0.45, h * 0.46, words, (1, 1, 1), OUTLINE, 4, max_w=w * 0.42)
    rounded(ctx, w * 0.68, h * 0.2, w * 0.28, h * 0.52, h * 0.2)
    fill_stroke(ctx, (1, 1, 1, 0.9), OUTLINE, 2)
    text(ctx, price, w * 0.82, h * 0.46, cost, (0.8, 0.1, 0.4), None, max_w=w * 0.24)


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


RECIPES = {
    "frame": draw_frame,
    "heading": draw_heading,
    "plate": draw_plate,
    "button": draw_button,
    "iconbtn": draw_iconbtn,
    "startbtn": draw_startbtn,
    "soulpack": draw_soulpack,
    "fuse": draw_fuse,
    "copyright": draw_copyright,
    "newbadge": draw_newbadge,
}
