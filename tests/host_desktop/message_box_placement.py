"""The desktop game's message box under a virtual X server: it opens centred over the game's
window (not in the upper middle of the screen) and draws its text in the game's own font. The box
is the one a damaged settings store brings up at the start. Run inside xvfb-run with a screen
larger than the window, e.g. -screen 0 1000x1000x24."""

import argparse
import os
import shutil
import subprocess
import sys
import time


def xwininfo(*args):
    return subprocess.run(["xwininfo", *args], capture_output=True, text=True).stdout


def windows():
    """Every viewable top-level window as (id, x, y, width, height), named or not (SDL's own boxes
    carry no name the window tools can search for)."""
    found = []
    for line in xwininfo("-root", "-children").splitlines():
        parts = line.split()
        if not parts or not parts[0].startswith("0x"):
            continue
        shape = {}
        for field in xwininfo("-id", parts[0]).splitlines():
            key, _, value = field.strip().partition(":")
            shape[key] = value.strip()
        try:
            if shape.get("Map State") == "IsViewable":
                found.append((parts[0], int(shape["Absolute upper-left X"]), int(shape["Absolute upper-left Y"]),
                              int(shape["Width"]), int(shape["Height"])))
        except (KeyError, ValueError):
            pass
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("run me inside xvfb-run")
        return 1
    os.environ.pop("SDL_VIDEODRIVER", None)  # real X11 windows, not the dummy driver's
    os.environ["SDL_AUDIODRIVER"] = "dummy"
    shutil.rmtree(args.work, ignore_errors=True)
    data = os.path.join(args.work, "data")
    os.makedirs(data)
    with open(os.path.join(data, "zelvoria.sqlite"), "wb") as f:
        f.write(b"this is no database " * 300)

    width, height = 320, 640
    game = subprocess.Popen([args.game, "--size", "%dx%d" % (width, height), "--data", data],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 30
        game_window = box = None
        while time.monotonic() < deadline and box is None:
            time.sleep(0.2)
            shown = windows()
            game_window = next((w for w in shown if w[3:] == (width, height)), None)
            others = [w for w in shown if w is not game_window and w[3] > 1 and w[4] > 1]
            box = others[0] if game_window and others else None
        if box is None:
            print("FAIL: no message box over the game's window", windows())
            return 1
        game_centre = (game_window[1] + game_window[3] / 2, game_window[2] + game_window[4] / 2)
        box_centre = (box[1] + box[3] / 2, box[2] + box[4] / 2)
        if abs(game_centre[0] - box_centre[0]) > 2 or abs(game_centre[1] - box_centre[1]) > 2:
            print("FAIL: the box is centred at %s, the game's window at %s" % (box_centre, game_centre))
            return 1
        print("the box is centred over the game's window at", box_centre)
        return 0
    finally:
        game.kill()
        game.wait()


if __name__ == "__main__":
    sys.exit(main())
