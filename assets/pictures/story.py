"""The splash story's three pictures."""

from pictures.common import *  # noqa: F401,F403
from pictures.backgrounds import draw_skyline
from pictures.battle import draw_treasure
from pictures.enemies import draw_robot
from pictures.heroines import draw_girl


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


RECIPES = {
    "story": draw_story,
}
