"""Backgrounds of the battle stages, the title, character select, the story and the gallery."""

from pictures.common import *  # noqa: F401,F403
from pictures.heroines import draw_bomb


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
        # The logo sits low enough to stay whole on a 960-high window, where the title lowers
        # this picture so that its top 112 pixels fall off the screen.
        rounded(ctx, 40, 122, w - 80, 130, 40)
        fill_stroke(ctx, (1, 1, 1, 0.35), None)
        grad = vgrad(135, 220, (1, 1, 0.6), (1, 0.55, 0.1))
        text(ctx, "ゼルボリア", w / 2, 176, 80, grad, (0.45, 0.05, 0.25), 10, max_w=w - 100)
        text(ctx, "ZELVORIA", w / 2, 232, 28, (1, 1, 1), (0.45, 0.05, 0.25), 5)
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


RECIPES = {
    "bg": draw_bg,
}
