#!/usr/bin/env python3
"""Writes a battle as a player would send it to the board: the runner's autoplayer (a throw at
the lowest visible enemy every 0.25 s) played through zelvoria-sim over a pipe, each throw written
down as the touch a finger makes (`down` on the heroine, `up` at the enemy) at its frame, so that
the replay holds nothing but a player's input.

    bench/autoplay_replay.py SIM SECONDS [CHARA] [--lose] > replay.sim

With --lose the finger then rests until the enemies have taken the five treasures and the results
are up: a replay the board takes with its score.
"""

import json
import subprocess
import sys

FRAMES_PER_THROW = 15


def main():
    lose = "--lose" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--lose"]
    sim, seconds = args[0], float(args[1])
    chara = int(args[2]) if len(args) > 2 else 0
    opening = ["window 640 1280", "clock 1767225600", "scene battle %d 9" % chara]
    runner = subprocess.Popen([sim, "--quiet", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(line):
        runner.stdin.write(line + "\n")
        runner.stdin.flush()
        return json.loads(runner.stdout.readline())

    for line in opening:
        runner.stdin.write(line + "\n")
    replay = ["# %g s of the runner's autoplayer, as a finger's touches" % seconds] + opening
    pending = 0
    for frame in range(int(round(seconds * 60))):
        if frame % FRAMES_PER_THROW == 0:
            # Before the battle starts there is no enemy layer yet, and asking for it would end the
            # runner's script: the battle's own `playing` says when there is one.
            girl = None
            enemies = []
            if ask("state")["state"].get("playing"):
                girl = ask("tree @girl")["tree"]
                enemies = ask("tree @enemyLayer")["tree"]["children"]
            lowest = None
            for enemy in enemies:
                if enemy["class"] == "EnemySprite" and enemy["visible"] and (lowest is None or enemy["y"] < lowest["y"]):
                    lowest = enemy
            if lowest is not None and girl is not None:
                if pending:
                    replay.append("frames %d" % pending)
                    pending = 0
                for line in ("down %s %s" % (girl["x"], girl["y"]), "up %s %s" % (lowest["x"], lowest["y"])):
                    runner.stdin.write(line + "\n")
                    replay.append(line)
        runner.stdin.write("frames 1\n")
        pending += 1
    while lose and ask("state")["state"]["treasureCount"] > 0:
        runner.stdin.write("frames 60\n")
        pending += 60
    if lose:
        pending += 120  # the results come a second after the fifth treasure is gone
    if pending:
        replay.append("frames %d" % pending)
    runner.stdin.close()
    runner.wait()
    print("\n".join(replay))


if __name__ == "__main__":
    main()
