#pragma once

#include <string>

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/WeakRef.h"

namespace engine {
class FieldWriter;
class Node;
class Scene;
class Touch;
}  // namespace engine

// A bare screen with one of the shops opened on top of it, for the runner's scripts and for
// screenshots: the game itself always opens the shops over the title or the battle. The stage
// claims any touch that reaches it and counts them, so a script can show that the open shop lets
// nothing through to the screen beneath.
class ShopStage : public engine::Layer {
public:
    enum class Shop { Soul, Bomb };

    // A scene holding the stage with the shop added on top; an empty scene if the shop failed.
    static engine::RefPtr<engine::Scene> sceneWithShop(Shop shop);
    static engine::RefPtr<ShopStage> createWithShop(Shop shop);
    bool initWithShop(Shop shop);

    bool onTouchBegan(engine::Touch* touch) override;

    // The stage's own count and, while it is open, every field of the shop under its own name.
    const char* className() const override { return "ShopStage"; }
    void dumpFields(engine::FieldWriter& out) const override;
    // "shop" is the shop layer; any other name is looked up in the shop's own fields.
    engine::Node* fieldNode(const std::string& name) const override;

    int touchesBelow = 0;  // touches that got past the shop

private:
    engine::WeakRef<engine::Layer> shop;  // a child; empty once the shop closed itself
};
