"""Drawing of every picture of the pack with cairo and Pango, one module per picture family.

Each recipe of the catalogue ("robot:71", "button:はい:green", ...) names a function of a family that
draws into a cairo context of the entry's size in pixels. Nothing is random without a seed taken from
the recipe, so the same catalogue always gives the same pixels.
"""

from pictures import backgrounds, battle, enemies, gallery, heroines, story, ui
from pictures.common import OUTLINE, cairo, colours, mix, text, vgrad

RECIPES = {}
for family in (backgrounds, heroines, enemies, battle, ui, story, gallery):
    clash = RECIPES.keys() & family.RECIPES.keys()
    assert not clash, "recipe kinds drawn by two families: %s" % sorted(clash)
    RECIPES.update(family.RECIPES)


def render(recipe, w, h):
    """Returns an ARGB32 surface of w × h with the recipe's picture."""
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    kind = recipe.split(":")[0]
    if kind not in RECIPES:
        raise ValueError("unknown recipe " + recipe)
    RECIPES[kind](ctx, w, h, recipe)
    surface.flush()
    return surface


def glyph_sheet(chars, cell_w, cell_h, colour):
    """Glyphs side by side on one row: returns the surface and each glyph's (x, width)."""
    light, dark = colours(colour)
    widths = [cell_w if c.isdigit() else max(4, int(cell_w * 0.6)) for c in chars]
    pad = 2
    total = sum(widths) + pad * (len(chars) + 1)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, total, cell_h + 2 * pad)
    ctx = cairo.Context(surface)
    x = pad
    places = []
    for c, gw in zip(chars, widths):
        if c != " ":
            text(ctx, c, x + gw / 2, pad + cell_h / 2, cell_h * 0.95,
                 vgrad(pad, pad + cell_h, mix(light, (1, 1, 1), 0.4), light, dark), OUTLINE, max(2, cell_h * 0.12),
                 max_w=gw, max_h=cell_h, font="DejaVu Sans")
        places.append((x, gw))
        x += gw + pad
    surface.flush()
    return surface, places, pad
