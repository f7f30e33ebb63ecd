"""Plays a battle in the desktop game's real window with synthetic mouse input and checks its
frame report: no frame over the 16.7 ms budget, and none shown late, at the first throw or at a
stage change.

Run it under a virtual X server of its own, e.g.
  xvfb-run -a -s "-screen 0 1280x1400x24" python3 tests/host_desktop/play_battle.py \\
      --game build/release/host/desktop/zelvoria --renderer software --size 640x1280 --work /tmp/play

The player holds the heroine and lets go above the throw line, sweeping the aim across the field,
until the report shows the battle's second stage (or --seconds run out). Bombs fly from the
heroine towards the release point; every enemy beaten (60 for the second stage) counts.
This is a measurement, not a unit test: its figures depend on the machine's load."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time

# Frames after an event that count as "at" it: a second of frames.
WINDOW_FRAMES = 60


def xdotool(*args):
    return subprocess.run(["xdotool", *[str(a) for a in args]], capture_output=True, text=True)


def find_window(deadline):
    while time.time() < deadline:
        found = xdotool("search", "--onlyvisible", "--name", "^Zelvoria")
        ids = found.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    return None


def read_report(path):
    events, frames, summary = [], [], None
    if not os.path.exists(path):
        return events, frames, summary
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            try:
                entry = json.loads(line)
            except json.JSONDecodeError:
                continue  # a line still being written
            if "event" in entry:
                events.append(entry)
            elif "summary" in entry:
                summary = entry["summary"]
            else:
                frames.append(entry)
    return events, frames, summary


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--renderer", default="auto", choices=["auto", "gpu", "software"])
    parser.add_argument("--size", default="640x1280")
    parser.add_argument("--chara", default="1")
    parser.add_argument("--seconds", type=float, default=120, help="give up after this long")
    parser.add_argument("--throws-per-second", type=float, default=6)
    args = parser.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    report = os.path.join(args.work, "frames.jsonl")
    wide, high = (int(v) for v in args.size.split("x"))
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    game = subprocess.Popen([args.game, "--size", args.size, "--renderer", args.renderer,
                             "--data", os.path.join(args.work, "data"), "--frame-report", report,
                             "--scene", "battle", args.chara, "9"], env=env)
    window = find_window(time.time() + 10)
    if window is None:
        game.kill()
        print("play_battle: the game's window did not show", file=sys.stderr)
        return 1
    xdotool("windowmove", window, 0, 0)
    time.sleep(0.5)

    # The heroine stands at 84 % of the window's height, the throw line at 75 %; the aim sweeps
    # across the upper half, a little lower each round so that the near enemies go first.
    hold = (wide // 2, int(high * 0.845))
    aims = [int(wide * (0.08 + 0.84 * i / 10)) for i in range(11)]
    aims += aims[-2:0:-1]
    heights = [0.55, 0.45, 0.35]
    start = time.time()
    throws = 0
    stage_seen = None
    while time.time() - start < args.seconds and game.poll() is None:
        aim_x = aims[throws % len(aims)]
        aim_y = int(high * heights[(throws // len(aims)) % len(heights)])
        xdotool("mousemove", "--window", window, *hold, "mousedown", "1",
                "mousemove", "--window", window, aim_x, aim_y, "mouseup", "1")
        throws += 1
        time.sleep(1 / args.throws_per_second)
        if throws % 12 == 0:
            events, _, _ = read_report(report)
            stages = [e for e in events if e["event"].startswith("GameScene stage ")
                      and not e["event"].endswith(" 1")]
            if stages:
                stage_seen = stages[0]
                # A second more, to see the frames after the change.
                time.sleep(2)
                break
    game.terminate()
    try:
        game.wait(timeout=10)
    except subprocess.TimeoutExpired:
        game.kill()

    events, frames, summary = read_report(report)
    renderer = next((e["event"] for e in events if e["event"].startswith("renderer ")), "renderer ?")
    first_throw = next((e for e in events if e["event"] == "touch up"), None)
    print(f"{renderer}, window {args.size}, {throws} throws in {time.time() - start:.1f} s")
    if summary:
        print("frames {frames}, over budget {over_budget}, shown late {missed}; step+draw median {median_ms} ms, "
              "p99 {p99_ms} ms, p99.9 {p999_ms} ms, max {max_ms} ms".format(**summary))
    failed = False
    for name, event in (("first throw", first_throw), ("stage change", stage_seen)):
        if event is None:
            print(f"{name}: not reached")
            failed = True
            continue
        near = [f for f in frames if event["frame"] <= f["frame"] < event["frame"] + WINDOW_FRAMES]
        worst = max(near, key=lambda f: f["step_ms"] + f["draw_ms"], default=None)
        print(f"{name} at frame {event['frame']} ({event['game_s']} s): {len(near)} frames over budget or late "
              f"in the second after" + (f"; worst {worst}" if worst else ""))
        failed = failed or bool(near)
    slow = sorted(frames, key=lambda f: f["step_ms"] + f["draw_ms"], reverse=True)[:5]
    for f in slow:
        print("  slow:", json.dumps(f))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
