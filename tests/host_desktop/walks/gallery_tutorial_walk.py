"""Plays the tutorial to its end and the four gallery screens with the mouse in the real desktop
window, from the title, as a player would: xdotool moves and clicks, screenshots of the window
after every step. Run it inside a virtual X server of its own:

    xvfb-run -a -s "-screen 0 1280x1400x24" python3 gallery_tutorial_walk.py \
        --game build/test/host/desktop/zelvoria --sim build/test/host/sim/zelvoria-sim \
        --size 640x1280 --work /tmp/walk

It takes about four minutes a window size and wants xdotool, xwd and netpbm, so ctest does not run
it. Each session is recorded (--record); at the end the recordings are played again in the
runner, whose log and store must show what the walk was for: the tutorial's gift stored and the
title reached again, the voice clip, the comic's clips and the music played. The screenshots
(shots/NN_name.png) are for a person to look at.

Positions of the gallery's entries are asked of the runner at the same window size, so the walk
clicks where the game puts them whatever the window's height.
"""

import argparse
import json
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time


class Window:
    """The game's window: clicks and drags in game points (origin at the bottom left)."""

    def __init__(self, wid, height, shots, prefix):
        self.wid = wid
        self.height = height
        self.shots = shots
        self.prefix = prefix
        self.count = 0

    def _pixel(self, x, y):
        return str(int(round(x))), str(int(round(self.height - y)))

    def click(self, x, y, wait=0.0):
        px, py = self._pixel(x, y)
        subprocess.run(["xdotool", "mousemove", "--window", self.wid, px, py, "click", "1"], check=True)
        time.sleep(wait)

    def drag(self, x1, y1, x2, y2, wait=0.0):
        px, py = self._pixel(x1, y1)
        subprocess.run(["xdotool", "mousemove", "--window", self.wid, px, py, "mousedown", "1"], check=True)
        for i in range(1, 6):
            qx, qy = self._pixel(x1 + (x2 - x1) * i / 5, y1 + (y2 - y1) * i / 5)
            time.sleep(0.02)
            subprocess.run(["xdotool", "mousemove", "--window", self.wid, qx, qy], check=True)
        subprocess.run(["xdotool", "mouseup", "1"], check=True)
        time.sleep(wait)

    def shot(self, name):
        self.count += 1
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.wid], check=True,
                                  capture_output=True, text=True).stdout
        g = dict(line.split("=", 1) for line in geometry.split())
        path = os.path.join(self.shots, "%s%02d_%s.png" % (self.prefix, self.count, name))
        pipeline = ("xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left %s -top %s -width %s "
                    "-height %s | pnmtopng > '%s'" % (g["X"], g["Y"], g["WIDTH"], g["HEIGHT"], path))
        subprocess.run(pipeline, shell=True, check=True)


