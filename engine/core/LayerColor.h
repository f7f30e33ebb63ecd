#pragma once

#include "engine/core/Color.h"
#include "engine/core/Layer.h"

namespace engine {

// A layer filled with one colour; the colour's alpha is the layer's opacity. Its opacity does not
// pass to its children, so a dimming layer leaves the dialog on it opaque.
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);
    bool initWithColor(Color4B color, float width, float height);
    const char* className() const override { return "LayerColor"; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity) const override;
};

}  // namespace engine
