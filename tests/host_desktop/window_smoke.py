"""Starts the desktop game in a real window under Xvfb, lets a battle run for two seconds of game
time, and checks the window's frame it saved: a PNG of the window's size that is a picture, not
an empty or uniform frame."""

import argparse
import json
import os
import shutil
import struct
import subprocess
import sys
import zlib


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def distinct_colours(path):
    """Counts the colours of the picture (8-bit RGB or RGBA, any PNG filter)."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                return 0
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    colours = set()
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 0xFF
        for x in range(0, stride, channels * 8):
            colours.add(bytes(line[x:x + 3]))
        previous = line
    return len(colours)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--xvfb-run", required=True)
    parser.add_argument("--game", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--renderer", help="auto, gpu or software; also checks the frame report")
    args = parser.parse_args()

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    shot = os.path.join(args.work, "window.png")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    env.pop("SDL_VIDEODRIVER", None)  # a real X11 window, not SDL's dummy video driver
    command = [args.xvfb_run, "-a", "-s", "-screen 0 800x1000x24", args.game,
               "--size", "320x640", "--data", os.path.join(args.work, "data"),
               "--scene", "battle", "0", "9", "--screenshot", "2", shot]
    report = os.path.join(args.work, "frames.jsonl")
    if args.renderer:
        command += ["--renderer", args.renderer, "--frame-report", report]
    result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=100)
    if result.returncode != 0:
        print("the game exited with", result.returncode, "\n", result.stderr)
        return 1
    size = png_size(shot) if os.path.exists(shot) else None
    if size != (320, 640):
        print("expected a 320x640 PNG of the window, got", size)
        return 1
    colours = distinct_colours(shot)
    if colours < 50:
        print("the window's frame has only", colours, "colours: nothing was drawn")
        return 1
    if args.renderer:
        with open(report, encoding="utf-8") as f:
            lines = [json.loads(line) for line in f if line.strip()]
        used = lines[0].get("event", "") if lines else ""
        # gpu may fall back to SDL's software renderer where no accelerated one can be made.
        if not used.startswith("renderer ") or (args.renderer == "software" and used != "renderer software"):
            print("asked for", args.renderer, "the frame report says", repr(used))
            return 1
        summary = lines[-1].get("summary")
        # Two seconds of game time: 120 frames, the screenshot's own included.
        if not summary or summary["frames"] != 120:
            print("the frame report ends without the summary of 120 frames:", lines[-1])
            return 1
        print(used, "with", summary)
    print("window frame 320x640 with", colours, "sampled colours")
    return 0


if __name__ == "__main__":
    sys.exit(main())
