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
    "illust": draw_illust,
    "thumb": draw_thumb,
    "voicetitle": draw_voicetitle,
    "voicebtn": draw_voicebtn,
    "trackbtn": draw_trackbtn,
    "comic": draw_comic,
}
