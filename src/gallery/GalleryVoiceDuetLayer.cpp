/*
 * Builds the screen of one voice set as direct children of a layer and finds them again by tag
 * when a touch arrives. The saved state of each entry, read through the key VoiceEntry gives it,
 * picks the button's picture, the badge and what a tap does. A touch either plays a clip, opens a
 * condition popup or, once the whole set is unlocked, leaves for the comic. The flag canTouch
 * gates the buttons: it goes down when a popup opens and up again when its frame is tapped. Tab
 * bar, ads and clean-up go through GalleryFrame, and each way out by a button stops the ads before
 * it changes the scene.
 */
#include "gallery/GalleryVoiceDuetLayer.h"

#include <cstdio>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/GoogleAdmob.h"
#include "app/GoogleAnalyticsTracker.h"
#include "engine/actions/Blink.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/TransitionCrossFade.h"
#include "gallery/ComicLayer.h"
#include "gallery/GalleryFrame.h"
#include "gallery/GalleryVoiceLayer.h"
#include "gallery/VoiceEntry.h"

namespace {

engine::Director* director() {
    return engine::Director::instance();
}

// What the comic button's popup says: all eight voices first.
constexpr const char* kComicCondition = "８つのボイスの条件を\nクリアすると\nコミックが見れます。";

// The voice buttons and the comic button stand above the background, under the popup.
constexpr int kButtonZ = 2;

}  // namespace

// The layer is built first and checked afterwards: when initWithParam refuses, the only reference
// is dropped here and the half-made layer goes with it.
engine::RefPtr<GalleryVoiceDuetLayer> GalleryVoiceDuetLayer::createWithParam(int voiceSet) {
    auto layer = engine::makeRef<GalleryVoiceDuetLayer>();
    return layer->initWithParam(voiceSet) ? layer : nullptr;
}

engine::RefPtr<engine::Scene> GalleryVoiceDuetLayer::sceneWithParam(int voiceSet) {
    auto scene = engine::Scene::create();
    if (auto layer = createWithParam(voiceSet)) {
        // The scene has to take its own hold on the layer here, since the local reference ends
        // with this block.
        scene->addChild(layer.get());
    }
    return scene;
}

bool GalleryVoiceDuetLayer::initWithParam(int voiceSet) {
    // The range is checked before anything is built, because VoiceEntry::entryOf asserts it: 0 or
    // 6 ends here and leaves no children behind.
    if (voiceSet < 1 || voiceSet > VoiceEntry::kSets || !engine::Layer::init()) {
        return false;
    }
    winSize = GalleryFrame::setUp(this);
    // No tag for the background, so a search for a button's tag cannot find it.
    GalleryFrame::addBackground(this, engine::kInvalidTag);
    // The parameter hides the field of the same name. Touches and popups read the field later, so
    // it must be stored.
    this->voiceSet = voiceSet;
    canTouch = true;
    initView(voiceSet);
    GalleryFrame::AdStart();
    return true;
}

