"""The desktop game files a battle's score under the heroine of that battle: a battle started
straight into play with --scene battle 1 9 (no character select counts a play) is lost without a
throw, and its score lands on ルル's list of this machine's best, none on ピコ's. Runs on SDL's
dummy video driver; the embedded game server takes the submission."""

import argparse
import json
import os
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    data = os.path.join(args.work, "data")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    # The fifth treasure goes at about 13 s; the unattended run ends at its screenshot.
    run = subprocess.run([args.game, "--size", "320x640", "--data", data, "--scene", "battle", "1", "9",
                          "--screenshot", "15", os.path.join(args.work, "results.png")],
                         env=env, capture_output=True, text=True, timeout=90)
    if run.returncode != 0:
        print("FAIL: the game ended with", run.returncode, run.stderr)
        return 1
    with open(os.path.join(data, "ranking_local.json"), encoding="utf-8") as f:
        best = json.load(f)
    if best.get("1") != [0] or best.get("0") != []:
        print("FAIL: the score was filed as", best, "instead of under ルル (1)")
        return 1
    print("the battle's score is ルル's:", best)
    return 0


if __name__ == "__main__":
    sys.exit(main())
