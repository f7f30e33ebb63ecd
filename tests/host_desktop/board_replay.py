"""A battle played in the real window (xdotool under Xvfb) is recorded from its start to its
results and its score submitted with the replay to a zelvoria-server that plays replays again
(--verify require): the board takes it as verified, serves the replay at /replay/ID, and the runner
and `zelvoria --replay URL` both play it to the same score. The same replay with the score raised
by one is refused with the score the replay really ends with."""

import argparse
import json
import os
import shutil
import subprocess
import sys
import time
import urllib.error
import urllib.request

FRAME = (300, 600)


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True, timeout=20).stdout.strip()


def find_window(process):
    deadline = time.time() + 30
    while time.time() < deadline:
        if process.poll() is not None:
            raise SystemExit("the game exited before its window showed: %s" % process.returncode)
        found = xdotool("search", "--onlyvisible", "--name", "Zelvoria")
        if found:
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
    time.sleep(0.25)


def start_server(args, work):
    command = [args.server, "--port", "0", "--db", os.path.join(work, "board.sqlite"), "--rate-limit", "0",
               "--verify", "require", "--verifier", args.verifier]
    server = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    if "answering on " not in line:
        raise SystemExit("the server did not start: %s %s" % (line, server.stderr.read()))
    return server, line.split("answering on ")[1].split()[0]


def get(url):
    with urllib.request.urlopen(url, timeout=30) as answer:
        return answer.read().decode()


def post(url, body):
    request = urllib.request.Request(url, data=json.dumps(body).encode(), method="POST",
                                     headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(request, timeout=60) as answer:
            return answer.status, json.loads(answer.read())
    except urllib.error.HTTPError as refused:
        return refused.code, json.loads(refused.read())


def sim_state(args, script_text, work):
    path = os.path.join(work, "shared.sim")
    with open(path, "w") as f:
        f.write(script_text + "state\n")
    result = subprocess.run([args.sim, "--quiet", path], capture_output=True, text=True, timeout=120)
    states = [json.loads(l)["state"] for l in result.stdout.splitlines() if l.startswith('{"state"')]
    if result.returncode != 0 or not states:
        raise SystemExit("zelvoria-sim could not play the shared replay: %s" % result.stdout)
    return states[-1]


def battle_through_character_select(args, url, env):
    """Heroine 2 picked in character select: her battle comes in through a transition, and its
    recording starts when the transition is over, as the replay's `scene battle` does."""
    data = os.path.join(args.work, "select")
    os.makedirs(data)
    game = subprocess.Popen([args.game, "--size", "%dx%d" % FRAME, "--data", data, "--server", url,
                             "--scene", "chara-select", "9", "--screenshot", "50", os.path.join(args.work, "select.png")],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    window = find_window(game)
    xdotool("mousemove", "--window", window, int(FRAME[0] * 0.745), FRAME[1] // 2)
    xdotool("click", "1")
    time.sleep(6)  # her picture steps to the centre, then the battle flips in and starts
    heroine = (FRAME[0] // 2, int(FRAME[1] * 0.83))
    for i in range(10):
        drag(window, heroine, (60 + (i * 71) % 200, 120))
    out, err = game.communicate(timeout=120)
    if game.returncode != 0:
        raise SystemExit("the game through character select exited with %d: %s" % (game.returncode, err))
    entries = json.loads(get(url + "/ranking?chara=1"))["entries"]
    if len(entries) != 1 or entries[0].get("verified") is not True:
        raise SystemExit("the battle reached through character select is not verified: %s\n%s" % (entries, err))
    local = json.load(open(os.path.join(data, "ranking_local.json")))
    if local["1"][:1] != [entries[0]["score"]]:
        raise SystemExit("the board's score %s is not the window's %s" % (entries[0]["score"], local))
    return entries[0]["score"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--verifier", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if not shutil.which("xdotool"):
        print("xdotool is missing (scripts/deps.sh installs it)")
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(os.path.join(args.work, "data"))
    server, url = start_server(args, args.work)
    try:
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        # Unattended: the window closes after 45 s of game time, long after the results are up.
        game = subprocess.Popen([args.game, "--size", "%dx%d" % FRAME, "--data", os.path.join(args.work, "data"),
                                 "--server", url, "--scene", "battle", "0", "9",
                                 "--screenshot", "45", os.path.join(args.work, "end.png")],
                                env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        window = find_window(game)
        heroine = (FRAME[0] // 2, int(FRAME[1] * 0.83))
        for i in range(12):
            drag(window, heroine, (40 + (i * 53) % 220, 100))
        out, err = game.communicate(timeout=120)
        if game.returncode != 0:
            raise SystemExit("the game exited with %d: %s" % (game.returncode, err))
        through_select = battle_through_character_select(args, url, env)

        entries = json.loads(get(url + "/ranking?chara=0"))["entries"]
        if len(entries) != 1:
            raise SystemExit("the board should hold the window's battle: %s\n%s" % (entries, err))
        entry = entries[0]
        if entry.get("verified") is not True or "replay" not in entry:
            raise SystemExit("the window's score is not verified: %s" % entry)
        local = json.load(open(os.path.join(args.work, "data", "ranking_local.json")))
        if local["0"][:1] != [entry["score"]]:
            raise SystemExit("the board's score %s is not the window's %s" % (entry["score"], local))
        outbox = json.load(open(os.path.join(args.work, "data", "ranking_outbox.json")))
        if outbox:
            raise SystemExit("the outbox should be empty once the board took the score: %s" % outbox)

        replay = get(url + "/replay/" + entry["replay"])
        if "scene battle 0 9" not in replay or "down " not in replay:
            raise SystemExit("the shared replay is not the battle:\n" + replay)
        state = sim_state(args, replay, args.work)
        if state["score"] != entry["score"] or state["maxCombo"] != entry["combo"]:
            raise SystemExit("the runner plays the shared replay to %s/%s, the board says %s/%s"
                             % (state["score"], state["maxCombo"], entry["score"], entry["combo"]))

        window_replay = subprocess.run([args.game, "--replay", url + "/replay/" + entry["replay"], "--screenshot", "1",
                                        os.path.join(args.work, "replay.png")],
                                       env=env, capture_output=True, text=True, timeout=180)
        replayed = [json.loads(l)["state"] for l in window_replay.stdout.splitlines() if l.startswith('{"state"')]
        if window_replay.returncode != 0 or not replayed or replayed[-1]["score"] != entry["score"]:
            raise SystemExit("zelvoria --replay URL ended elsewhere (%d): %s %s"
                             % (window_replay.returncode, window_replay.stdout, window_replay.stderr))

        status, refusal = post(url + "/ranking", {"player": "forger", "name": "F", "chara": 0,
                                                  "score": entry["score"] + 1, "combo": entry["combo"],
                                                  "replay": replay})
        expected = {"field": "replay", "error": "the replay ends with score %d" % entry["score"]}
        if status != 422 or refusal != expected:
            raise SystemExit("the raised score got %d %s" % (status, refusal))
        print("the window's battle (score %d, combo %d, %d bytes of replay) is verified, shared and "
              "played again to the same score; score+1 refused; a battle reached through character "
              "select (score %d) verified too" % (entry["score"], entry["combo"], len(replay), through_select))
    finally:
        server.terminate()
        server.wait(timeout=20)
    return 0


if __name__ == "__main__":
    sys.exit(main())