// Expects winSize to be set. Positions are fractions of the window minus multiples of a picture's
// height, so rows keep their spacing on windows of different heights.
void GalleryVoiceDuetLayer::initView(int voiceSet) {
    engine::Menu* menu = GalleryFrame::addTabBar(this,
                                                 {[this](engine::Ref* s) { buttonBackCallback(s); },
                                                  [this](engine::Ref* s) { buttonGalleryIllustCallback(s); },
                                                  [this](engine::Ref* s) { buttonGalleryVoiceCallback(s); },
                                                  [this](engine::Ref* s) { buttonGalleryBgmCallback(s); }},
                                                 "tag_voice.png", 0.71f);
    GalleryFrame::addButton(menu, "button_bgm_pause.png", 0.85f, 0.71f,
                            [this](engine::Ref*) { buttonBgmPauseCallback(); });

    char name[40];
    std::snprintf(name, sizeof name, "button_voice_title_%02d.png", voiceSet);
    if (auto title = Dialog::createPicture(name)) {
        title->setPosition(winSize.width * 0.5f, winSize.height * 0.7f - 1.3f * title->contentSize().height);
        addChild(title.get(), kButtonZ);
    }

    unlockedCount = 0;
    float buttonHeight = 0;  // of the last voice button, which spaces the comic button
    for (int a = 1; a <= VoiceEntry::kEntries; ++a) {
        const VoiceEntry entry = VoiceEntry::entryOf(voiceSet, a);
        const int state = SavedState::get(entry.key());
        // New (1) and played (2) both count as unlocked, so hearing a clip never changes the
        // count. It is taken before the picture is loaded, so a missing picture does not keep the
        // comic locked.
        if (state != 0) {
            ++unlockedCount;
        }
        engine::RefPtr<engine::Sprite> button = Dialog::createPicture(entry.buttonImage(state != 0));
        if (!button) {
            continue;
        }
        buttonHeight = button->contentSize().height;
        const float x = winSize.width * (a % 2 == 1 ? 0.26f : 0.74f);
        // Entry 3 is odd and level 2: x = 0.26w, and y lies 2 × 1.3 = 2.6 button heights below
        // 0.62h. Entry 4 shares that row at 0.74w.
        button->setPosition(x, winSize.height * 0.62f - entry.level * 1.3f * buttonHeight);
        addChild(button.get(), kButtonZ, a);
        if (state == 1) {
            if (auto badge = Dialog::createPicture("new.png")) {
                badge->setScale(2.0f);
                Dialog::addAt(button.get(), badge.get(), 0.92f, 0.5f, 0, a);
                // Thirty blinks over a minute: it keeps calling while the player looks.
                badge->runAction(engine::Blink::create(60, 30));
            }
        }
    }

    if (auto comic = Dialog::createPicture("button_comic.png")) {
        // 5.1 × 1.3 = 6.63 button heights below 0.62h, while the last voice row (level 4) is at
        // 5.2.
        comic->setPosition(winSize.width * 0.5f, winSize.height * 0.62f - 5.1f * 1.3f * buttonHeight);
        // Only dimmed, not disabled: a tap on it still explains the condition.
        if (unlockedCount != VoiceEntry::kEntries) {
            comic->setOpacity(127);
        }
        addChild(comic.get(), kButtonZ, kComicTag);
    }
}

bool GalleryVoiceDuetLayer::onTouchBegan(engine::Touch* touch) {
    // The buttons are children of this layer, so their bounding boxes are in its coordinates and
    // the touch must be brought there too.
    const engine::Vec2 point = convertToNodeSpace(touch->location());
    engine::AudioEngine& audio = director()->audio();
    for (int a = 1; a <= VoiceEntry::kEntries; ++a) {
        engine::Node* button = getChildByTag(a);
        if (button == nullptr || !button->boundingBox().containsPoint(point) || !canTouch) {
            continue;
        }
        canTouch = false;
        const VoiceEntry entry = VoiceEntry::entryOf(voiceSet, a);
        const int state = SavedState::get(entry.key());
        // Clips run as background music, so this also cuts the one still playing, even when the
        // tapped entry turns out to be locked.
        if (audio.isBackgroundMusicPlaying()) {
            audio.stopBackgroundMusic();
        }
        if (state == 0) {
            questConditionView(a);
            // canTouch stays false, so the rest of this loop and the comic check below ignore the
            // same touch; buttonPopupEndCallback raises it again.
            continue;
        }
        if (state == 1) {
            // Heard once, for good: kept at once, so a crash or a kill does not bring the badge back.
            SavedState::set(entry.key(), 2);
            SavedState::flush();
            button->removeChildByTag(a);
        }
        // The clip plays whatever the sound setting says: the player asked for it.
        audio.stopAllEffects();
        audio.playBackgroundMusic(entry.clip(), false);
        canTouch = true;
    }

    engine::Node* comic = getChildByTag(kComicTag);
    if (comic != nullptr && comic->boundingBox().containsPoint(point) && canTouch) {
        // Uses the count made by initView, as nothing on this screen unlocks an entry.
        if (unlockedCount == VoiceEntry::kEntries) {
            GoogleAdmob::hideAdmob();
            GalleryFrame::AdStop();
            director()->replaceScene(
                engine::TransitionCrossFade::create(0.3f, ComicLayer::sceneWithParam(voiceSet)));
        } else {
            canTouch = false;
            questConditionView(kComicTag);
        }
    }
    return true;
}

