"""Files the desktop game reads from outside: settings.ini and a --replay script are read only when
they are regular files, each warning is said once, and whatever is refused is named. Runs on SDL's
dummy video driver: nothing here needs a window system."""

import argparse
import os
import shutil
import subprocess
import sys

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def run(game, *args, seconds=60):
    """(status, stderr) of the game, status None when it had to be killed after `seconds`."""
    try:
        done = subprocess.run([game, *args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              timeout=seconds)
        return done.returncode, done.stderr
    except subprocess.TimeoutExpired as expired:
        return None, expired.stderr.decode() if isinstance(expired.stderr, bytes) else (expired.stderr or "")


def screenshot_run(game, work, name, prepare):
    data = os.path.join(work, name)
    os.makedirs(data)
    prepare(data)
    shot = os.path.join(work, name + ".png")
    status, stderr = run(game, "--size", "320x640", "--data", data, "--screenshot", "0.5", shot)
    check(status == 0, f"{name}: the unattended run ended by itself with 0 (got {status}): {stderr!r}")
    return data, stderr


def settings_warnings_once(game, work):
    def prepare(data):
        with open(os.path.join(data, "settings.ini"), "w") as f:
            f.write("no equals sign here\nrenderer = fast\n")

    data, stderr = screenshot_run(game, work, "settings_once", prepare)
    for warning in ("settings.ini:1: expected 'key = value'", "renderer wants auto, gpu or software"):
        count = stderr.count(warning)
        check(count == 1, f"settings_once: '{warning}' said once (said {count} times): {stderr!r}")


def settings_fifo(game, work):
    data, stderr = screenshot_run(game, work, "settings_fifo",
                                  lambda data: os.mkfifo(os.path.join(data, "settings.ini")))
    check("settings.ini is a FIFO" in stderr, f"settings_fifo: the FIFO was refused by name: {stderr!r}")


def replay_refused(game, work):
    folder = os.path.join(work, "a_folder")
    os.makedirs(folder)
    for name, path, said in (("replay_device", "/dev/zero", "/dev/zero: is a device"),
                             ("replay_folder", folder, folder + ": is a folder"),
                             ("replay_missing", os.path.join(work, "absent.sim"), "absent.sim: no such file")):
        status, stderr = run(game, "--replay", path, seconds=30)
        check(status == 2, f"{name}: the replay was refused with status 2 (got {status})")
        check(said in stderr, f"{name}: the refusal said '{said}': {stderr!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    os.environ["SDL_VIDEODRIVER"] = "dummy"
    os.environ["SDL_AUDIODRIVER"] = "dummy"
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)

    settings_warnings_once(args.game, args.work)
    settings_fifo(args.game, args.work)
    replay_refused(args.game, args.work)

    shutil.rmtree(args.work, ignore_errors=True)
    if failures:
        print(len(failures), "failed")
        return 1
    print("all outside-file cases passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
