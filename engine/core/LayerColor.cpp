/*
 * Fills a rectangle with one colour, by default as large as the window. The colour is not kept
 * here: its red, green and blue become the node's colour and its alpha the node's opacity, so
 * later changes to either show in the next draw().
 */
#include "engine/core/LayerColor.h"

#include "engine/core/Director.h"
#include "engine/core/Renderer.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    const Size win = Director::instance()->winSize();
    return create(color, win.width, win.height);
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    auto layer = RefPtr<LayerColor>::adopt(new LayerColor());
    return layer->initWithColor(color, width, height) ? layer : nullptr;
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) {
        return false;
    }
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    // Has to follow Layer::init(), which sets the window's size.
    setContentSize(Size{width, height});
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const {
    const Size s = contentSize();
    const Vec2 corners[4] = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    const Color3B c = color();
    // Bytes become fractions, so 51 gives 0.2 and 255 gives 1. Alpha comes from the opacity passed
    // in, not from the layer's own value.
    renderer.fillPolygon(corners, 4, world, Color4F{c.r / 255.f, c.g / 255.f, c.b / 255.f, opacity / 255.f});
}

}  // namespace engine
