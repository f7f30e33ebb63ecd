"""The two heroines: battle poses, skill cut-ins, character select portraits, and the bomb they hold."""

from pictures.common import *  # noqa: F401,F403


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
    # "girl:H:POSE" or "girl:H:POSE:empty-handed": in the battle the bomb in her hand is a sprite
    # of its own, of the selected kind, so the ready pose must not paint a normal bomb there.
    parts = recipe.split(":")
    hh, pose = parts[1], parts[2]
    draw_girl(ctx, int(hh), int(pose), min(w / 150, h / 190), bomb=parts[3:] != ["empty-handed"])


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


RECIPES = {
    "girl": draw_girl_picture,
    "cutin": draw_cutin,
    "portrait": draw_portrait,
}