// The comic's index is sorted out first because it lies outside the entries 1..8 that entryOf
// accepts.
void GalleryVoiceDuetLayer::questConditionView(int index) {
    const std::string text = index == kComicTag ? std::string(kComicCondition)
                                                : VoiceEntry::entryOf(voiceSet, index).conditionText();
    auto dim = Dialog::createDimLayer();
    dim->setPosition(0, 0);
    addChild(dim.get(), kPopupZ, kPopupLayerTag);
    auto item = GalleryFrame::createConditionItem(
        text, 0.8f, 4, [this](engine::Ref* sender) { buttonPopupEndCallback(sender); });
    if (!item) {
        return;
    }
    auto menu = engine::Menu::create({item.get()});
    menu->setPosition(0, 0);
    // The close shrinks the whole menu; about the window centre, where its frame stands.
    menu->setAnchorPoint({0.5f, 0.5f});
    dim->addChild(menu.get(), 0, kPopupMenuTag);
}

// The tapped item sits directly in its menu, so its parent is the menu to shrink. Without a sender
// or a parent, the tags lead to the oldest popup instead.
void GalleryVoiceDuetLayer::buttonPopupEndCallback(engine::Ref* sender) {
    // The menu of the popup whose frame was tapped: a second popup opened while the first one
    // still shrinks is not the one to close.
    auto* item = dynamic_cast<engine::Node*>(sender);
    engine::Node* menu = item != nullptr ? item->parent() : nullptr;
    if (menu == nullptr) {
        if (engine::Node* dim = getChildByTag(kPopupLayerTag)) {
            menu = dim->getChildByTag(kPopupMenuTag);
        }
    }
    if (menu != nullptr) {
        menu->runAction(Animation::popCloseAnimation(this, [this](engine::Node*) { removeLayer(); }));
    }
    // Touches are back as soon as the shrinking starts, not when it ends, which is why two popups
    // can be on the screen for a moment.
    canTouch = true;
}

void GalleryVoiceDuetLayer::removeLayer() {
    // Popups close in the order they opened, so the first one here is the one whose close ended.
    if (engine::Node* dim = getChildByTag(kPopupLayerTag)) {
        dim->removeAllChildren(true);
        dim->removeFromParent();
    }
}

// Stops the clip rather than pausing it: no position is kept here, and a new tap on the entry
// calls for the clip again.
void GalleryVoiceDuetLayer::buttonBgmPauseCallback() {
    engine::AudioEngine& audio = director()->audio();
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
}

void GalleryVoiceDuetLayer::buttonBackCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    director()->replaceScene(engine::TransitionCrossFade::create(0.5f, GalleryVoiceLayer::scene()));
}

void GalleryVoiceDuetLayer::buttonGalleryIllustCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    GalleryFrame::showIllust();
}

void GalleryVoiceDuetLayer::buttonGalleryVoiceCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    GalleryFrame::showVoice();
}

void GalleryVoiceDuetLayer::buttonGalleryBgmCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    GalleryFrame::showBgm();
}

void GalleryVoiceDuetLayer::onEnter() {
    engine::Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("GalleryVoiceDuetLayer");
}

// leaveStage belongs after the engine's own exit. It removes every child, and only initWithParam
// builds them, so each visit needs a new layer.
void GalleryVoiceDuetLayer::onExit() {
    engine::Layer::onExit();
    GalleryFrame::leaveStage(this);
}

void GalleryVoiceDuetLayer::dumpFields(engine::FieldWriter& out) const {
    char size[48];
    std::snprintf(size, sizeof size, "%gx%g", winSize.width, winSize.height);
    out.field("winSize", std::string(size));
    out.field("voiceSet", voiceSet);
    out.field("canTouch", canTouch);
    out.field("unlockedCount", unlockedCount);
    // Condition popups on the screen (one, or two while the first still shrinks).
    int popups = 0;
    // Counted by tag among the direct children, where each popup is one dim layer.
    for (engine::Node* child : children()) {
        popups += child->tag() == kPopupLayerTag ? 1 : 0;
    }
    out.field("popups", popups);
    out.field("buttons", GalleryFrame::shownEntries(this, 1, VoiceEntry::kEntries));
}
