#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"

namespace engine {
class FieldWriter;
class Ref;
class Scene;
class Touch;
}  // namespace engine

// The voice index: the five voice sets as a list; a tap on a set opens its set screen.
class GalleryVoiceLayer : public engine::Layer {
public:
    static engine::RefPtr<GalleryVoiceLayer> create();
    // A scene holding a new voice index (an empty scene if the layer failed).
    static engine::RefPtr<engine::Scene> scene();
    bool init() override;

    virtual void initView();
    virtual void buttonBackCallback(engine::Ref* sender);
    virtual void buttonGalleryIllustCallback(engine::Ref* sender);
    virtual void buttonGalleryVoiceCallback(engine::Ref* sender);
    virtual void buttonGalleryBgmCallback(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    const char* className() const override { return "GalleryVoiceLayer"; }
    void dumpFields(engine::FieldWriter& out) const override;

    // Tags of the set titles are the set numbers 1..5.
    static constexpr int kSetCount = 5;

    engine::Size winSize;
};
