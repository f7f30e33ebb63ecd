#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/WeakRef.h"

namespace engine {
class FieldWriter;
class Menu;
class Node;
class Ref;
class Scene;
class Touch;
}  // namespace engine

// The music gallery: five pieces of the game's music and two of its sound effects, each played
// when unlocked and explained when locked, and a pause button that silences them.
class GalleryBgmLayer : public engine::Layer {
public:
    static engine::RefPtr<GalleryBgmLayer> create();
    // A scene holding a new music gallery (an empty scene if the layer failed).
    static engine::RefPtr<engine::Scene> scene();
    bool init() override;

    virtual void initView();
    virtual void buttonBgmPauseCallback();
    // Removes the condition popup once its close has ended; `closed` (the menu that shrank) is
    // not read.
    virtual void removeLayer(engine::Node* closed);
    virtual void buttonBackCallback(engine::Ref* sender);
    virtual void buttonGalleryIllustCallback(engine::Ref* sender);
    virtual void buttonGalleryVoiceCallback(engine::Ref* sender);
    virtual void buttonGalleryBgmCallback(engine::Ref* sender);
    virtual void buttonPopupEndCallback(engine::Ref* sender);

    bool onTouchBegan(engine::Touch* touch) override;
    void onEnter() override;
    void onExit() override;

    const char* className() const override { return "GalleryBgmLayer"; }
    void dumpFields(engine::FieldWriter& out) const override;
    // "popupMenu".
    engine::Node* fieldNode(const std::string& name) const override;

    // Entries 1..5 are music, 6 and 7 sound effects; each entry's button carries its number as tag.
    static constexpr int kEntryCount = 7;
    static constexpr int kMusicCount = 5;
    // The condition popup's dim layer and its menu.
    static constexpr int kPopupTag = 999;

    struct Entry {
        const char* sound;      // the music or effect file
        const char* condition;  // shown while locked
    };
    static const Entry kEntries[kEntryCount];
    // The button picture of entry n (1..7), unlocked or locked.
    static std::string buttonImage(int n, bool unlocked);

    engine::Size winSize;
    bool soundFlag = true;
    bool canTouch = true;
    engine::WeakRef<engine::Menu> popupMenu;  // the open popup's menu; empty once removed

private:
    // The pause button has left the music volume at 0 and no entry has set it back since; the
    // other gallery screens and the comic start their music without setting a volume.
    bool volumeLowered = false;
};
