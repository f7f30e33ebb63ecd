#!/usr/bin/python3
"""Generates the Zelvoria asset pack from catalogue.tsv into an output folder.

    generate.py OUTDIR [--catalogue FILE] [--jobs N] [--force]
    generate.py --list [--catalogue FILE]     prints the names of the files a run writes

Pictures are PNG or JPEG files, atlases are Apple XML plists with one packed sheet each, bitmap fonts are
text BMFont files with one glyph sheet, and sounds are MP3. A stamp in OUTDIR holds a hash of the generator
and the catalogue; when it matches, nothing is redrawn.
"""

import argparse
import hashlib
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ProcessPoolExecutor

# The drawing modules are imported from the source folder, which must stay free of generated files.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCES = ("generate.py", "sounds.py") + tuple(
    sorted(os.path.join("pictures", f) for f in os.listdir(os.path.join(HERE, "pictures")) if f.endswith(".py")))
STAMP = ".zelvoria-pack.stamp"
ASSET_ENDINGS = (".png", ".jpg", ".plist", ".fnt", ".mp3")
PAD = 2  # pixels of clear space around every atlas frame, so filtering never bleeds a neighbour in


class Entry:
    def __init__(self, fields, line):
        if len(fields) != 7:
            raise ValueError("catalogue line %d: expected 7 tab-separated fields, got %d" % (line, len(fields)))
        self.name, self.kind, self.atlas, w, h, self.recipe, self.shows = fields
        self.width = int(w) if w != "-" else None
        self.height = int(h) if h != "-" else None
        self.line = line


def read_catalogue(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            raw = raw.rstrip("\n")
            if not raw or raw.startswith("#"):
                continue
            entries.append(Entry(raw.split("\t"), number))
    return entries


def sheet_name(atlas):
    return atlas[: -len(".plist")] + ".png"


def save_surface(surface, path):
    if path.endswith(".png"):
        surface.write_to_png(path)
        return
    # JPEG: cairo has no writer, so the pixels go to cjpeg as a binary PPM.
    w, h = surface.get_width(), surface.get_height()
    stride = surface.get_stride()
    data = bytes(surface.get_data())
    rgb = bytearray(w * h * 3)
    for y in range(h):
        row = data[y * stride: y * stride + w * 4]
        out = memoryview(rgb)[y * w * 3: (y + 1) * w * 3]
        out[0::3] = row[2::4]
        out[1::3] = row[1::4]
        out[2::3] = row[0::4]
    ppm = b"P6\n%d %d\n255\n" % (w, h) + bytes(rgb)
    subprocess.run(["cjpeg", "-quality", "90", "-optimize", "-outfile", path], input=ppm, check=True)


def flatten_for_jpeg(surface):
    # JPEG has no alpha: composite onto white so no black shows through transparent corners.
    import cairo
    flat = cairo.ImageSurface(cairo.FORMAT_RGB24, surface.get_width(), surface.get_height())
    ctx = cairo.Context(flat)
    ctx.set_source_rgb(1, 1, 1)
    ctx.paint()
    ctx.set_source_surface(surface)
    ctx.paint()
    flat.flush()
    return flat


def job_image(entry, outdir):
    import pictures
    surface = pictures.render(entry.recipe, entry.width, entry.height)
    path = os.path.join(outdir, entry.name)
    if entry.name.endswith(".jpg"):
        surface = flatten_for_jpeg(surface)
    save_surface(surface, path)
    return entry.name


def pack(frames):
    """Shelf packing, tallest first. Returns the sheet size and each frame's position."""
    widest = max(f.width for f in frames) + 2 * PAD
    area = sum((f.width + 2 * PAD) * (f.height + 2 * PAD) for f in frames)
    sheet_w = max(widest, 256)
    while sheet_w * sheet_w < area and sheet_w < 4096:
        sheet_w *= 2
    sheet_w = max(sheet_w, widest)
    order = sorted(frames, key=lambda f: (-f.height, -f.width, f.name))
    x = y = shelf = 0
    places = {}
    for f in order:
        fw, fh = f.width + 2 * PAD, f.height + 2 * PAD
        if x + fw > sheet_w:
            x, y, shelf = 0, y + shelf, 0
        places[f.name] = (x + PAD, y + PAD)
        x += fw
        shelf = max(shelf, fh)
    return sheet_w, y + shelf, places


def job_atlas(atlas, frames, outdir):
    import cairo
    import pictures
    sheet_w, sheet_h, places = pack(frames)
    sheet = cairo.ImageSurface(cairo.FORMAT_ARGB32, sheet_w, sheet_h)
    ctx = cairo.Context(sheet)
    plist_frames = {}
    for f in frames:
        x, y = places[f.name]
        ctx.set_source_surface(pictures.render(f.recipe, f.width, f.height), x, y)
        ctx.paint()
        plist_frames[f.name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, f.width, f.height),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (f.width, f.height),
            "sourceSize": "{%d,%d}" % (f.width, f.height),
        }
    sheet.flush()
    sheet.write_to_png(os.path.join(outdir, sheet_name(atlas)))
    doc = {
        "frames": plist_frames,
        "metadata": {
            "format": 2,
            "realTextureFileName": sheet_name(atlas),
            "size": "{%d,%d}" % (sheet_w, sheet_h),
            "textureFileName": sheet_name(atlas),
        },
    }
    with open(os.path.join(outdir, atlas), "wb") as f:
        plistlib.dump(doc, f, fmt=plistlib.FMT_XML, sort_keys=True)
    return atlas


