"""Plays both shops with the mouse in the real desktop window, from the title, as a player would:
the game menu, the shop menu, the soul shop (a pack bought through the desktop's store box), the
item exchange (souls for item bombs), then back to the title. Run it inside a virtual X server:

    xvfb-run -a -s "-screen 0 1280x1400x24" python3 shops_walk.py \
        --game build/test/host/desktop/zelvoria --sim build/test/host/sim/zelvoria-sim \
        --size 640x960 --work /tmp/shops_walk

It wants xdotool, xwd and netpbm, so ctest does not run it. Where each button is drawn is asked
of the runner on the same path at the same window size (the dialogs are shrunk to fit a short
window), so the walk clicks where the game draws. The session is recorded; at the end the
recording is played again in the runner, whose store must show the pack bought and the bomb
exchanged. The screenshots (shots/NN_name.png) are for a person to look at.
"""

import json
import os
import shutil
import sqlite3
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gallery_tutorial_walk import Game, replay_with, report, walk_arguments  # noqa: E402

SOULS = 30
EXCHANGED_TITLE = "交換完了"  # the message box of an exchange
# The runner's path to each screen of the walk; the desktop walk clicks the same buttons.
SETUP = ["server day 20270101", "store set saveDay string 20270101", "store set tutorialFlag bool true",
         "store set soulKey int %d" % SOULS, "scene title"]


def drawn(args, commands):
    """Every visible node after `commands` in the runner, in drawing order, with its centre in
    window points: (frame, tag, x, y)."""
    script = "window %d %d\n%s\ntree\n" % (args.width, args.height, "\n".join(SETUP + commands))
    out = subprocess.run([args.sim, "--quiet", "-"], input=script, capture_output=True, text=True, check=True)
    tree = json.loads(out.stdout.strip().splitlines()[-1])["tree"]
    nodes = []

    def visit(node, to_window):
        if node.get("visible") is False:
            return
        sx, sy = node.get("sx", 1), node.get("sy", 1)
        ox = node.get("x", 0) - node.get("ax", 0) * node.get("w", 0) * sx
        oy = node.get("y", 0) - node.get("ay", 0) * node.get("h", 0) * sy

        def inner(u, v):
            return to_window(ox + sx * u, oy + sy * v)

        x, y = inner(node.get("w", 0) / 2, node.get("h", 0) / 2)
        nodes.append((node.get("frame"), node.get("tag"), x, y))
        for child in node.get("children", []):
            visit(child, inner)

    visit(tree, lambda u, v: (u, v))
    return nodes


def at(nodes, frame=None, tag=None):
    """The centre of the topmost visible node showing `frame` (or with `tag`)."""
    found = [(x, y) for f, t, x, y in nodes if (frame is None or f == frame) and (tag is None or t == tag)]
    if not found:
        raise RuntimeError("nothing drawn shows %s" % (frame or tag))
    return found[-1]


