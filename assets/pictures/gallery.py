"""The gallery's illustrations, thumbnails, voice-set titles and buttons, music buttons and comics."""

from pictures.common import *  # noqa: F401,F403
from pictures.battle import draw_blast
from pictures.enemies import GRUNTS, draw_robot
from pictures.heroines import GIRLS, draw_girl
from pictures.story import card
from pictures.ui import draw_button


ILLUST = {
    1: ("girl", 1, 3, "ビッグバン・ストライク", ((1, 0.75, 0.5), (0.9, 0.3, 0.4))),
    2: ("girl", 2, 4, "絶対領域", ((0.6, 0.8, 1), (0.4, 0.3, 0.8))),
    3: ("girl", 1, 2, "ピコ", ((1, 0.85, 0.9), (1, 0.5, 0.7))),
    4: ("girl", 2, 2, "ルル", ((0.85, 0.9, 1), (0.5, 0.6, 1))),
    5: ("robot", "01", 0, "戦闘員1", None), 6: ("robot", "02", 0, "戦闘員2", None),
    7: ("robot", "03", 0, "戦闘員3", None), 8: ("robot", "04", 0, "戦闘員4", None),
    9: ("robot", "05", 0, "戦闘員5", None),
    # each boss on a sky of its own, so no two cards look alike even as thumbnails
    10: ("robot", "71", 0, "お面ライダー", ((0.75, 0.95, 0.75), (0.2, 0.55, 0.3))),
    11: ("robot", "72", 0, "きくちよ", ((1, 0.85, 0.7), (0.7, 0.25, 0.2))),
    12: ("robot", "73", 0, "タルボ店長", ((0.8, 0.9, 1), (0.3, 0.45, 0.8))),
    13: ("robot", "74", 0, "ピンピン", ((0.95, 0.95, 0.85), (0.55, 0.55, 0.6))),
    14: ("robot", "75", 0, "ライオンヘッド", ((1, 0.95, 0.6), (0.85, 0.5, 0.1))),
    15: ("robot", "76", 0, "ごきげん鳥", ((0.85, 1, 1), (0.3, 0.7, 0.8))),
    16: ("robot", "77", 0, "にゃんじゃバット", ((0.85, 0.8, 0.95), (0.25, 0.15, 0.4))),
    17: ("robot", "78", 0, "宇宙船ぐぅ", ((0.45, 0.45, 0.75), (0.05, 0.05, 0.2))),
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
    if n == 1:
        # her skill: a big blast behind her
        ctx.save()
        bs = min(w, h) * 0.95
        ctx.translate(w / 2 - bs / 2, h * 0.42 - bs / 2)
        draw_blast(ctx, bs, bs, "blast:big:3")
        ctx.restore()
    elif n == 2:
        # her skill: the rings of the barrier round her
        for k in range(4):
            circle(ctx, w / 2, h * 0.47, min(w, h) * (0.22 + 0.09 * k))
            ctx.set_source_rgba(0.7, 0.95, 1, 0.8 - 0.15 * k)
            ctx.set_line_width(max(2, w * 0.012))
            ctx.stroke()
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
        # left of centre: the screen pins a "new" badge over the right end
        text(ctx, "♪ %sのボイス %s" % (g["name"], a), w * 0.4, h / 2 - 2, h * 0.34, (1, 1, 1), OUTLINE, 4,
             max_w=w * 0.62)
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


# Each comic: its title and four panels, each (speaker 1 or 2, pose 1..4, line, what stands opposite
# the speaker: "robot:NN", "blast" or None). Set 4's comic starts with the second heroine, as its
# voices do.
COMICS = {
    1: ("平和な一日", [
        (1, 3, "今日も平和だね、ルル", None),
        (2, 2, "豚足があれば\nそれでいいの？", None),
        (1, 4, "あっ！ロボットが！", "robot:71"),
        (2, 3, "ドカーン！\nやっつけた！", "blast"),
    ]),
    2: ("たいやき半分こ", [
        (2, 1, "たいやき、半分こしよ", None),
        (1, 2, "しっぽの方\nちょうだい！", None),
        (2, 4, "ボスが来たよ！", "robot:72"),
        (1, 3, "ふたりなら\n負けない！", "blast"),
    ]),
    3: ("爆風で連鎖", [
        (1, 4, "爆風で連鎖だー！", "blast"),
        (2, 2, "３コンボ…\n５コンボ…", None),
        (1, 3, "まだまだいけるっ！", "robot:73"),
        (2, 4, "ぜんぶまとめて\n吹き飛べ！", "blast"),
    ]),
    4: ("スコア勝負", [
        (2, 3, "ピコ、スコアどう？", None),
        (1, 1, "ひみつ！", None),
        (2, 2, "わたしの方が\n上だよ", "robot:75"),
        (1, 4, "くやしー！\nもう一回！", "blast"),
    ]),
    5: ("最後の戦い", [
        (1, 2, "ポルタン帝国の\n秘密兵器…！", "robot:79"),
        (2, 4, "負けないんだから！", None),
        (1, 3, "ビッグバン・\nストライク！", "robot:78"),
        (2, 3, "絶対領域！\nおしまい！", "blast"),
    ]),
}
PANEL_HUES = [(1, 0.85, 0.9), (0.85, 0.92, 1), (1, 0.95, 0.8), (0.88, 1, 0.88), (0.93, 0.88, 1)]


def draw_comic(ctx, w, h, recipe):
    n = int(recipe.split(":")[1])
    title, panels = COMICS[n]
    ctx.rectangle(0, 0, w, h)
    fill_stroke(ctx, (1, 1, 1), None)
    ph = h / 4
    for p, (speaker, pose, line, other) in enumerate(panels):
        y = p * ph
        hue = PANEL_HUES[(p + n) % len(PANEL_HUES)]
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
        left = speaker == 1
        # The speaker on her side, what she faces on the other.
        if other is not None:
            ox = w - 300 if left else 40
            if other == "blast":
                ctx.save()
                ctx.translate(ox, y + 230)
                draw_blast(ctx, 260, 260, "blast:big:2")
                ctx.restore()
            else:
                ctx.save()
                ctx.translate(ox, y + 250)
                draw_robot(ctx, 260, 260, other)
                ctx.restore()
        draw_girl(ctx, speaker, pose, 2.3, 30 if left else w - 30 - 345, y + 170)
        ctx.restore()
        bx = w * 0.6 if left else w * 0.4
        ellipse(ctx, bx, y + 105, 200, 66)
        fill_stroke(ctx, (1, 1, 1), OUTLINE, 3)
        # the balloon's tail points down at the speaker
        tx = bx - 90 if left else bx + 90
        ctx.move_to(tx - 16, y + 160)
        ctx.line_to(tx + (-40 if left else 40), y + 205)
        ctx.line_to(tx + 16, y + 162)
        fill_stroke(ctx, (1, 1, 1), None)
        text(ctx, line, bx, y + 105, 32, OUTLINE, None, max_w=340, max_h=110)
    # the title at the foot of the first panel, on the side away from its speaker
    tx = w - 290 if panels[0][0] == 1 else 40
    rounded(ctx, tx, ph - 86, 250, 52, 14)
    fill_stroke(ctx, (1, 0.95, 0.5), OUTLINE, 3)
    text(ctx, "%d. %s" % (n, title), tx + 125, ph - 60, 28, OUTLINE, None, max_w=230)
    text(ctx, "%d" % n, w - 50, h - 50, 34, (1, 1, 1), OUTLINE, 6)


RECIPES = {
    "illust": draw_illust,
    "thumb": draw_thumb,
    "voicetitle": draw_voicetitle,
    "voicebtn": draw_voicebtn,
    "trackbtn": draw_trackbtn,
    "comic": draw_comic,
}
