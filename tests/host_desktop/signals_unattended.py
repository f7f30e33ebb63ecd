"""The desktop game under a virtual X server, where a message box is a real window that waits for a
player: SIGTERM, SIGINT and SIGHUP end the game at once, even while a box is up, with the settings
saved; whatever else kills the game takes the box's helper and its window with it;
a --screenshot run, which nobody watches, never waits for a box and reports to standard error.
Run inside xvfb-run."""

import argparse
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import time

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def children(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[1]) == pid:
                with open(f"/proc/{entry}/cmdline", "rb") as f:
                    found.append((int(entry), f.read().split(b"\0")))
        except (OSError, IndexError, ValueError):
            pass
    return found


def wait_for(predicate, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(0.05)
    return False


def group(pgid):
    """The live (not zombie) processes of a process group."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[2]) == pgid and fields[0] != "Z":
                found.append(int(entry))
        except (OSError, IndexError, ValueError):
            pass
    return found


def damaged_store(data):
    os.makedirs(data)
    with open(os.path.join(data, "zelvoria.sqlite"), "wb") as f:
        f.write(b"this is no database " * 300)


def seeded_store(data):
    os.makedirs(data)
    db = sqlite3.connect(os.path.join(data, "zelvoria.sqlite"))
    db.execute("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)")
    db.execute("PRAGMA user_version=1")
    db.execute("INSERT INTO settings VALUES ('marker', 'int', 4242)")
    db.commit()
    db.close()


def store_rows(data):
    path = os.path.join(data, "zelvoria.sqlite")
    if not os.path.exists(path):
        return None
    db = sqlite3.connect(path)
    try:
        return dict(db.execute("SELECT key, value FROM settings").fetchall())
    except sqlite3.Error:
        return None
    finally:
        db.close()


def start(game, data, *extra):
    command = [game, "--size", "320x640", "--data", data, *extra]
    return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def finish(process, seconds):
    """The exit status within `seconds`, or None (the game is then killed)."""
    try:
        process.wait(timeout=seconds)
        return process.returncode
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None


def signal_while_a_box_is_up(game, work, sig, name):
    data = os.path.join(work, name)
    damaged_store(data)
    game_process = start(game, data)
    boxes = lambda: [pid for pid, argv in children(game_process.pid) if b"--message-box" in argv]
    check(wait_for(lambda: bool(boxes()), 30), f"{name}: the damaged store's message box appeared")
    helpers = boxes()
    time.sleep(0.5)
    sent = time.monotonic()
    game_process.send_signal(sig)
    status = finish(game_process, 10)
    took = time.monotonic() - sent
    check(status == 128 + sig, f"{name}: the game ended with status {128 + sig} (got {status}, {took:.1f} s)")
    check(took < 5, f"{name}: the game ended within 5 s of the signal (took {took:.1f} s)")
    check(all(not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split()[2] == "Z"
              for pid in helpers), f"{name}: the message box went with the game")
    end_leftovers(name, helpers)
    stderr = game_process.stderr.read()
    kept = [n for n in os.listdir(data) if n.startswith("zelvoria.sqlite.damaged-")]
    check(len(kept) == 1, f"{name}: the damaged store was kept aside ({os.listdir(data)})")
    check(store_rows(data) is not None, f"{name}: the fresh store opens as a settings store")
    check(not os.path.exists(os.path.join(data, "zelvoria.sqlite-journal")),
          f"{name}: no transaction was left open")
    check("saved" in stderr, f"{name}: the game said the settings were saved: {stderr!r}")


def end_leftovers(name, helpers):
    """Checks that the helpers' groups (the helper and the process SDL shows the box from) are gone
    soon after the game, then kills what is left: a box left up holds the game's pipes open."""
    check(wait_for(lambda: not any(group(pid) for pid in helpers), 5),
          f"{name}: the box's helper and its window went with the game ({[group(p) for p in helpers]})")
    for pid in helpers:
        for left in group(pid):
            os.kill(left, signal.SIGKILL)


def killed_at_a_box(game, work, sig, name):
    """A signal the game does not catch kills it; the box's helper group must not outlive it."""
    data = os.path.join(work, name)
    damaged_store(data)
    game_process = start(game, data)
    boxes = lambda: [pid for pid, argv in children(game_process.pid) if b"--message-box" in argv]
    check(wait_for(lambda: bool(boxes()), 30), f"{name}: the damaged store's message box appeared")
    helpers = boxes()
    # SDL shows the box from a process of its own in the helper's group: wait until it is there.
    wait_for(lambda: all(len(group(pid)) > 1 for pid in helpers), 5)
    time.sleep(0.5)
    game_process.send_signal(sig)
    status = finish(game_process, 10)
    check(status == -sig, f"{name}: the signal ended the game (status {status})")
    end_leftovers(name, helpers)


def signal_during_a_battle(game, work):
    data = os.path.join(work, "battle_sigint")
    seeded_store(data)
    game_process = start(game, data, "--scene", "battle", "0", "9")
    time.sleep(3)
    check(game_process.poll() is None, "battle: the game was still running before the signal")
    game_process.send_signal(signal.SIGINT)
    status = finish(game_process, 10)
    check(status == 128 + signal.SIGINT, f"battle: SIGINT ended the game with status 130 (got {status})")
    rows = store_rows(data)
    check(rows is not None and rows.get("marker") == 4242, f"battle: the stored value survived ({rows})")


def unattended(game, work, name, prepare, data_dir, expect):
    data = os.path.join(work, name)
    prepare(data)
    shot = os.path.join(work, name + ".png")
    game_process = start(game, data_dir(data), "--screenshot", "1", shot)
    status = finish(game_process, 40)
    stderr = game_process.stderr.read()
    check(status == 0, f"{name}: the unattended run ended by itself with 0 (got {status}): {stderr!r}")
    check(os.path.exists(shot), f"{name}: the unattended run saved its frame")
    lines = [line for line in stderr.splitlines() if expect(line, data)]
    check(len(lines) == 1, f"{name}: the store's message went to standard error in one line: {stderr!r}")


def window_destroyed(game, work, renderer):
    """No window manager here: a window closed from outside is destroyed under the game, which
    then ends as if the player had closed it, never with Xlib's BadWindow."""
    name = f"window_destroyed_{renderer}"
    data = os.path.join(work, name)
    seeded_store(data)
    game_process = start(game, data, "--renderer", renderer, "--scene", "battle", "0", "9")
    found = []

    def window_up():
        done = subprocess.run(["xdotool", "search", "--pid", str(game_process.pid), "--name", "^Zelvoria"],
                              capture_output=True, text=True)
        found[:] = done.stdout.split()
        return bool(found)

    check(wait_for(window_up, 30), f"{name}: the window appeared")
    time.sleep(1.5)
    for window in found:
        subprocess.run(["xdotool", "windowclose", window], capture_output=True)
    status = finish(game_process, 10)
    stderr = game_process.stderr.read()
    check(status == 0, f"{name}: the game ended cleanly (got {status}): {stderr!r}")
    check("BadWindow" not in stderr, f"{name}: no X error: {stderr!r}")
    rows = store_rows(data)
    check(rows is not None and rows.get("marker") == 4242, f"{name}: the store was kept ({rows})")


def record_on_a_full_disk(game, work):
    """A recording that cannot be written is said at once and the game ends non-zero: nobody may
    believe a replay exists that does not."""
    data = os.path.join(work, "record_full")
    os.makedirs(data)
    shot = os.path.join(work, "record_full.png")
    game_process = start(game, data, "--record", "/dev/full", "--screenshot", "1", shot)
    status = finish(game_process, 40)
    stderr = game_process.stderr.read()
    check(status not in (0, None), f"record_full: the game ended non-zero (got {status})")
    check("/dev/full could not be written" in stderr, f"record_full: the failed write was said: {stderr!r}")
    check("/dev/full is incomplete" in stderr, f"record_full: the end said so again: {stderr!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        print("run me inside xvfb-run")
        return 1
    os.environ.pop("SDL_VIDEODRIVER", None)  # the real X11 message boxes, not the dummy driver's
    os.environ["SDL_AUDIODRIVER"] = "dummy"
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)

    signal_while_a_box_is_up(args.game, args.work, signal.SIGTERM, "box_sigterm")
    signal_while_a_box_is_up(args.game, args.work, signal.SIGINT, "box_sigint")
    signal_while_a_box_is_up(args.game, args.work, signal.SIGHUP, "box_sighup")
    killed_at_a_box(args.game, args.work, signal.SIGQUIT, "box_sigquit")
    killed_at_a_box(args.game, args.work, signal.SIGUSR1, "box_sigusr1")
    killed_at_a_box(args.game, args.work, signal.SIGKILL, "box_sigkill")
    signal_during_a_battle(args.game, args.work)
    record_on_a_full_disk(args.game, args.work)
    if shutil.which("xdotool"):
        for renderer in ("software", "gpu"):
            window_destroyed(args.game, args.work, renderer)

    def names_both(line, data):
        store = os.path.join(data, "zelvoria.sqlite")
        return store in line and store + ".damaged-" in line

    unattended(args.game, args.work, "damaged_unattended", damaged_store, lambda d: d, names_both)

    def blocked(data):
        os.makedirs(os.path.dirname(data), exist_ok=True)
        with open(data, "w") as f:
            f.write("a file where the data folder should be")

    unattended(args.game, args.work, "unwritable_unattended", blocked, lambda d: os.path.join(d, "data"),
               lambda line, data: os.path.join(data, "data", "zelvoria.sqlite") in line
               and "will not be kept" in line)

    if failures:
        print(len(failures), "failed")
        return 1
    print("all signal and unattended cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
