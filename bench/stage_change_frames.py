"""The stage change in a window, measured from its frame report: a recorded battle of heroine 1
with a throw every 6 frames (the form `zelvoria --record` writes: down, move, up), long enough to
pass two stage changes (60 and 150 enemies beaten, at about 26 s and 66 s), replayed in the
desktop game with --frame-report, once per build and size, the builds taking turns.

Run it under a virtual X server of its own:
  xvfb-run -a -s "-screen 0 1280x1400x24" python3 bench/stage_change_frames.py \\
      --game NEW/host/desktop/zelvoria --vs OLD/host/desktop/zelvoria --work DIR

For each replay it prints the frames over the 16.7 ms budget and shown late, in all and in the
6 s after each stage change (the cross-fade lasts 5 s). A measurement, not a test: the figures
move with the machine's load."""

import argparse
import json
import os
import shutil
import subprocess
import sys

BUDGET_MS = 1000 / 60
AFTER_CHANGE_FRAMES = 6 * 60


def battle_script(path, wide, high, seconds, period):
    """The recorded battle: the heroine held at 84.5 % of the window's height from the top and let
    go towards an aim that sweeps the field, as tests/host_desktop/play_battle.py plays it."""
    lines = ["window %d %d" % (wide, high), "clock 1767225600", "store set soundKey bool false",
             "scene battle 1 9", "frames 70"]
    hold = (wide // 2, round(high * (1 - 0.845)))
    aims = [round(wide * (0.08 + 0.84 * i / 10)) for i in range(11)]
    aims += aims[-2:0:-1]
    heights = [0.55, 0.45, 0.35]
    frames, throws = 70, 0
    while frames + period <= seconds * 60:
        x = aims[throws % len(aims)]
        y = round(high * (1 - heights[(throws // len(aims)) % len(heights)]))
        lines += ["down %d %d" % hold, "frames 1", "move %d %d" % (x, y), "up %d %d" % (x, y),
                  "frames %d" % (period - 1)]
        frames += period
        throws += 1
    lines.append("state")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def read_report(path):
    events, frames, summary = [], [], None
    with open(path, encoding="utf-8") as f:
        for line in f:
            entry = json.loads(line)
            if "event" in entry:
                events.append(entry)
            elif "summary" in entry:
                summary = entry["summary"]
            else:
                frames.append(entry)
    return events, frames, summary


def replay(game, renderer, script, report, data):
    shutil.rmtree(data, ignore_errors=True)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)
    done = subprocess.run([game, "--renderer", renderer, "--data", data, "--replay", script,
                           "--frame-report", report, "--screenshot", "0", os.path.join(data, "end.png")],
                          env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        print(f"{game} ended with {done.returncode}: {done.stderr}", file=sys.stderr)
    return done.returncode == 0


def describe(label, report):
    events, frames, summary = read_report(report)
    over = [f for f in frames if f["step_ms"] + f["draw_ms"] > BUDGET_MS]
    late = [f for f in frames if f.get("why") == "missed"]
    changes = [e for e in events if e["event"].startswith("GameScene stage ") and e["frame"] > 1]
    parts = []
    for change in changes:
        near = [f for f in over if change["frame"] <= f["frame"] < change["frame"] + AFTER_CHANGE_FRAMES]
        worst = max((f["draw_ms"] for f in near), default=0)
        parts.append(f"{change['event'][10:]} at {change['game_s']:.1f} s: {len(near)} over"
                     + (f" (drawing up to {worst:.1f} ms)" if near else ""))
    first = [f for f in over if f["frame"] <= 1]
    print(f"{label}: {summary['frames']} frames, {len(over)} over budget"
          f" ({len(first)} of them the battle's first), {len(late)} late;"
          f" step+draw median {summary['median_ms']} / p99 {summary['p99_ms']} / p99.9 {summary['p999_ms']} ms;"
          f" {'; '.join(parts) or 'no stage change reached'}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--game", required=True)
    parser.add_argument("--vs", help="a baseline build, replayed in turn with --game")
    parser.add_argument("--work", required=True)
    parser.add_argument("--renderer", default="software", choices=["auto", "gpu", "software"])
    parser.add_argument("--sizes", default="640x1280,640x960")
    parser.add_argument("--seconds", type=int, default=76, help="the recorded battle's length")
    parser.add_argument("--period", type=int, default=6, help="frames from one throw to the next")
    parser.add_argument("--runs", type=int, default=1)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("run me inside xvfb-run", file=sys.stderr)
        return 1
    os.makedirs(args.work, exist_ok=True)
    builds = [("new", args.game)] + ([("baseline", args.vs)] if args.vs else [])
    for size in args.sizes.split(","):
        wide, high = (int(v) for v in size.split("x"))
        script = os.path.join(args.work, f"battle_{size}.sim")
        battle_script(script, wide, high, args.seconds, args.period)
        for run in range(args.runs):
            # The baseline goes first every other run, so that neither always meets the same load.
            order = builds if run % 2 == 0 else builds[::-1]
            for name, game in order:
                report = os.path.join(args.work, f"frames_{name}_{size}_{run}.jsonl")
                if replay(game, args.renderer, script, report, os.path.join(args.work, "data")):
                    describe(f"{name:8} {size} run {run + 1}", report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
