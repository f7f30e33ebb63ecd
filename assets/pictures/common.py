"""What every picture family shares: the palette, the font, paths, gradients and text.

Each recipe of the catalogue ("robot:71", "button:はい:green", ...) names a function here that draws into a
cairo context of the entry's size in pixels. Nothing here is random without a seed taken from the recipe, so
the same catalogue always gives the same pixels.
"""

import math
import random

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

FONT = "IPAPGothic"

# Light and dark tone of every named colour; buttons, plates and headings take both.
PALETTE = {
    "red": ((1.00, 0.42, 0.40), (0.72, 0.08, 0.12)),
    "orange": ((1.00, 0.72, 0.30), (0.85, 0.35, 0.02)),
    "gold": ((1.00, 0.92, 0.45), (0.80, 0.55, 0.05)),
    "yellow": ((1.00, 0.97, 0.55), (0.90, 0.68, 0.05)),
    "green": ((0.55, 0.92, 0.45), (0.10, 0.55, 0.18)),
    "blue": ((0.45, 0.75, 1.00), (0.10, 0.30, 0.78)),
    "sky": ((0.55, 0.85, 1.00), (0.10, 0.55, 0.90)),
    "cyan": ((0.55, 1.00, 1.00), (0.00, 0.60, 0.75)),
    "purple": ((0.80, 0.60, 1.00), (0.42, 0.15, 0.70)),
    "pink": ((1.00, 0.65, 0.85), (0.85, 0.20, 0.52)),
    "grey": ((0.82, 0.82, 0.84), (0.40, 0.40, 0.44)),
    "white": ((1.00, 1.00, 1.00), (0.70, 0.72, 0.78)),
}
OUTLINE = (0.16, 0.10, 0.20)


def seeded(recipe):
    # A per-recipe generator keeps each picture stable whatever order the pool draws them in.
    return random.Random(sum((i + 1) * ord(c) for i, c in enumerate(recipe)))


def rounded(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def vgrad(y0, y1, *stops):
    g = cairo.LinearGradient(0, y0, 0, y1)
    n = len(stops) - 1
    for i, c in enumerate(stops):
        g.add_color_stop_rgba(i / n if n else 0, *(c if len(c) == 4 else (*c, 1)))
    return g


def rgrad(cx, cy, r, *stops):
    g = cairo.RadialGradient(cx - r * 0.3, cy - r * 0.35, r * 0.05, cx, cy, r)
    n = len(stops) - 1
    for i, c in enumerate(stops):
        g.add_color_stop_rgba(i / n if n else 0, *(c if len(c) == 4 else (*c, 1)))
    return g


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def fill_stroke(ctx, fill, stroke=OUTLINE, width=3.0):
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        ctx.set_source_rgba(*(fill if len(fill) == 4 else (*fill, 1)))
    if stroke is None:
        ctx.fill()
        return
    ctx.fill_preserve()
    ctx.set_source_rgb(*stroke)
    ctx.set_line_width(width)
    ctx.stroke()


def circle(ctx, x, y, r):
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)


def ellipse(ctx, x, y, rx, ry):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(rx, ry)
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        (ctx.move_to if i == 0 else ctx.line_to)(cx + r * math.cos(a), cy + r * math.sin(a))
    ctx.close_path()


def gloss(ctx, x, y, w, h, r):
    # The white sheen on the upper half that makes buttons and plates read as raised.
    ctx.save()
    rounded(ctx, x + w * 0.06, y + h * 0.07, w * 0.88, h * 0.42, r * 0.8)
    ctx.set_source(vgrad(y, y + h * 0.5, (1, 1, 1, 0.55), (1, 1, 1, 0.05)))
    ctx.fill()
    ctx.restore()


def _fitted_layout(ctx, s, size, max_w, max_h, bold, font):
    layout = PangoCairo.create_layout(ctx)
    layout.set_alignment(Pango.Alignment.CENTER)
    desc = Pango.FontDescription.from_string(font + (" Bold" if bold else ""))
    while True:
        desc.set_absolute_size(size * Pango.SCALE)
        layout.set_font_description(desc)
        layout.set_text(s, -1)
        _, log = layout.get_pixel_extents()
        if (max_w is None or log.width <= max_w) and (max_h is None or log.height <= max_h) or size < 6:
            return layout, log, size
        size *= 0.92


def fit_size(ctx, s, size, max_w=None, max_h=None, bold=True, font=FONT):
    """The size text() would draw `s` at: for pictures of one set whose words must share a size."""
    return _fitted_layout(ctx, s, size, max_w, max_h, bold, font)[2]


def text(ctx, s, cx, cy, size, fill=(1, 1, 1), outline=OUTLINE, ow=None, max_w=None, max_h=None, bold=True,
         font=FONT):
    """Centred text, shrunk to fit max_w × max_h, with an outline drawn under the fill."""
    layout, log, size = _fitted_layout(ctx, s, size, max_w, max_h, bold, font)
    ctx.save()
    ctx.move_to(cx - log.width / 2 - log.x, cy - log.height / 2 - log.y)
    PangoCairo.layout_path(ctx, layout)
    ctx.restore()
    if outline is not None:
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.set_line_width(ow if ow is not None else max(2.0, size * 0.18))
        ctx.set_source_rgb(*outline)
        ctx.stroke_preserve()
    if isinstance(fill, cairo.Pattern):
        ctx.set_source(fill)
    else:
        ctx.set_source_rgba(*(fill if len(fill) == 4 else (*fill, 1)))
    ctx.fill()
    return size


def colours(name):
    return PALETTE.get(name, PALETTE["blue"])
