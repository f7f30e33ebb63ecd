#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"

// The soul shop: five packs of souls bought through the host's store.
// A popup layer: the caller adds it as a child and it removes itself when closed.
// (Stand-in until the shop is built: create() tells the player so and yields null.)
class ItemshopLayer : public engine::Layer {
public:
    static engine::RefPtr<ItemshopLayer> create();
    bool init() override;
    const char* className() const override { return "ItemshopLayer"; }
};
