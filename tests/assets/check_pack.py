#!/usr/bin/python3
"""Checks a generated asset pack against the catalogue it was drawn from.

Every entry must be in the pack as what the catalogue says it is: an image file of its size in pixels, a
frame of its atlas with that size, a bitmap font whose description and glyph sheet agree, or an MP3 sound.
With --sources, every literal asset name in the game's code must also be in the catalogue.
"""

import argparse
import os
import plistlib
import re
import struct
import sys

FONT_CHARS = {"digits": "0123456789", "digits_colon": "0123456789:", "digits_slash": "0123456789/"}


def read_catalogue(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            raw = raw.rstrip("\n")
            if not raw or raw.startswith("#"):
                continue
            fields = raw.split("\t")
            if len(fields) != 7:
                raise SystemExit("%s:%d: expected 7 fields, got %d" % (path, number, len(fields)))
            entries.append(dict(zip(("name", "kind", "atlas", "width", "height", "recipe", "shows"), fields)))
    return entries


def image_size(path):
    """(width, height) of a PNG or baseline/progressive JPEG, or None when the file is neither."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return ("png",) + struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                return None
            marker = data[i + 1]
            length = struct.unpack(">H", data[i + 2:i + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return ("jpg", w, h)
            i += 2 + length
    return None


def parse_rect(text):
    nums = [int(n) for n in re.findall(r"-?\d+", text)]
    return nums


def parse_fnt(path):
    """The BMFont text form: one tag per line, key=value pairs, quoted values may hold spaces."""
    tags = []
    with open(path, encoding="ascii") as f:
        for line in f:
            parts = line.split(None, 1)
            if not parts:
                continue
            pairs = re.findall(r'(\w+)=("[^"]*"|\S+)', parts[1] if len(parts) > 1 else "")
            values = {k: v.strip('"') for k, v in pairs}
            tags.append((parts[0], values))
    return tags


class Checker:
    def __init__(self, pack):
        self.pack = pack
        self.problems = []
        self.atlases = {}

    def fail(self, message):
        self.problems.append(message)

    def path(self, name):
        return os.path.join(self.pack, name)

    def check_image(self, e):
        p = self.path(e["name"])
        if not os.path.isfile(p):
            return self.fail("%s: image missing" % e["name"])
        got = image_size(p)
        want_format = "jpg" if e["name"].endswith(".jpg") else "png"
        if got is None or got[0] != want_format:
            return self.fail("%s: not a %s file" % (e["name"], want_format.upper()))
        if got[1:] != (int(e["width"]), int(e["height"])):
            self.fail("%s: %dx%d pixels, catalogue says %sx%s" % (e["name"], got[1], got[2], e["width"], e["height"]))

    def load_atlas(self, name):
        if name in self.atlases:
            return self.atlases[name]
        self.atlases[name] = None
        p = self.path(name)
        if not os.path.isfile(p):
            self.fail("%s: atlas missing" % name)
            return None
        try:
            with open(p, "rb") as f:
                doc = plistlib.load(f)
        except Exception as exc:
            self.fail("%s: not a readable plist (%s)" % (name, exc))
            return None
        meta = doc.get("metadata", {})
        if meta.get("format") != 2 or "textureFileName" not in meta or not isinstance(doc.get("frames"), dict):
            self.fail("%s: needs frames and metadata with format 2 and textureFileName" % name)
            return None
        sheet = self.path(meta["textureFileName"])
        size = image_size(sheet) if os.path.isfile(sheet) else None
        if size is None or size[0] != "png":
            self.fail("%s: sheet %s missing or not a PNG" % (name, meta["textureFileName"]))
            return None
        if "size" in meta and parse_rect(meta["size"]) != list(size[1:]):
            self.fail("%s: metadata size %s differs from the sheet's %dx%d" % (name, meta["size"], *size[1:]))
        for frame, info in doc["frames"].items():
            x, y, w, h = parse_rect(info.get("frame", ""))[:4] or (0, 0, 0, 0)
            if info.get("rotated") is not False:
                self.fail("%s: frame %s must not be rotated" % (name, frame))
            if x < 0 or y < 0 or x + w > size[1] or y + h > size[2] or w <= 0 or h <= 0:
                self.fail("%s: frame %s lies outside its %dx%d sheet" % (name, frame, *size[1:]))
            if parse_rect(info.get("sourceSize", "")) != [w, h] or parse_rect(info.get("offset", "")) != [0, 0]:
                self.fail("%s: frame %s has a source size or offset that does not match its rectangle" % (name, frame))
        self.atlases[name] = doc
        return doc

    def check_frame(self, e):
        doc = self.load_atlas(e["atlas"])
        if doc is None:
            return
        info = doc["frames"].get(e["name"])
        if info is None:
            return self.fail("%s: not a frame of %s" % (e["name"], e["atlas"]))
        w, h = parse_rect(info["frame"])[2:4]
        if (w, h) != (int(e["width"]), int(e["height"])):
            self.fail("%s in %s: %dx%d, catalogue says %sx%s" % (e["name"], e["atlas"], w, h, e["width"], e["height"]))

    def check_font(self, e):
        p = self.path(e["name"])
        if not os.path.isfile(p):
            return self.fail("%s: font missing" % e["name"])
        try:
            tags = parse_fnt(p)
        except (UnicodeDecodeError, ValueError) as exc:
            return self.fail("%s: unreadable (%s)" % (e["name"], exc))
        common = [v for t, v in tags if t == "common"]
        pages = [v for t, v in tags if t == "page"]
        counts = [v for t, v in tags if t == "chars"]
        chars = {int(v["id"]): v for t, v in tags if t == "char"}
        if not any(t == "info" for t, _ in tags) or len(common) != 1 or len(pages) != 1 or len(counts) != 1:
            return self.fail("%s: needs one info, common, page and chars line" % e["name"])
        common, page = common[0], pages[0]
        if common.get("pages") != "1" or page.get("id") != "0":
            self.fail("%s: must have exactly page 0" % e["name"])
        if int(common["lineHeight"]) != int(e["height"]):
            self.fail("%s: lineHeight %s, catalogue says %s" % (e["name"], common["lineHeight"], e["height"]))
        sheet = self.path(page.get("file", ""))
        size = image_size(sheet) if os.path.isfile(sheet) else None
        if size is None or size[0] != "png":
            return self.fail("%s: glyph sheet %s missing or not a PNG" % (e["name"], page.get("file")))
        if (int(common["scaleW"]), int(common["scaleH"])) != size[1:]:
            self.fail("%s: scaleW/scaleH differ from the sheet's %dx%d" % (e["name"], *size[1:]))
        if int(counts[0]["count"]) != len(chars):
            self.fail("%s: chars count %s but %d char lines" % (e["name"], counts[0]["count"], len(chars)))
        needed = FONT_CHARS.get(e["recipe"].split(":")[1], "0123456789")
        for c in needed:
            info = chars.get(ord(c))
            if info is None:
                self.fail("%s: no glyph for %r" % (e["name"], c))
                continue
            x, y, w, h = (int(info[k]) for k in ("x", "y", "width", "height"))
            if x < 0 or y < 0 or x + w > size[1] or y + h > size[2] or w <= 0 or int(info["xadvance"]) <= 0:
                self.fail("%s: glyph %r lies outside its sheet or has no width" % (e["name"], c))
            if c.isdigit() and w != int(e["width"]):
                self.fail("%s: digit %r is %d wide, catalogue says %s" % (e["name"], c, w, e["width"]))

    def check_sound(self, e):
        p = self.path(e["name"])
        if not os.path.isfile(p):
            return self.fail("%s: sound missing" % e["name"])
        with open(p, "rb") as f:
            head = f.read(4)
        size = os.path.getsize(p)
        # an MP3 starts with an ID3 tag or straight with a frame header (11 set sync bits)
        if not (head[:3] == b"ID3" or (len(head) >= 2 and head[0] == 0xFF and head[1] & 0xE0 == 0xE0)):
            self.fail("%s: not an MP3 file" % e["name"])
        elif size < 1000:
            self.fail("%s: only %d bytes, too short to hear" % (e["name"], size))

    def check(self, entries):
        for e in entries:
            kind = e["kind"]
            if kind == "image":
                self.check_image(e)
            elif kind == "frame":
                self.check_frame(e)
            elif kind == "atlas":
                self.load_atlas(e["name"])
            elif kind == "font":
                self.check_font(e)
            elif kind == "sound":
                self.check_sound(e)
            else:
                self.fail("%s: unknown kind %s in the catalogue" % (e["name"], kind))
        return self.problems


NAME = re.compile(r'"([A-Za-z0-9_]+\.(?:png|jpg|plist|fnt|mp3))"')


def names_in_sources(roots):
    found = {}
    for root in roots:
        for folder, _, files in os.walk(root):
            for file in files:
                if not file.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, file)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for name in NAME.findall(f.read()):
                        found.setdefault(name, path)
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogue", required=True)
    parser.add_argument("--pack", required=True)
    parser.add_argument("--sources", nargs="*", default=[])
    args = parser.parse_args(argv)
    entries = read_catalogue(args.catalogue)
    if not os.path.isdir(args.pack):
        print("no asset pack at %s: build the asset_pack target first" % args.pack)
        return 1
    problems = Checker(args.pack).check(entries)
    known = {e["name"] for e in entries}
    for name, where in sorted(names_in_sources([r for r in args.sources if os.path.isdir(r)]).items()):
        if name not in known:
            problems.append("%s: loaded in %s but not in the catalogue" % (name, where))
    for p in problems:
        print(p)
    print("%d entries checked, %d problems" % (len(entries), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