FONT_CHARS = {"digits": "0123456789", "digits_colon": "0123456789:", "digits_slash": "0123456789/"}


def advance(c, glyph_width):
    # Digit cells are as wide as the widest digit; stepping a little less keeps "1" from leaving gaps.
    return max(1, int(round(glyph_width * 0.84))) if c.isdigit() else glyph_width


def job_font(entry, outdir):
    import pictures
    _, charset, colour = entry.recipe.split(":")
    chars = FONT_CHARS[charset] + " "
    surface, places, pad = pictures.glyph_sheet(chars, entry.width, entry.height, colour)
    page = entry.name[: -len(".fnt")] + ".png"
    surface.write_to_png(os.path.join(outdir, page))
    w, h = surface.get_width(), surface.get_height()
    base = int(round(entry.height * 0.8))
    lines = [
        'info face="Zelvoria %s" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        'padding=0,0,0,0 spacing=%d,%d' % (entry.name[:-4], entry.height, pad, pad),
        "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (entry.height, base, w, h),
        'page id=0 file="%s"' % page,
        "chars count=%d" % len(chars),
    ]
    for c, (x, gw) in zip(chars, places):
        if c == " ":
            lines.append("char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
                         % (entry.width // 2))
            continue
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=0 yoffset=0 xadvance=%d page=0 chnl=15"
                     % (ord(c), x, pad, gw, entry.height, advance(c, gw)))
    with open(os.path.join(outdir, entry.name), "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")
    return entry.name


def job_sound(entry, outdir):
    import sounds
    sounds.make_sound(entry.recipe, os.path.join(outdir, entry.name))
    return entry.name


def expected_outputs(entries):
    names = set()
    for e in entries:
        if e.kind in ("image", "sound"):
            names.add(e.name)
        elif e.kind == "atlas":
            names.update((e.name, sheet_name(e.name)))
        elif e.kind == "font":
            names.update((e.name, e.name[: -len(".fnt")] + ".png"))
    return names


def validate(entries):
    problems = []
    seen = set()
    atlases = {e.name for e in entries if e.kind == "atlas"}
    for e in entries:
        key = (e.name, e.kind, e.atlas)
        if key in seen:
            problems.append("line %d: %s listed twice" % (e.line, e.name))
        seen.add(key)
        endings = {"image": (".png", ".jpg"), "frame": (".png", ".jpg"), "atlas": (".plist",), "font": (".fnt",),
                   "sound": (".mp3",)}
        if e.kind not in endings:
            problems.append("line %d: unknown kind %s" % (e.line, e.kind))
        elif not e.name.endswith(endings[e.kind]):
            problems.append("line %d: %s cannot be written as a %s" % (e.line, e.name, e.kind))
        if e.kind == "frame" and e.atlas not in atlases:
            problems.append("line %d: %s names the unknown atlas %s" % (e.line, e.name, e.atlas))
        if e.kind in ("image", "frame", "font") and not (e.width and e.height):
            problems.append("line %d: %s needs a size" % (e.line, e.name))
    derived = {sheet_name(a) for a in atlases} | {e.name[:-4] + ".png" for e in entries if e.kind == "font"}
    for e in entries:
        if e.kind == "image" and e.name in derived:
            problems.append("line %d: %s clashes with a generated sheet" % (e.line, e.name))
    return problems


def fingerprint(catalogue):
    h = hashlib.sha256()
    for name in SOURCES:
        with open(os.path.join(HERE, name), "rb") as f:
            h.update(f.read())
    with open(catalogue, "rb") as f:
        h.update(f.read())
    return h.hexdigest()


def missing_tools():
    """What this machine lacks to draw the pack, as Debian package names (scripts/deps.sh installs them)."""
    lacking = []
    try:
        import cairo  # noqa: F401
    except ImportError:
        lacking.append("python3-cairo")
    try:
        import gi
        gi.require_version("Pango", "1.0")
        gi.require_version("PangoCairo", "1.0")
        from gi.repository import Pango, PangoCairo  # noqa: F401
    except (ImportError, ValueError):
        lacking.append("python3-gi gir1.2-pango-1.0")
    for tool, package in (("lame", "lame"), ("espeak-ng", "espeak-ng"), ("cjpeg", "libjpeg-turbo-progs")):
        if shutil.which(tool) is None:
            lacking.append(package)
    return lacking


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("outdir", nargs="?")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--catalogue", default=os.path.join(HERE, "catalogue.tsv"))
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    parser.add_argument("--force", action="store_true")
    args = parser.parse_args(argv)

    try:
        entries = read_catalogue(args.catalogue)
    except (OSError, ValueError) as exc:
        print("catalogue: %s" % exc, file=sys.stderr)
        return 1
    problems = validate(entries)
    if problems:
        for p in problems:
            print("catalogue: " + p, file=sys.stderr)
        return 1
    if args.list:
        print("\n".join(sorted(expected_outputs(entries))))
        return 0
    if not args.outdir:
        parser.error("the output folder is missing")
    os.makedirs(args.outdir, exist_ok=True)
    stamp = os.path.join(args.outdir, STAMP)
    digest = fingerprint(args.catalogue)
    wanted = expected_outputs(entries)
    if not args.force and os.path.exists(stamp):
        complete = all(os.path.isfile(os.path.join(args.outdir, n)) for n in wanted)
        with open(stamp, encoding="ascii") as f:
            if f.read().strip() == digest and complete:
                os.utime(stamp)  # keeps the build tool from asking again
                print("asset pack is up to date")
                return 0

    lacking = missing_tools()
    if lacking:
        print("generate: cannot draw the pack without: " + ", ".join(lacking), file=sys.stderr)
        return 1
    sys.path.insert(0, HERE)
    if os.path.exists(stamp):
        os.remove(stamp)  # until this run has finished, the folder is not a complete pack
    # Pack files the catalogue no longer names are dropped. Only asset files: the build tool keeps its own
    # files in this folder too.
    for name in os.listdir(args.outdir):
        path = os.path.join(args.outdir, name)
        if name.endswith(ASSET_ENDINGS) and name not in wanted and os.path.isfile(path):
            os.remove(path)

    frames = {}
    for e in entries:
        if e.kind == "frame":
            frames.setdefault(e.atlas, []).append(e)
    # The slowest jobs go first so the pool does not end waiting on one of them.
    work = []
    for e in entries:
        if e.kind == "image":
            work.append((e.width * e.height, job_image, (e, args.outdir)))
        elif e.kind == "font":
            work.append((1, job_font, (e, args.outdir)))
        elif e.kind == "sound":
            work.append((300000, job_sound, (e, args.outdir)))
        elif e.kind == "atlas":
            area = sum(f.width * f.height for f in frames.get(e.name, []))
            if not frames.get(e.name):
                print("catalogue: atlas %s has no frames" % e.name, file=sys.stderr)
                return 1
            work.append((area, job_atlas, (e.name, frames[e.name], args.outdir)))
    work.sort(key=lambda item: -item[0])
    failed = 0

    def report(fn, a, exc):
        what = a[0] if isinstance(a[0], str) else a[0].name
        print("generate: %s failed: %s" % (what, exc), file=sys.stderr)

    try:
        pool = ProcessPoolExecutor(max_workers=args.jobs) if args.jobs > 1 else None
    except OSError as exc:  # no shared memory for a pool on this machine: draw in this process
        print("generate: no process pool (%s), drawing serially" % exc, file=sys.stderr)
        pool = None
    if pool is None:
        for _, fn, a in work:
            try:
                fn(*a)
            except Exception as exc:  # report every broken entry, not just the first
                failed += 1
                report(fn, a, exc)
    else:
        with pool:
            futures = [(fn, a, pool.submit(fn, *a)) for _, fn, a in work]
            for fn, a, fut in futures:
                try:
                    fut.result()
                except Exception as exc:  # report every broken entry, not just the first
                    failed += 1
                    report(fn, a, exc)
    if failed:
        return 1
    with tempfile.NamedTemporaryFile("w", dir=args.outdir, delete=False, encoding="ascii") as f:
        f.write(digest + "\n")
    os.replace(f.name, stamp)
    print("asset pack: %d files in %s" % (len(wanted), args.outdir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
