#!/usr/bin/python3
"""Checks drawn pictures of the generated pack where a screen showed a fault in our own art: pictures
of one set whose words must read alike, and what a picture must not show."""

import argparse
import os
import sys

import cairo

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def load(pack, name):
    return cairo.ImageSurface.create_from_png(os.path.join(pack, name))


def ink_rows(picture, left, right, is_ink, top=0, bottom=None):
    """The first and last row (from top to bottom) holding a pixel of the ink between the columns
    left and right."""
    data, stride = picture.get_data(), picture.get_stride()
    rows = [y for y in range(top, picture.get_height() if bottom is None else bottom)
            if any(is_ink(data[y * stride + x * 4:y * stride + x * 4 + 4]) for x in range(left, right))]
    return (rows[0], rows[-1]) if rows else None


def white(pixel):  # cairo's bytes: blue, green, red, alpha
    return pixel[3] > 250 and min(pixel[0], pixel[1], pixel[2]) > 245


def price_red(pixel):
    return pixel[3] > 250 and pixel[2] > 170 and pixel[1] < 60 and 70 < pixel[0] < 140


def soul_packs_share_one_text_size(pack):
    """The five soul packs are one set: "少女魂 ×N" and the price stand at one size on each."""
    names = ["button_soul_%d.png" % n for n in (5, 13, 30, 75, 500)]
    words, prices = {}, {}
    for name in names:
        picture = load(pack, name)
        w, h = picture.get_width(), picture.get_height()
        # The words sit right of the soul drop, the price inside its white box at the right.
        words[name] = ink_rows(picture, int(w * 0.30), int(w * 0.64), white)
        prices[name] = ink_rows(picture, int(w * 0.70), int(w * 0.94), price_red, int(h * 0.24), int(h * 0.68))
    for what, found in (("words", words), ("price", prices)):
        check(all(found.values()), "every soul pack shows its %s: %s" % (what, found))
        if all(found.values()):
            heights = {name: bottom - top + 1 for name, (top, bottom) in found.items()}
            check(max(heights.values()) - min(heights.values()) <= 1,
                  "the soul packs' %s stand at one size (ink heights %s)" % (what, heights))


def bomb_grey(pixel):
    """The normal bomb's dark body: a neutral grey, unlike the outline (purple) or any hair."""
    b, g, r, a = pixel
    return a > 250 and r < 90 and abs(r - g) <= 4 and 0 <= b - r <= 14


def ready_poses_hold_no_normal_bomb(pack):
    """The battle shows the bomb in her hand as a sprite of the selected kind: her ready picture must
    not paint a normal bomb of its own into her raised hand."""
    for name in ("chara_01_03.png", "chara_02_03.png"):
        picture = load(pack, name)
        data, stride = picture.get_data(), picture.get_stride()
        painted = sum(1 for y in range(picture.get_height()) for x in range(picture.get_width())
                      if bomb_grey(data[y * stride + x * 4:y * stride + x * 4 + 4]))
        check(painted < 20, "%s paints no normal bomb (%d pixels of its grey)" % (name, painted))


def dialog_frames_are_opaque_inside(pack):
    """A dialog's panel hides what is under it: every pixel inside the frame's border, header band
    included, is opaque (only the rounded corners and the star points outside are not)."""
    for name in ("daialog_frame_01.png", "daialog_frame_02.png", "daialog_frame_03.png", "daialog_frame_04.png",
                 "daialog_frame_none.png"):
        picture = load(pack, name)
        data, stride = picture.get_data(), picture.get_stride()
        w, h = picture.get_width(), picture.get_height()
        inset = 40  # clear of the rounded corners
        seen = [data[y * stride + x * 4 + 3] for y in range(inset, h - inset) for x in range(inset, w - inset)]
        seen += [data[y * stride + x * 4 + 3] for y in (12, h - 13) for x in range(inset, w - inset)]
        seen += [data[y * stride + x * 4 + 3] for x in (12, w - 13) for y in range(inset, h - inset)]
        check(min(seen) == 255, "%s is opaque inside its border (lowest alpha %d)" % (name, min(seen)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pack", required=True)
    args = parser.parse_args()
    soul_packs_share_one_text_size(args.pack)
    ready_poses_hold_no_normal_bomb(args.pack)
    dialog_frames_are_opaque_inside(args.pack)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
