"""Draws the game's desktop icon: ピコ with her bomb on a round sky badge.

    icon.py FILE.png [SIZE]
"""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cairo  # noqa: E402

from pictures.common import OUTLINE, circle, fill_stroke, rgrad  # noqa: E402
from pictures.heroines import draw_girl  # noqa: E402


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    size = int(argv[2]) if len(argv) == 3 else 256
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    ctx = cairo.Context(surface)
    circle(ctx, size / 2, size / 2, size / 2 - 3)
    fill_stroke(ctx, rgrad(size / 2, size * 0.4, size / 2, (0.75, 0.92, 1.0), (0.25, 0.55, 0.95)), OUTLINE,
                max(2, size / 64))
    scale = size * 0.92 / 190
    draw_girl(ctx, 1, 3, scale, (size - 150 * scale) / 2, size * 0.06)
    surface.write_to_png(argv[1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
