#!/usr/bin/env python3
"""The long battle run: several battles of both heroines, 20 minutes of game time in all, driven
by the autoplayer. Passes when the runner ends the script cleanly (so no crash and, in the
sanitizer build, no leak) and every sampled state shows the stage that its defeat count gives.

usage: soak.py ZELVORIA_SIM WORK_DIR
"""
import json
import subprocess
import sys
from pathlib import Path

# Battles in order: (heroine, a value queued as the random generator's next draw, so that each
# battle opens differently). The battle seeds itself from the device clock, which the script sets.
BATTLES = [(0, 11), (1, 23), (0, 37)]
# 20 minutes of game time spread evenly over the battles.
SECONDS_PER_BATTLE = 1200 // len(BATTLES)
# The state is sampled after every throw of the autoplayer (one each 0.25 s), so that most
# milestones are seen at their exact defeat count and a stage change one defeat early or late shows.
SAMPLE_FRAMES = 15

# Defeat count at which each stage begins; below the first milestone the battle is in stage 1.
MILESTONES = [(60, 2), (150, 3), (220, 4), (360, 5), (470, 6), (560, 7), (680, 8)]


def expected_stage(beat_count):
    stage = 1
    for count, next_stage in MILESTONES:
        if beat_count >= count:
            stage = next_stage
    return stage


def build_script():
    lines = ["clock 1767225600"]
    for index, (chara, seed) in enumerate(BATTLES):
        lines.append(f'echo "battle {index} chara {chara}"')
        lines.append(f"rand {seed}")
        lines.append(f"scene battle {chara} 9")
        for _ in range(SECONDS_PER_BATTLE * 60 // SAMPLE_FRAMES):
            lines.append(f"autoplay {SAMPLE_FRAMES / 60}")
            lines.append("state")
    lines.append('echo "end"')
    return "\n".join(lines) + "\n"


def check(output_lines):
    """Returns (problems, summary of each battle)."""
    problems = []
    battles = []
    current = None
    ended = False
    for number, line in enumerate(output_lines, 1):
        try:
            record = json.loads(line)
        except json.JSONDecodeError:
            problems.append(f"output line {number} is not JSON: {line[:120]}")
            continue
        if "error" in record:
            problems.append(f"script error: {record}")
        elif "echo" in record:
            if record["echo"] == "end":
                ended = True
            else:
                current = {"name": record["echo"], "samples": 0, "beatCount": 0, "stage": 1,
                           "exact": []}
                battles.append(current)
        elif "state" in record:
            if current is None:
                problems.append(f"output line {number}: a state before any battle")
                continue
            state = record["state"]
            if "beatCount" not in state or "stage" not in state:
                problems.append(f"{current['name']}: the state has no beatCount or stage: {line[:200]}")
                continue
            beat, stage = state["beatCount"], state["stage"]
            if beat < current["beatCount"]:
                problems.append(f"{current['name']}: beatCount fell from {current['beatCount']} to {beat}")
            want = expected_stage(beat)
            if stage != want:
                problems.append(f"{current['name']}, sample {current['samples'] + 1}: "
                                f"beatCount {beat} gives stage {want}, the battle shows stage {stage}")
            if beat in dict(MILESTONES) and beat != current["beatCount"]:
                current["exact"].append(beat)
            current.update(samples=current["samples"] + 1, beatCount=beat, stage=stage)
    if not ended:
        problems.append("the run stopped before the end of the script")
    if len(battles) != len(BATTLES):
        problems.append(f"{len(battles)} battles ran, {len(BATTLES)} were scripted")
    # A milestone that no battle crosses is not checked at all: the run must be long enough.
    most = max((b["beatCount"] for b in battles), default=0)
    unchecked = [count for count, _ in MILESTONES if count > most]
    if unchecked:
        problems.append(f"no battle got as far as {unchecked} defeats (at most {most}), "
                        "so those stage changes went unchecked")
    return problems, battles


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    sim, work = str(Path(sys.argv[1]).resolve()), Path(sys.argv[2])
    work.mkdir(parents=True, exist_ok=True)
    script = work / "soak.sim"
    script.write_text(build_script())
    with open(work / "stderr.txt", "w") as stderr:
        run = subprocess.run([sim, str(script)], stdout=subprocess.PIPE, stderr=stderr,
                             text=True, cwd=work)
    (work / "stdout.txt").write_text(run.stdout)
    problems, battles = check(run.stdout.splitlines())
    if run.returncode != 0:
        problems.insert(0, f"zelvoria-sim exited with status {run.returncode} "
                           f"(see {work / 'stderr.txt'})")
    for battle in battles:
        print(f"{battle['name']}: {battle['samples']} samples, "
              f"{battle['beatCount']} defeats, stage {battle['stage']}; "
              f"sampled at exactly {battle['exact'] or 'no'} defeats")
    for problem in problems:
        print("FAIL:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
