"""Lays out the built page: the module, the page's script, the pack, the font cut down to the
glyphs the game shows, the icons, the manifest and the service worker, each built file named
with a hash of its contents, with .gz (and .br where Debian's brotli is installed) beside the
files that compress.

    assemble.py --module DIR --pack DIR --font FILE --out DIR
"""

import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
COMPRESSIBLE = {".js", ".wasm", ".json", ".html", ".ttf", ".plist", ".fnt", ".webmanifest", ".txt"}


def digest(data):
    return hashlib.sha256(data).hexdigest()[:10]


def hashed_name(name, data):
    stem, ext = os.path.splitext(name)
    return "%s.%s%s" % (stem, digest(data), ext)


def write(out, relative, data):
    path = os.path.join(out, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    return relative


def game_text():
    """Every character the game's code can show, with ASCII for numbers and names."""
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for folder in ("src", "host/web"):
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in files:
                if name.endswith((".cpp", ".h", ".js")):
                    with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(c for c in f.read() if ord(c) > 0x7F)
    catalogue = os.path.join(ROOT, "assets", "catalogue.tsv")
    if os.path.exists(catalogue):
        with open(catalogue, encoding="utf-8") as f:
            chars.update(c for c in f.read() if ord(c) > 0x7F)
    chars.update("０１２３４５６７８９：／×　、。「」！？ー")
    return "".join(sorted(chars))


def icon_python():
    """The icon is drawn with Debian's cairo bindings, which only the system's python3 has."""
    system = "/usr/bin/python3"
    return system if os.path.exists(system) else sys.executable


def subset_font(font, work):
    text_file = os.path.join(work, "glyphs.txt")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(game_text())
    target = os.path.join(work, "zelvoria-gothic.ttf")
    subprocess.run(["pyftsubset", font, "--text-file=" + text_file, "--output-file=" + target,
                    "--layout-features=*", "--no-hinting"], check=True)
    with open(target, "rb") as f:
        return f.read()


def compress(out, relative, brotli):
    if os.path.splitext(relative)[1] not in COMPRESSIBLE:
        return
    path = os.path.join(out, relative)
    with open(path, "rb") as f:
        data = f.read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, 9, mtime=0))
    if brotli:
        subprocess.run([brotli, "-f", "-q", "11", "-o", path + ".br", path], check=True)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--module", required=True, help="folder with zelvoria.js and zelvoria.wasm")
    parser.add_argument("--pack", required=True, help="the generated asset pack")
    parser.add_argument("--font", required=True, help="the Japanese TrueType font to cut down")
    parser.add_argument("--out", required=True)
    args = parser.parse_args(argv)

    out = args.out
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    work = os.path.join(out, ".work")
    os.makedirs(work)
    built = []  # every file the service worker keeps

    def add(name, data, hashed=True):
        relative = hashed_name(name, data) if hashed else name
        built.append(write(out, relative, data))
        return relative

    with open(os.path.join(args.module, "zelvoria.wasm"), "rb") as f:
        wasm = add("zelvoria.wasm", f.read())
    with open(os.path.join(args.module, "zelvoria.js"), "rb") as f:
        engine = add("zelvoria.js", f.read())
    with open(os.path.join(args.module, "zelvoria-sim.wasm"), "rb") as f:
        sim_wasm = add("zelvoria-sim.wasm", f.read())
    with open(os.path.join(args.module, "zelvoria-sim.js"), "rb") as f:
        sim_engine = add("zelvoria-sim.js", f.read())
    with open(os.path.join(HERE, "zelvoria-page.js"), "rb") as f:
        page = add("zelvoria-page.js", f.read())
    font = add("zelvoria-gothic.ttf", subset_font(args.font, work))

    with open(os.path.join(HERE, "first-screens.txt"), encoding="utf-8") as f:
        first = [line.strip() for line in f if line.strip() and not line.startswith("#")]
    names = sorted(n for n in os.listdir(args.pack) if os.path.isfile(os.path.join(args.pack, n)))
    missing = [n for n in first if n not in names]
    if missing:
        print("assemble.py: first-screens.txt names files the pack lacks: " + " ".join(missing), file=sys.stderr)
        return 1
    order = first + [n for n in names if n not in first]
    files = []
    for name in order:
        with open(os.path.join(args.pack, name), "rb") as f:
            data = f.read()
        relative = add("pack/" + name, data)
        files.append({"name": name, "url": relative[len("pack/"):], "size": len(data), "first": name in first})
    pack = add("pack.json", json.dumps({"files": files}, ensure_ascii=False, separators=(",", ":")).encode())

    for size in (192, 512):
        icon = os.path.join(work, "icon-%d.png" % size)
        subprocess.run([icon_python(), os.path.join(ROOT, "assets", "icon.py"), icon, str(size)], check=True)
        with open(icon, "rb") as f:
            add("icon-%d.png" % size, f.read(), hashed=False)
    with open(os.path.join(HERE, "manifest.webmanifest"), "rb") as f:
        add("manifest.webmanifest", f.read(), hashed=False)

    build = {"engine": engine, "wasm": wasm, "simEngine": sim_engine, "simWasm": sim_wasm, "pack": pack,
             "packFolder": "pack/", "font": font, "worker": "sw.js"}
    with open(os.path.join(HERE, "index.html"), encoding="utf-8") as f:
        index = f.read().replace("@BUILD@", json.dumps(build)).replace("@PAGE@", page)
    write(out, "index.html", index.encode())
    version = digest(index.encode())
    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        worker = f.read().replace("@FILES@", json.dumps(["./"] + built)).replace("@VERSION@", version)
    write(out, "sw.js", worker.encode())

    brotli = shutil.which("brotli")
    for relative in built + ["index.html", "sw.js"]:
        compress(out, relative, brotli)
    shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
