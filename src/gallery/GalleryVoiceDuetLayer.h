#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"

namespace engine {
class FieldWriter;
class Node;
class Ref;
class Scene;
class Touch;
}  // namespace engine

// The screen of one voice set: its eight voices in two columns (one per heroine, four levels
// down), each playing its clip when unlocked or explaining its condition when locked, and the
// comic button that opens the set's comic once all eight are unlocked.
class GalleryVoiceDuetLayer : public engine::Layer {
public:
    // `voiceSet` 1..5; null for any other.
    static engine::RefPtr<GalleryVoiceDuetLayer> createWithParam(int voiceSet);
    // A scene holding a new set screen (an empty scene if the layer failed).
    static engine::RefPtr<engine::Scene> sceneWithParam(int voiceSet);

    virtual void initView(int voiceSet);
    // The condition popup of entry `index` 1..8, or of the comic button for 9.
    virtual void questConditionView(int index);
    virtual void buttonBgmPauseCallback();
    // Removes the oldest condition popup (the one whose close has ended) with all it holds.
    virtual void removeLayer();
    virtual bool initWithParam(int voiceSet);
    virtual void buttonBackCallback(engine::Ref* sender);
    virtual void buttonGalleryIllustCallback(engine::Ref* sender);
    virtual void buttonGalleryVoiceCallback(engine::Ref* sender);
    virtual void buttonGalleryBgmCallback(engine::Ref* sender);
    virtual void buttonPopupEndCallback(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    const char* className() const override { return "GalleryVoiceDuetLayer"; }
    void dumpFields(engine::FieldWriter& out) const override;

    // Tags: voice buttons 1..8 (each one's "new" badge carries its button's tag too), the comic
    // button 9, the popup's menu 11 and its dim layer 12.
    static constexpr int kComicTag = 9;
    static constexpr int kPopupMenuTag = 11;
    static constexpr int kPopupLayerTag = 12;
    // Z-orders: the popup above everything else.
    static constexpr int kPopupZ = 3;

    engine::Size winSize;
    int voiceSet = 0;
    bool canTouch = true;
    int unlockedCount = 0;
};
