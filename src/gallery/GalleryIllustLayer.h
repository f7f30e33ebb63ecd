#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/WeakRef.h"

namespace engine {
class FieldWriter;
class LayerColor;
class Menu;
class Node;
class Ref;
class Scene;
class Touch;
}  // namespace engine

// The illustration gallery, the gallery's entry screen: seventeen thumbnails; an unlocked one
// opens its illustration in a popup, a locked one the condition that unlocks it.
class GalleryIllustLayer : public engine::Layer {
public:
    static engine::RefPtr<GalleryIllustLayer> create();
    // A scene holding a new illustration gallery (an empty scene if the layer failed). This is
    // what the title's gallery button opens.
    static engine::RefPtr<engine::Scene> scene();
    bool init() override;

    virtual void initView();
    // Removes the popup whose menu `closed` has just shrunk, with all it holds.
    virtual void removeLayer(engine::Node* closed);
    virtual void buttonBackCallback(engine::Ref* sender);
    virtual void buttonGalleryIllustCallback(engine::Ref* sender);
    virtual void buttonGalleryVoiceCallback(engine::Ref* sender);
    virtual void buttonGalleryBgmCallback(engine::Ref* sender);
    virtual void buttonPopupEndCallback(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    const char* className() const override { return "GalleryIllustLayer"; }
    void dumpFields(engine::FieldWriter& out) const override;
    // "popupLayer", "popupMenu".
    engine::Node* fieldNode(const std::string& name) const override;

    static constexpr int kIllustCount = 17;
    // Tags: the background 0, thumbnails 1..17; the popup's dim layer 2 (z-order 2, above the
    // thumbnails at 1, so the thumbnail of tag 2 is still found first) and its menu 1.
    static constexpr int kBackgroundTag = 0;
    static constexpr int kPopupLayerTag = 2;
    static constexpr int kPopupMenuTag = 1;
    // The unlock condition of illustration n (1..17).
    static const char* conditionText(int n);

    engine::Size winSize;
    bool soundFlag = true;
    bool canTouch = true;
    // The open popup's dim layer and its one-item menu; empty once removed.
    engine::WeakRef<engine::LayerColor> popupLayer;
    engine::WeakRef<engine::Menu> popupMenu;
};
