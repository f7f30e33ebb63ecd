"""The desktop game under a virtual X server with no window manager: the keyboard's focus moves from
the game's window to another window and never comes back. The game is still on screen, so it plays
on: a --screenshot run reaches its game time and quits. (Only minimising sends it to the
background.) Run inside xvfb-run."""

import argparse
import os
import shutil
import subprocess
import sys
import time

SCREENSHOT_AFTER = 4  # seconds of game time; the focus moves away well before
LIMIT = 40  # real seconds: far more than four seconds of play, even on a slow machine


def xdotool(*args):
    result = subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20)
    return result.stdout.strip()


def find_window(what, process, name):
    deadline = time.time() + 30
    while time.time() < deadline:
        if process.poll() is not None:
            raise SystemExit("%s exited before its window showed: %s" % (what, process.returncode))
        found = xdotool("search", "--onlyvisible", "--name", name)
        if found:
            return found.split()[0]
        time.sleep(0.2)
    raise SystemExit("no %s window appeared" % what)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    shot = os.path.join(args.work, "window.png")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)  # a real X11 window
    game = subprocess.Popen([args.game, "--size", "320x640", "--data", os.path.join(args.work, "data"),
                             "--scene", "battle", "0", "9", "--screenshot", str(SCREENSHOT_AFTER), shot],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    other = None
    try:
        window = find_window("the game", game, "Zelvoria")
        xdotool("windowfocus", "--sync", window)
        time.sleep(0.5)
        other = subprocess.Popen(["xmessage", "-name", "elsewhere", "-title", "elsewhere", "another window"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        elsewhere = find_window("the other", other, "elsewhere")
        xdotool("windowfocus", "--sync", elsewhere)
        focused = xdotool("getwindowfocus")
        if focused != elsewhere:
            print("the focus did not move to the other window:", focused, "instead of", elsewhere)
            return 1
        try:
            _, stderr = game.communicate(timeout=LIMIT)
        except subprocess.TimeoutExpired:
            print("the game stopped playing when its window lost the focus: no screenshot after %d s"
                  " of game time within %d s" % (SCREENSHOT_AFTER, LIMIT))
            return 1
        if game.returncode != 0:
            print("the game exited with", game.returncode, "\n", stderr)
            return 1
        if not os.path.exists(shot):
            print("the game ended without its screenshot\n", stderr)
            return 1
        print("the game played its %d s with the focus elsewhere" % SCREENSHOT_AFTER)
        return 0
    finally:
        for process in (game, other):
            if process is not None and process.poll() is None:
                process.kill()
                process.wait()


if __name__ == "__main__":
    sys.exit(main())