class Game:
    """One session of the desktop game, recorded to `record`."""

    def __init__(self, args, record, scene=None):
        self.args = args
        self.record = record
        command = [args.game, "--size", args.size, "--data", args.data, "--record", record]
        if scene:
            command += ["--scene", scene]
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        wid = None
        for _ in range(100):
            found = subprocess.run(["xdotool", "search", "--pid", str(self.process.pid), "--name", "Zelvoria"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                wid = found[0]
                break
            time.sleep(0.1)
        if wid is None:
            self.stop()
            raise RuntimeError("the game's window did not open")
        time.sleep(1.0)
        self.window = Window(wid, args.height, args.shots, os.path.basename(record)[0])

    def _replay(self, commands):
        with open(self.record) as f:
            script = f.read() + "\n" + "\n".join(commands) + "\n"
        out = subprocess.run([self.args.sim, "--quiet", "-"], input=script, capture_output=True, text=True)
        return [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]

    def state(self):
        """The running layer's fields as far as the recording goes (it trails by up to a second)."""
        lines = self._replay(["state"])
        return lines[-1].get("state", {}) if lines else {}

    def enemies(self):
        lines = self._replay(["tree @enemyLayer"])
        tree = lines[-1].get("tree") if lines else None
        return tree["children"] if tree else []

    def node(self, tag):
        lines = self._replay(["tree %d" % tag])
        return lines[-1].get("tree", {}) if lines else {}

    def until(self, predicate, timeout=8.0, must=True):
        deadline = time.time() + timeout
        while time.time() < deadline:
            if predicate(self.state()):
                return True
            time.sleep(0.25)
        if not must:
            return False
        raise RuntimeError("the game did not get there in %g s: %s" % (timeout, self.state().get("window")))

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def sim_children(args, commands):
    """The running layer's children after `commands` in the runner at the walk's size: tag -> node."""
    script = "window %d %d\n%s\ntree\n" % (args.width, args.height, "\n".join(commands))
    out = subprocess.run([args.sim, "--quiet", "-"], input=script, capture_output=True, text=True, check=True)
    tree = json.loads(out.stdout.strip().splitlines()[-1])["tree"]
    return {child["tag"]: child for child in tree["children"][0]["children"]}


def replay_with(args, record, tail, store=None):
    """Plays a recorded session in the runner with `tail` commands after it, on a copy of `store`
    (a fresh store when None); its JSON lines."""
    with open(record) as f:
        script = f.read() + "\n".join(tail) + "\n"
    command = [args.sim, "--quiet"]
    if store:
        copy = store + ".replay"
        shutil.copy(store, copy)
        command += ["--store", copy]
    out = subprocess.run(command + ["-"], input=script, capture_output=True, text=True)
    if out.returncode != 0:
        raise RuntimeError("the runner could not replay %s: %s" % (record, out.stdout[-400:]))
    return [json.loads(line) for line in out.stdout.splitlines()]


def walk_tutorial(args):
    """From the title's first start: the tutorial's offer, every lesson, the gift, the title.
    The walk waits for the game as a player watches it: it reads the game's state by playing
    the session recorded so far in the runner, and aims at the robots where they stand."""
    w, h = args.width, args.height
    cx, cy = 0.5 * w, 0.5 * h
    game = Game(args, args.tutorial_record, scene="title")
    win = game.window
    try:
        time.sleep(2.0)
        win.shot("title_login_bonus")
        # The login bonus of the day: its yes, then its close button (fixed places on the frame).
        win.click(cx, cy - 178, 1.5)
        win.shot("login_bonus_item")
        win.click(cx + 228, cy + 230, 1.5)
        win.click(0.66 * w, 0.275 * h, 1.5)
        win.shot("tutorial_offer")
        win.click(cx, cy - 118)
        game.until(lambda s: s.get("introStep") == 1)
        win.shot("first_window")
        hx, hy = 0.5 * w, 0.165 * h

        def throw_at(x, y, wait=0.0):
            # Any release above the heroine throws towards it; keep it inside the window.
            if y > h - 4:
                x, y = hx + (x - hx) * (h - 4 - hy) / (y - hy), h - 4
            win.drag(hx, hy, x, y, wait)

        def shoot(kinds, counter, goal, tap=False, rapid=False):
            """Throws at (or taps) the lowest robot of `kinds` until `counter` reaches `goal`."""
            for _ in range(4 * goal + 4):
                state = game.state()
                if state.get(counter, 0) >= goal:
                    return
                robots = [e for e in game.enemies() if e["tag"] in kinds and 0 < e["y"]]
                if not robots:
                    time.sleep(0.3)
                    continue
                target = min(robots, key=lambda e: e["y"])
                before = state.get(counter, 0)
                if tap:
                    win.click(target["x"], target["y"])
                else:
                    throw_at(target["x"], target["y"])
                if not rapid:
                    # A boss takes several hits: a throw that defeats nothing is no fault.
                    game.until(lambda s: s.get(counter, 0) > before, 1.6, must=False)
                    time.sleep(0.3)
                else:
                    time.sleep(0.25)
            raise RuntimeError("%s did not reach %d" % (counter, goal))

        def window_is(text):
            game.until(lambda s: s.get("window", "").startswith(text) and s.get("tapEnabled") is True)

        win.click(cx, cy)
        window_is("キャラクターから")
        win.shot("flick_lesson")
        shoot({1011}, "flickDefeats", 1)
        window_is("その調子で")
        shoot({1012}, "comboDefeats", 5)
        win.shot("combo_window")
        window_is("爆風で敵を倒せるよ")
        win.shot("blast_lesson")
        shoot({1013, 1014}, "blastDefeats", 6)
        win.shot("item_window")
        # Left open on purpose: it goes by itself when the UFO comes.
        window_is("UFO出現")
        win.shot("ufo_lesson")
        ufo = [e for e in game.enemies() if e["tag"] == 1099]
        throw_at(ufo[0]["x"], ufo[0]["y"])
        game.until(lambda s: s.get("fever") is True)
        win.shot("fever")
        game.until(lambda s: len([e for e in game.enemies() if e["tag"] == 1015]) == 5)
        shoot({1015}, "feverDefeats", 5, rapid=True)
        game.until(lambda s: s.get("window", "").startswith("画面右下"))
        win.shot("skill_lesson")
        skill = (0.923 * w, 0.17 * h)
        win.click(*skill)
        game.until(lambda s: s.get("skillLessonStep") == 1)
        win.shot("skill_1_done")
        win.click(cx, cy)
        game.until(lambda s: s.get("window", "").startswith("「ルル」の必殺技は"))
        win.shot("heroine_2")
        win.click(*skill)
        game.until(lambda s: s.get("tapEnabled") is True and s.get("skillLessonStep") == 3)
        win.shot("placing")
        for fx in (0.1, 0.3, 0.5, 0.7, 0.9):
            win.click(fx * w, 0.826 * h, 0.1)
        win.click(cx, cy)
        game.until(lambda s: s.get("skillLessonStep") == 6, 15.0)
        win.shot("after_placing")
        # Two windows about the placing, each closed by a tap.
        win.click(cx, cy)
        game.until(lambda s: s.get("skillLessonStep") == 8)
        win.click(cx, cy)
        tray_y = {slot: game.node(29 + slot) for slot in range(6)}

        def item_lesson(counter, slot, name):
            game.until(lambda s: s.get(counter) == 1 and s.get("tapEnabled") is True)
            win.shot(name + "_lesson")
            win.click(cx, cy)
            game.until(lambda s: s.get(counter) == 3 and s.get("tapEnabled") is True)
            win.click(tray_y[slot]["x"], tray_y[slot]["y"])
            game.until(lambda s: s.get(counter) == 4)

        item_lesson("goldLessonStep", 1, "gold")
        window_is("爆弾の投げ方は同じだよ")
        win.shot("gold_robots")
        shoot({1018, 1019}, "goldDefeats", 6)
        win.shot("gold_done")
        win.click(cx, cy)
        item_lesson("bigLessonStep", 2, "big")
        window_is("爆弾の投げ方は同じだよ")
        win.shot("big_robots")
        shoot({1021, 1022, 1061}, "bigDefeats", 4)
        win.shot("big_done")
        win.click(cx, cy)
        item_lesson("sweepLessonStep", 3, "sweep")
        # The tray touch already sets the lesson's step to 4: wait for the robots' pause, which
        # turns touches on again under the window of section_09_03.
        window_is("爆弾の投げ方は同じだよ")
        win.shot("sweep_robots")
        throw_at(0.5 * w, 0.4 * h)
        game.until(lambda s: s.get("sweepLessonStep") == 5)
        win.shot("sweep_done")
        win.click(cx, cy)
        item_lesson("remoteLessonStep", 4, "remote")
        game.until(lambda s: s.get("remoteLessonStep") == 5 and s.get("tapEnabled") is True)
        win.shot("remote_robots")
        shoot({1026, 1027}, "remoteDefeats", 3, tap=True)
        win.shot("remote_done")
        win.click(cx, cy)
        game.until(lambda s: s.get("drinkLessonStep") == 1 and s.get("tapEnabled") is True)
        win.click(cx, cy)
        game.until(lambda s: s.get("drinkLessonStep") == 3 and s.get("tapEnabled") is True)
        win.shot("drink_lesson")
        win.click(tray_y[5]["x"], tray_y[5]["y"])
        game.until(lambda s: s.get("drinkLessonStep") == 4)
        win.click(*skill)
        game.until(lambda s: s.get("tapEnabled") is True and s.get("selectedBomb") == 2005)
        for fx in (0.1, 0.3, 0.5, 0.7, 0.9):
            win.click(fx * w, 0.65 * h, 0.1)
        time.sleep(4.0)
        win.shot("rush_of_thieves")
        game.until(lambda s: s.get("endingStep") == 1, 20.0)
        win.shot("all_stolen")
        win.click(cx, cy)
        game.until(lambda s: s.get("endingStep") == 3)
        win.shot("heroine_1_back")
        win.click(cx, cy)
        game.until(lambda s: s.get("endingStep") == 5, 10.0)
        win.shot("boss_stole_all")
        for step, name in ((7, "gallery_hint"), (9, "quest_hint"), (11, "the_end"), (99, "gift")):
            win.click(cx, cy)
            game.until(lambda s, step=step: s.get("endingStep") == step)
            time.sleep(0.3)
            win.shot(name)
        win.click(cx, cy, 2.5)
        win.shot("title_again")
    finally:
        game.stop()


def unlock(args):
    """Some of every gallery's entries unlocked: set 1 voices new and heard, set 2 one short of
    its comic, sets 3 and 4 complete; three illustrations, three pieces of music."""
    rows = [("quest_illust_%02d" % n, "bool", 1) for n in (1, 2, 5, 9, 17)]
    rows += [("quest_bgm_%02d" % n, "bool", 1) for n in (1, 3, 6)]
    sets = {1: [1, 2, 1, 2, 2, 2, 2, 1], 2: [2, 2, 2, 2, 2, 2, 2, 0], 3: [2] * 8, 4: [2] * 8}
    for s, states in sets.items():
        for a, state in enumerate(states, start=1):
            c = (0 if a % 2 == 1 else 1) if s != 4 else (1 if a % 2 == 1 else 0)
            rows.append(("quest_voice_%02d_%02d_%02d" % (s, c, (a + 1) // 2), "int", state))
    db = sqlite3.connect(os.path.join(args.data, "zelvoria.sqlite"))
    with db:
        db.executemany("INSERT OR REPLACE INTO settings (key, type, value) VALUES (?, ?, ?)", rows)
    db.close()
    return rows


def walk_gallery(args, rows):
    """From the title's game menu: illustrations, voices (set 1, set 2, set 4 and its comic) and
    the music, then back to the title."""
    w, h = args.width, args.height
    cx, cy = 0.5 * w, 0.5 * h
    setup = ["store set %s %s %s" % (k, t, "true" if (t == "bool" and v) else v) for k, t, v in rows]
    illust = sim_children(args, setup + ["scene gallery-illust", "run 0.5"])
    voice_set = sim_children(args, setup + ["scene voice-set 1", "run 0.5"])
    bgm = sim_children(args, setup + ["scene gallery-bgm", "run 0.5"])
    index = sim_children(args, setup + ["scene gallery-voice", "run 0.5"])

    def at(nodes, tag):
        return nodes[tag]["x"], nodes[tag]["y"]

    game = Game(args, args.gallery_record, scene="title")
    win = game.window
    tab_voice, tab_bgm, back = (0.5 * w, 0.8 * h), (0.83 * w, 0.8 * h), (0.93 * w, 0.95 * h)
    try:
        time.sleep(2.0)
        win.click(0.66 * w, 0.275 * h, 1.5)
        win.shot("game_menu")
        win.click(cx, cy - 7, 1.6)
        win.shot("illust_gallery")
        win.click(*at(illust, 1), 1.0)
        win.shot("illust_01_popup")
        win.click(cx, cy, 0.8)
        win.click(*at(illust, 13), 1.0)
        win.shot("illust_13_condition")
        win.click(cx, cy, 0.8)
        win.click(*tab_voice, 1.5)
        win.shot("voice_index")
        win.click(*at(index, 1), 1.2)
        win.shot("voice_set_1")
        win.click(*at(voice_set, 1), 0.5)
        win.click(*at(voice_set, 2), 0.5)
        win.click(0.85 * w, 0.71 * h, 0.3)
        win.shot("voice_set_1_heard")
        win.click(*back, 1.5)
        win.click(*at(index, 2), 1.2)
        win.click(*at(voice_set, 9), 1.0)
        win.shot("voice_set_2_comic_condition")
        win.click(cx, cy, 0.8)
        win.click(*back, 1.5)
        win.click(*at(index, 4), 1.2)
        win.shot("voice_set_4")
        win.click(*at(voice_set, 9), 2.0)
        win.shot("comic_4")
        top_bar = h - 0.75 * 72
        win.click(0.8 * w, top_bar, 0.5)
        win.shot("comic_4_paused")
        win.click(0.5 * w, top_bar, 2.5)
        win.shot("comic_4_replayed")
        # Past its second scroll the top bar has left the window with the picture's top edge:
        # drag the picture down to bring it back.
        time.sleep(9.0)
        win.shot("comic_4_scrolled")
        win.drag(cx, 0.85 * h, cx, 0.25 * h, 0.2)
        win.drag(cx, 0.85 * h, cx, 0.25 * h, 0.5)
        win.shot("comic_4_dragged_down")
        win.click(*tab_bgm, 0.1)  # a tap on the picture: nothing happens
        win.shot("comic_4_tap_on_picture")
        win.click(cx, 0.1 * h, 1.6)  # below the picture: back to the voice set
        win.shot("back_from_comic")
        win.click(*tab_bgm, 1.5)
        win.shot("music_gallery")
        win.click(*at(bgm, 1), 0.5)
        win.click(*at(bgm, 6), 0.5)
        win.click(*at(bgm, 4), 1.0)
        win.shot("music_04_condition")
        win.click(cx, cy, 0.8)
        win.click(0.85 * w, 0.71 * h, 0.3)
        win.click(*back, 2.0)
        win.shot("title_again")
    finally:
        game.stop()


def check(args):
    """What the recordings did, played again in the runner."""
    faults = []
    lines = replay_with(args, args.tutorial_record, ["store get tutorialItem", "store get soulKey", "tree"])
    item, soul, tree = lines[-3], lines[-2], lines[-1]
    if item.get("value") is not True:
        faults.append("the tutorial's gift was not stored: %s" % item)
    if soul.get("value") != 3:
        faults.append("three souls were expected from the tutorial: %s" % soul)
    running = [child.get("class") for child in tree["tree"].get("children", [])]
    if running[:1] != ["Title"]:
        faults.append("the tutorial did not end on the title: %s" % running)

    log = replay_with(args, args.gallery_record, ["log"], args.gallery_store)[-1]["log"]
    played = [e.get("file") for e in log if e.get("audio") == "playBackgroundMusic"]
    effects = [e.get("file") for e in log if e.get("audio") == "playEffect"]
    for clip in ("voice_gallery_01_00_01.mp3", "voice_gallery_01_01_01.mp3", "voice_gallery_04_01_01.mp3",
                 "bgm_theme_chara_01.mp3"):
        if clip not in played:
            faults.append("%s was not played" % clip)
    if "se_bomb_01.mp3" not in effects:
        faults.append("the music gallery's effect se_bomb_01.mp3 was not played")
    scenes = [e["scene"] for e in log if "scene" in e]
    for scene in ("GalleryIllustLayer", "GalleryVoiceLayer", "GalleryVoiceDuetLayer", "ComicLayer",
                  "GalleryBgmLayer"):
        if scene not in scenes:
            faults.append("the walk never reached %s" % scene)
    if not scenes or scenes[-1] != "Title":
        faults.append("the gallery walk did not end on the title: %s" % scenes[-1:])
    missing = sorted({e["missing"] for e in log if "missing" in e})
    if missing:
        faults.append("pictures or sounds missing: %s" % missing)
    return faults


def walk_arguments(description, default_size):
    """The walks' command line, checked, with the work folder emptied and made again: args.data
    (the game's data folder), args.shots, args.width and args.height."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--game", required=True, help="the desktop game (zelvoria)")
    parser.add_argument("--sim", required=True, help="the runner (zelvoria-sim)")
    parser.add_argument("--size", default=default_size, help="the window, WIDTHxHEIGHT (default %s)" % default_size)
    parser.add_argument("--work", required=True, help="a folder of its own, emptied first")
    args = parser.parse_args()
    try:
        args.width, args.height = (int(v) for v in args.size.lower().split("x"))
    except ValueError:
        parser.error("--size wants WIDTHxHEIGHT, got %r" % args.size)
    if not os.environ.get("DISPLAY"):
        parser.error("no DISPLAY: run it under xvfb-run")
    for tool in ("xdotool", "xwd", "xwininfo", "xwdtopnm", "pnmcut", "pnmtopng"):
        if shutil.which(tool) is None:
            parser.error("%s is not installed" % tool)

    shutil.rmtree(args.work, ignore_errors=True)
    args.data = os.path.join(args.work, "data")
    args.shots = os.path.join(args.work, "shots")
    os.makedirs(args.data)
    os.makedirs(args.shots)
    return args


def report(args, faults):
    """Prints the faults found and the verdict; the exit status."""
    for fault in faults:
        print("walk:", fault)
    print("walk at %s: %d screenshots in %s, %s" % (args.size, len(os.listdir(args.shots)), args.shots,
                                                    "faults found" if faults else "every check passed"))
    return 1 if faults else 0


def main():
    args = walk_arguments(__doc__.split("\n\n")[0], "640x1280")
    args.tutorial_record = os.path.join(args.work, "tutorial.sim")
    args.gallery_record = os.path.join(args.work, "gallery.sim")
    args.gallery_store = os.path.join(args.work, "gallery_start.sqlite")

    walk_tutorial(args)
    rows = unlock(args)
    # The runner replays the gallery session on a copy of the store it started from.
    shutil.copy(os.path.join(args.data, "zelvoria.sqlite"), args.gallery_store)
    walk_gallery(args, rows)

    return report(args, check(args))


if __name__ == "__main__":
    sys.exit(main())