def answer_box(game_window, title, timeout=8.0):
    """Waits for the desktop's box titled `title` (a window of its own, shown by a helper process
    while the game waits), looks at it and presses Return, its default button. xdotool's search
    does not match Japanese titles; xwininfo lists them."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        boxes = [line.split()[0] for line in tree.splitlines() if '"%s"' % title in line]
        if boxes:
            time.sleep(0.5)
            game_window.shot("box_" + title)
            subprocess.run(["xdotool", "windowfocus", "--sync", boxes[0]], check=True)
            subprocess.run(["xdotool", "key", "Return"], check=True)
            time.sleep(0.8)
            return
        time.sleep(0.2)
    raise RuntimeError("no box titled %s opened" % title)


def walk(args):
    w, h = args.width, args.height
    cx, cy = 0.5 * w, 0.5 * h
    start = (0.66 * w, 0.275 * h)
    path = ["tap %g %g" % start, "run 0.5"]
    menu = drawn(args, path)
    path += ["tap %g %g" % at(menu, "button_shop_menu.png"), "run 0.5"]
    shop_menu = drawn(args, path)
    soul_path = path + ["tap %g %g" % at(shop_menu, "button_shop_soul.png"), "run 0.8"]
    soul = drawn(args, soul_path)
    soul_confirm = drawn(args, soul_path + ["tap %g %g" % at(soul, "button_soul_5.png"), "run 0.5"])
    bomb_path = path + ["tap %g %g" % at(shop_menu, "button_shop_bomb.png"), "run 0.8"]
    bomb = drawn(args, bomb_path)
    bomb_confirm = drawn(args, bomb_path + ["tap %g %g" % at(bomb, tag=101), "run 0.5"])

    # First start: the day's login bonus, taken as the tutorial walk takes it, then the store is
    # set as the runner's path has it (tutorial seen, souls to spend).
    game = Game(args, os.path.join(args.work, "bonus.sim"), scene="title")
    try:
        time.sleep(2.0)
        game.window.click(cx, cy - 178, 1.5)
        game.window.click(cx + 228, cy + 230, 1.5)
        game.window.shot("title_after_bonus")
    finally:
        game.stop()
    db = sqlite3.connect(os.path.join(args.data, "zelvoria.sqlite"))
    with db:
        db.executemany("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)",
                       [("tutorialFlag", "bool", 1), ("soulKey", "int", SOULS)])
    db.close()
    shutil.copy(os.path.join(args.data, "zelvoria.sqlite"), args.start_store)

    game = Game(args, args.record, scene="title")
    win = game.window
    try:
        time.sleep(2.0)
        win.shot("title")
        win.click(*start, 1.0)
        win.shot("game_menu")
        win.click(*at(menu, "button_shop_menu.png"), 1.0)
        win.shot("shop_menu")
        win.click(*at(shop_menu, "button_shop_soul.png"), 1.2)
        win.shot("soul_shop")
        win.click(*at(soul, "button_soul_5.png"), 0.8)
        win.shot("soul_confirm")
        win.click(*at(soul_confirm, "button_yes.png"), 0.5)
        answer_box(win, "ストア")  # "購入する"
        time.sleep(2.0)
        win.shot("soul_bought")
        win.click(*at(soul, "button_dismiss.png"), 1.2)
        win.shot("after_soul_shop")
        # The shop menu closed with the soul shop: open it again for the item exchange.
        win.click(*start, 1.0)
        win.click(*at(menu, "button_shop_menu.png"), 1.0)
        win.click(*at(shop_menu, "button_shop_bomb.png"), 1.2)
        win.shot("item_exchange")
        win.click(*at(bomb, tag=101), 0.8)
        win.shot("exchange_confirm")
        win.click(*at(bomb_confirm, "button_yes.png"), 0.3)
        answer_box(win, EXCHANGED_TITLE)
        win.shot("exchanged")
        win.click(*at(bomb_confirm, "button_no.png"), 0.8)
        win.shot("exchange_closed")
        win.click(*at(bomb, "button_dismiss.png"), 1.5)
        win.shot("title_again")
    finally:
        game.stop()


def check(args):
    """What the recording did, played again in the runner on the store it started from."""
    lines = replay_with(args, args.record, ["store get soulKey", "store get bombGoldKey", "tree"],
                        store=args.start_store)
    values = [line.get("value") for line in lines if "value" in line]
    faults = []
    if len(values) < 2:
        return ["the runner's replay printed no store values: %s" % lines[-3:]]
    souls, gold = values[-2], values[-1]
    with open(args.record) as f:
        if "purchase ok" not in f.read():
            faults.append("the store's box did not buy the pack")
    if not isinstance(gold, int) or gold < 1:
        faults.append("no gold bomb exchanged: bombGoldKey %r" % gold)
    # The 5 bought, less at least one spent on the exchange.
    if not isinstance(souls, int) or not SOULS <= souls < SOULS + 5:
        faults.append("souls %r: expected the 5 bought, less the exchange, from %d" % (souls, SOULS))
    scene = lines[-1].get("tree", {}).get("children", [{}])[0].get("class")
    if scene != "Title":
        faults.append("the walk ended on %s, not the title" % scene)
    return faults


def main():
    args = walk_arguments(__doc__.split("\n\n")[0], "640x960")
    args.record = os.path.join(args.work, "shops.sim")
    args.start_store = os.path.join(args.work, "shops_start.sqlite")

    walk(args)
    return report(args, check(args))


if __name__ == "__main__":
    sys.exit(main())
