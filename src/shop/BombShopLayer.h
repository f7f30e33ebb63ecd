#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"

// The item exchange shop: souls exchanged for packs of item bombs.
// A popup layer: the caller adds it as a child and it removes itself when closed.
// (Stand-in until the shop is built: create() tells the player so and yields null.)
class BombShopLayer : public engine::Layer {
public:
    static engine::RefPtr<BombShopLayer> create();
    bool init() override;
    const char* className() const override { return "BombShopLayer"; }
};
