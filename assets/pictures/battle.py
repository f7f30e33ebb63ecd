"""Bombs, blasts and the battle's furniture: band, treasures, gauge, balloon, tray, stars, numerals, hearts."""

from pictures.common import *  # noqa: F401,F403
from pictures.heroines import draw_bomb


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


RECIPES = {
    "bomb": draw_bomb_picture,
    "blast": draw_blast,
    "alpha": draw_alpha,
    "line": draw_line,
    "lifebase": draw_lifebase,
    "treasure": draw_treasure,
    "gauge": draw_gauge,
    "skillbtn": draw_skillbtn,
    "finger": draw_finger,
    "balloon": draw_balloon,
    "itemframe": draw_itemframe,
    "panel": draw_panel,
    "star": draw_star,
    "countdown": draw_countdown,
    "heart": draw_heart,
}
