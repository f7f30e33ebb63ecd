"""A session played in the real window with synthetic mouse input (xdotool, under Xvfb) is
recorded; the runner and the window's own replay must reach exactly the state the window ended
with. Along the way the window is resized (the game is letterboxed and the mouse mapped through
the same scaling) and the process is stopped for 200 ms (the game steps by frames, not by the
wall). A recording cut off by SIGKILL must still replay up to its last whole line."""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time

FRAME = (300, 600)  # the device's frame size the game lays itself out on


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20).stdout.strip()


def find_window(process):
    deadline = time.time() + 30
    while time.time() < deadline:
        if process.poll() is not None:
            raise SystemExit("the game exited before its window showed: %s" % process.returncode)
        found = xdotool("search", "--onlyvisible", "--name", "Zelvoria")
        if found:
            # The window is mapped; give it a moment to take input before the first press.
            time.sleep(1.0)
            return found.split()[0]
        time.sleep(0.2)
    raise SystemExit("no Zelvoria window appeared")


def drag(window, start, end):
    xdotool("mousemove", "--window", window, *start)
    xdotool("mousedown", "1")
    time.sleep(0.05)
    xdotool("mousemove", "--window", window, *end)
    time.sleep(0.05)
    xdotool("mouseup", "1")
    time.sleep(0.3)


def throws(window, offset_x=0):
    # The heroine stands at the bottom middle; a release above the band throws.
    heroine = (FRAME[0] // 2 + offset_x, int(FRAME[1] * 0.83))
    for target_x in (60, 150, 240, 150):
        drag(window, heroine, (target_x + offset_x, 120))


def start_game(args, work, *extra):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)  # a real X11 window
    command = [args.game, "--size", "%dx%d" % FRAME, "--data", os.path.join(work, "data"), *extra]
    return subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def sim_state(args, script):
    result = subprocess.run([args.sim, script], capture_output=True, text=True, timeout=120)
    if result.returncode != 0:
        raise SystemExit("zelvoria-sim failed on %s (%d): %s" % (script, result.returncode, result.stdout + result.stderr))
    states = [json.loads(line)["state"] for line in result.stdout.splitlines() if line.startswith('{"state"')]
    if not states:
        raise SystemExit("zelvoria-sim printed no state for " + script)
    return states[-1]


def recorded_and_replayed(args, work):
    recording = os.path.join(work, "session.sim")
    game = start_game(args, work, "--record", recording, "--scene", "battle", "0", "9",
                      "--screenshot", "12", os.path.join(work, "end.png"))
    window = find_window(game)
    throws(window)
    # A stall: the process stops for 200 ms; the game must go on by frames, not catch up by time.
    game.send_signal(signal.SIGSTOP)
    time.sleep(0.2)
    game.send_signal(signal.SIGCONT)
    # A wider window: the game is letterboxed, 150 points of bar on each side.
    xdotool("windowsize", window, FRAME[1], FRAME[1])
    time.sleep(0.5)
    geometry = xdotool("getwindowgeometry", window)
    if "%dx%d" % (FRAME[1], FRAME[1]) not in geometry:
        raise SystemExit("the window was not resized: " + geometry)
    throws(window, offset_x=(FRAME[1] - FRAME[0]) // 2)
    out, err = game.communicate(timeout=60)
    if game.returncode != 0:
        raise SystemExit("the recorded game exited with %d: %s" % (game.returncode, err))
    lines = open(recording).read().splitlines()
    ended = [l for l in lines if l.startswith("# the window ended with: ")]
    if not ended:
        raise SystemExit("the recording has no final state")
    window_state = json.loads(ended[-1][len("# the window ended with: "):])
    downs = [l for l in lines if l.startswith("down ")]
    if len(downs) < 8:
        raise SystemExit("expected 8 recorded presses, got %d:\n%s" % (len(downs), "\n".join(lines)))
    # The presses after the resize land on the heroine in the game's own points, through the bars.
    x, y = map(float, downs[-1].split()[1:])
    if abs(x - FRAME[0] / 2) > 1.5 or abs(y - FRAME[1] * 0.17) > 1.5:
        raise SystemExit("a press on the heroine in the letterboxed window reached the game at %s" % downs[-1])
    frames = sum(int(l.split()[1]) for l in lines if l.startswith("frames "))
    if frames != 12 * 60:
        raise SystemExit("12 s of game time should be 720 frames, the recording has %d" % frames)

    runner_state = sim_state(args, recording)
    if runner_state != window_state:
        diff = {k: (window_state.get(k), runner_state.get(k)) for k in set(window_state) | set(runner_state)
                if window_state.get(k) != runner_state.get(k)}
        raise SystemExit("the runner's replay differs from the window (window, runner): %s" % diff)

    replay = start_game(args, os.path.join(work, "replay"), "--replay", recording, "--screenshot", "1",
                        os.path.join(work, "replay.png"))
    out, err = replay.communicate(timeout=60)
    if replay.returncode != 0:
        raise SystemExit("--replay exited with %d: %s" % (replay.returncode, err))
    replayed = [json.loads(l)["state"] for l in out.splitlines() if l.startswith('{"state"')]
    if replayed != [window_state]:
        raise SystemExit("the window's replay ended elsewhere: %s" % out)
    print("recorded %d frames, %d presses; runner and window replays reach score %s, stage %s, %s treasures"
          % (frames, len(downs), window_state["score"], window_state["stage"], window_state["treasureCount"]))


def killed_recording(args, work):
    recording = os.path.join(work, "killed.sim")
    game = start_game(args, work, "--record", recording, "--scene", "battle", "1", "9")
    window = find_window(game)
    throws(window)
    time.sleep(1.5)
    game.kill()
    game.wait(timeout=20)
    text = open(recording).read()
    if not text.endswith("\n") or "frames " not in text:
        raise SystemExit("the killed recording is not whole lines with frames:\n" + text)
    with open(recording, "a") as f:
        f.write("state\n")
    state = sim_state(args, recording)
    print("a recording killed mid-session replays to its last line (chara %s, score %s)"
          % (state["chara"], state["score"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not shutil.which("xdotool"):
        print("xdotool is missing (scripts/deps.sh installs it)")
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(os.path.join(args.work, "replay"))
    recorded_and_replayed(args, args.work)
    killed_recording(args, args.work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
