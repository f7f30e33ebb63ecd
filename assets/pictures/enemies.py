"""The robots: the grunts, the bosses and the UFO."""

from pictures.common import *  # noqa: F401,F403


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


RECIPES = {
    "robot": draw_robot,
}
