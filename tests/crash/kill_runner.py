"""Kills the runner with SIGKILL at random points of a long scripted run on a settings store file,
many times, and checks after each kill that the store opens cleanly, is consistent, and holds every
write that was flushed before the kill.

What counts as flushed: the runner flushes the whole store on every `store set`, and prints the
answer of the `store get` that follows only after that. So once such a marker answer is printed,
every value any earlier answer showed is on disk, unless a later write replaced it; and a later
write's value is one the uninterrupted run shows further on. The script is a file
(long_run.sim); a flow added to it is checked the same way as long as each write is followed by a
`store get` of its key."""

import argparse
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import threading
import time

QUERIES = ("store get", "store dump", "tree", "state", "log", "shot", "echo")
ABSENT = ("absent",)


def script_queries(path):
    """For each line of output the script produces: the key of a `store get`, and whether it is a
    marker (it directly follows a `store set` of the same key)."""
    queries = []
    previous = None
    with open(path) as f:
        for raw in f:
            line = raw.split("#", 1)[0].strip() if not raw.lstrip().startswith("echo") else raw.strip()
            if not line:
                continue
            words = line.split()
            if any(line == q or line.startswith(q + " ") for q in QUERIES):
                key = words[2] if line.startswith("store get") else None
                marker = key is not None and previous is not None and previous[:2] == ["store", "set"] \
                    and previous[2] == key
                queries.append((key, marker))
            previous = words
    return queries


def typed(value):
    # In Python True == 1: a bool and an int must not pass for each other.
    return (type(value).__name__, json.dumps(value, sort_keys=True))


def values_of(line):
    """The store values an answer shows: {key: typed value or ABSENT}."""
    answer = json.loads(line)
    if "store" not in answer:
        return {}
    if isinstance(answer["store"], dict):
        return {k: typed(v) for k, v in answer["store"].items()}
    return {answer["store"]: ABSENT if answer.get("absent") else typed(answer["value"])}


def run_sim(sim, store, script_text, timeout=60):
    result = subprocess.run([sim, "--store", store, "-"], input=script_text, capture_output=True, text=True,
                            timeout=timeout)
    return result.returncode, result.stdout.splitlines(), result.stderr


def remove_store(store):
    folder = os.path.dirname(store)
    for name in os.listdir(folder):
        if name.startswith(os.path.basename(store)):
            os.remove(os.path.join(folder, name))


def killed_run(sim, store, script, reference, rng):
    """Runs the script and kills it at a random point; returns the lines it printed."""
    process = subprocess.Popen([sim, "--store", store, script], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(line.rstrip("\n") for line in process.stdout))
    reader.start()
    if rng.random() < 0.5:
        # After a chosen answer, and a little later still, so that the kill lands inside whatever
        # the runner does next: a write, a flush, a battle's frames.
        target = rng.randint(0, len(reference))
        deadline = time.monotonic() + 30
        while len(lines) < target and process.poll() is None and time.monotonic() < deadline:
            time.sleep(0.0002)
        time.sleep(rng.uniform(0, 0.004))
    else:
        time.sleep(rng.uniform(0, 0.25))
    try:
        process.send_signal(signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()
    reader.join()
    return lines


# Keys the game rewrites by itself between two answers (the hearts' clock ticks once a second on
# the results and saves each tick; a battle's close writes the high score and the quests), so a
# kill can leave a value that no answer printed. Such a key is still held to the last value an
# answer showed as long as the uninterrupted run never changes it again.
GAME_TIMED_KEYS = {"lifeCount", "leftTime", "unixTime", "localTime", "saveTime", "passageTime", "highscore"}


def check_store(sim, store, printed, reference, queries):
    """Problems found in the store after a kill, as sentences."""
    problems = []
    if printed != reference[:len(printed)]:
        return ["the killed run printed something other than the uninterrupted run did"]
    status, out, err = run_sim(sim, store, "store dump\n")
    if status != 0 or "store:" in err or len(out) != 1:
        return [f"the store did not open cleanly after the kill (status {status}): {err.strip()}"]
    folder = os.path.dirname(store)
    if any(".damaged-" in name for name in os.listdir(folder)):
        problems.append("the store was moved aside as damaged")
    db = sqlite3.connect(store)
    try:
        check = db.execute("PRAGMA integrity_check").fetchone()[0]
        if check != "ok":
            problems.append(f"the integrity check says {check!r}")
    finally:
        db.close()
    stored = values_of(out[0])

    # The last marker printed: everything any answer up to it showed has been flushed.
    last_marker = max((i for i in range(len(printed)) if queries[i][1]), default=-1)
    known = {}  # key -> index of the last answer at or before the marker that showed it
    for i in range(last_marker + 1):
        for key in values_of(reference[i]):
            known[key] = i
    every_key = set(stored)
    for line in reference:
        every_key.update(values_of(line))
    for key in sorted(every_key):
        have = stored.get(key, ABSENT)
        if key in known:
            since = known[key]
            allowed = {values_of(reference[i]).get(key) for i in range(since, len(reference))}
            if have not in allowed and not (key in GAME_TIMED_KEYS and len(allowed) > 1):
                problems.append(f"{key} is {have[1] if have != ABSENT else 'absent'}, but "
                                f"{values_of(reference[since])[key][1]} was flushed before the kill")
        elif key not in GAME_TIMED_KEYS:
            allowed = {values_of(line).get(key) for line in reference} | {ABSENT}
            if have not in allowed and key in {k for line in reference for k in values_of(line)}:
                problems.append(f"{key} holds {have[1]}, a value the run never had")
    return problems


def unwritable_store(sim, work):
    """A store that cannot be written says so at open, and a `store set` on it fails."""
    blocker = os.path.join(work, "not-a-folder")
    with open(blocker, "w") as f:
        f.write("a file where the store's folder should be")
    status, out, err = run_sim(sim, os.path.join(blocker, "settings.sqlite"), "store set soulKey int 3\n")
    problems = []
    if "store:" not in err or "will not be kept" not in err:
        problems.append(f"opening an unwritable store did not say so: {err!r}")
    if status != 1 or "store set soulKey: the write failed" not in err:
        problems.append(f"a store set that could not be kept was not reported (status {status}): {err!r}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sim", required=True)
    parser.add_argument("--script", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--runs", type=int, default=80)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    rng = random.Random(seed)
    os.makedirs(args.work, exist_ok=True)
    store = os.path.join(args.work, "settings.sqlite")

    failures = unwritable_store(args.sim, args.work)
    queries = script_queries(args.script)
    remove_store(store)
    with open(args.script) as f:
        status, reference, err = run_sim(args.sim, store, f.read())
    if status != 0 or len(reference) != len(queries):
        print(f"the uninterrupted run failed or printed {len(reference)} lines for {len(queries)} queries "
              f"(status {status}): {err}")
        return 1
    if not any(marker for _, marker in queries):
        print("the script has no `store set` followed by `store get` of the same key: nothing to check")
        return 1

    killed_mid_run = 0
    for run in range(args.runs):
        remove_store(store)
        printed = killed_run(args.sim, store, args.script, reference, rng)
        killed_mid_run += len(printed) < len(reference)
        for problem in check_store(args.sim, store, printed, reference, queries):
            failures.append(f"run {run} (killed after {len(printed)} answers): {problem}")
    for failure in failures:
        print("FAIL:", failure)
    print(f"seed {seed}: {args.runs} runs, {killed_mid_run} killed before the end, {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
