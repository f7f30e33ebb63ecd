/*
 * Builds the music screen as a column of pictures tagged with their entry numbers, then handles
 * taps on them in one touch handler that looks the pictures up by tag. An unlocked entry plays at
 * once; a locked one opens a popup with its condition. The canTouch flag links the two halves: a
 * hit clears it, and it comes back after playing or when removeLayer takes the popup away. A
 * second flag, volumeLowered, connects the pause button, which leaves the music volume at 0, with
 * the next played entry and onExit, which both restore it.
 */
#include "gallery/GalleryBgmLayer.h"

#include <cstdio>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/SavedState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "gallery/GalleryFrame.h"
#include "scenes/Title.h"

namespace {

engine::Director* director() {
    return engine::Director::instance();
}

// On a window exactly 960 high the effects' block sits at these heights (points) instead of
// 0.34 and 0.35 of the height, clear of the music buttons.
constexpr float kShortWindowHeight = 960;
// These are 0.29 and 0.30 of 960, where the usual fractions would give 326.4 and 336, so the block
// moves down by 48 points as a whole.
constexpr float kShortEffectsTop = 278.4f;
constexpr float kShortEffectsHeading = 288;

constexpr int kEntryZ = 1;
constexpr int kPopupZ = 2;

}  // namespace

// Entry n is row n - 1, and the same n picks the button picture, the saved unlock flag and the
// child tag. Reordering rows therefore moves the sound and the condition but not the picture or
// the flag. The first kMusicCount rows are played as music, the rest as effects.
const GalleryBgmLayer::Entry GalleryBgmLayer::kEntries[kEntryCount] = {
    {"bgm_theme_chara_01.mp3", "キャラクター\n「ヨツバネピコ」で\n７回プレイする"},
    {"bgm_theme_chara_02.mp3", "キャラクター\n「ヨツバネルル」で\n７回プレイする"},
    {"bgm_play.mp3", "アイテム爆弾\n「貫通爆弾」を使用する。"},
    {"bgm_boss.mp3", "アイテム爆弾\n「大爆弾」を使用する。"},
    {"bgm_fever.mp3", "アイテム爆弾\n「雑魚一掃爆弾」を使用する。"},
    {"se_bomb_01.mp3", "アイテム爆弾\n「ダイナマイト」を使用する。"},
    {"se_bomb_02.mp3", "アイテム爆弾\n「補充爆弾」を使用する。"},
};

// The effects have a numbering of their own that starts again at 1: entry 3 unlocked gives
// button_bgm_gallery_03_on.png, entry 6 locked gives button_se_gallery_01_off.png.
std::string GalleryBgmLayer::buttonImage(int n, bool unlocked) {
    char name[48];
    if (n <= kMusicCount) {
        std::snprintf(name, sizeof name, "button_bgm_gallery_%02d_%s.png", n, unlocked ? "on" : "off");
    } else {
        std::snprintf(name, sizeof name, "button_se_gallery_%02d_%s.png", n - kMusicCount,
                      unlocked ? "on" : "off");
    }
    return name;
}

engine::RefPtr<GalleryBgmLayer> GalleryBgmLayer::create() {
    auto layer = engine::makeRef<GalleryBgmLayer>();
    return layer->init() ? layer : nullptr;
}

engine::RefPtr<engine::Scene> GalleryBgmLayer::scene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer.get());
    }
    return scene;
}

bool GalleryBgmLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The size must be known before initView, which computes its positions from it.
    winSize = GalleryFrame::setUp(this);
    canTouch = true;
    soundFlag = SavedState::get(SavedState::soundKey);
    GalleryFrame::addBackground(this, engine::kInvalidTag);
    initView();
    return true;
}

void GalleryBgmLayer::initView() {
    // The comparison is exact, so a window of any other height, even a shorter one, uses the
    // fractions.
    const bool shortWindow = winSize.height == kShortWindowHeight;
    const float effectsTop = shortWindow ? kShortEffectsTop : winSize.height * 0.34f;
    engine::Menu* menu = GalleryFrame::addTabBar(this,
                                                 {[this](engine::Ref* s) { buttonBackCallback(s); },
                                                  [this](engine::Ref* s) { buttonGalleryIllustCallback(s); },
                                                  [this](engine::Ref* s) { buttonGalleryVoiceCallback(s); },
                                                  [this](engine::Ref* s) { buttonGalleryBgmCallback(s); }},
                                                 "tag_bgm.png", 0.72f);
    auto pause = [this](engine::Ref*) { buttonBgmPauseCallback(); };
    GalleryFrame::addButton(menu, "button_bgm_pause.png", 0.85f, 0.71f, pause);
    // The second one beside the effects, at their top.
    if (auto lower = Dialog::createButton("button_bgm_pause.png", pause)) {
        // Placed by hand because addButton takes fractions of the window, while effectsTop is
        // already in points.
        lower->setPosition(winSize.width * 0.85f, effectsTop);
        menu->addChild(lower.get());
    }

    for (int n = 1; n <= kMusicCount; ++n) {
        // The on or off picture is chosen once, here, whereas a touch reads the saved flag again.
        // If the picture is missing, no child carries the tag n and the touch handler skips that
        // entry.
        if (auto button = Dialog::createPicture(buttonImage(n, SavedState::get(SavedState::questBgm(n))))) {
            // Counting from 1 puts the first button one button height below the 0.71 line. With a
            // window 1000 high and buttons 60 high, entry 1 stands at 650 and entry 5 at 410.
            button->setPosition(winSize.width * 0.5f,
                                winSize.height * 0.71f - n * button->contentSize().height);
            addChild(button.get(), kEntryZ, n);
        }
    }
    if (auto heading = Dialog::createPicture("tag_se.png")) {
        heading->setPosition(winSize.width * 0.5f,
                             shortWindow ? kShortEffectsHeading : winSize.height * 0.35f);
        addChild(heading.get(), kEntryZ);
    }
    for (int n = kMusicCount + 1; n <= kEntryCount; ++n) {
        if (auto button = Dialog::createPicture(buttonImage(n, SavedState::get(SavedState::questBgm(n))))) {
            // Entry 6 stands one button height below effectsTop and entry 7 two, so the pause
            // button beside them is level with the line above the first effect.
            button->setPosition(winSize.width * 0.5f,
                                effectsTop - (n - kMusicCount) * button->contentSize().height);
            addChild(button.get(), kEntryZ, n);
        }
    }
}

bool GalleryBgmLayer::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 point = convertToNodeSpace(touch->location());
    engine::AudioEngine& audio = director()->audio();
    // With canTouch in the condition, the entries under an open popup do not react to taps.
    for (int n = 1; n <= kEntryCount && canTouch; ++n) {
        engine::Node* button = getChildByTag(n);
        if (button == nullptr || !button->boundingBox().containsPoint(point)) {
            continue;
        }
        canTouch = false;
        if (SavedState::get(SavedState::questBgm(n))) {
            // Running music is stopped even if the tapped entry is an effect, so the effect is not
            // heard over it.
            if (audio.isBackgroundMusicPlaying()) {
                audio.rewindBackgroundMusic();
                audio.stopBackgroundMusic();
            }
            // The pause button may have left the volume at 0.
            audio.setBackgroundMusicVolume(1.0f);
            volumeLowered = false;
            if (n <= kMusicCount) {
                audio.playBackgroundMusic(kEntries[n - 1].sound, false);
            } else {
                audio.playEffect(kEntries[n - 1].sound);
            }
            canTouch = true;
            break;
        }
        auto dim = Dialog::createDimLayer();
        dim->setPosition(0, 0);
        // The dim layer and the menu inside it share kPopupTag without a clash, as they have
        // different parents. removeLayer finds the dim layer by this tag.
        addChild(dim.get(), kPopupZ, kPopupTag);
        auto item = GalleryFrame::createConditionItem(
            kEntries[n - 1].condition, 0.8f, 3,
            [this](engine::Ref* sender) { buttonPopupEndCallback(sender); });
        auto menu = item ? engine::Menu::create({item.get()}) : engine::Menu::create();
        menu->setPosition(0, 0);
        // The close shrinks the whole menu; about the window centre, where its frame stands.
        menu->setAnchorPoint({0.5f, 0.5f});
        dim->addChild(menu.get(), 0, kPopupTag);
        popupMenu = menu.get();
        if (!item) {
            // The frame is missing (reported by the engine): nothing to tap, so close at once.
            removeLayer(menu.get());
        }
        break;
    }
    return true;
}

// Touches stay blocked during the shrink, because canTouch is set again in removeLayer and not
// here. If the popup is already gone, the weak reference gives null and nothing runs.
void GalleryBgmLayer::buttonPopupEndCallback(engine::Ref*) {
    if (engine::Menu* menu = popupMenu.get()) {
        menu->runAction(
            Animation::popCloseAnimation(this, [this](engine::Node* closed) { removeLayer(closed); }));
    }
}

void GalleryBgmLayer::removeLayer(engine::Node*) {
    canTouch = true;
    if (engine::Node* dim = getChildByTag(kPopupTag)) {
        dim->removeAllChildren(true);
        removeChild(dim, true);
    }
}

void GalleryBgmLayer::buttonBgmPauseCallback() {
    engine::AudioEngine& audio = director()->audio();
    // The old sounds are stopped and the volume lowered before the click starts; started first,
    // the click could be heard.
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
    // The click goes out as music at volume 0, so nothing is heard; the next entry played here
    // sets the volume back to 1, and so does leaving.
    audio.setBackgroundMusicVolume(0);
    volumeLowered = true;
    audio.playBackgroundMusic("se_button.mp3", false);
}

void GalleryBgmLayer::buttonBackCallback(engine::Ref*) {
    // With sound off, stopping the music is left to onExit, whose leaveStage does it whatever the
    // setting.
    if (soundFlag) {
        director()->audio().stopAllEffects();
        director()->audio().stopBackgroundMusic();
    }
    director()->replaceScene(Title::scene());
}

// The tabs need no ad clean-up here, as this layer does not start the icon ads.
void GalleryBgmLayer::buttonGalleryIllustCallback(engine::Ref*) {
    GalleryFrame::showIllust();
}

void GalleryBgmLayer::buttonGalleryVoiceCallback(engine::Ref*) {
    GalleryFrame::showVoice();
}

void GalleryBgmLayer::buttonGalleryBgmCallback(engine::Ref*) {
    GalleryFrame::showBgm();
}

void GalleryBgmLayer::onEnter() {
    engine::Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("GalleryBgmLayer");
}

void GalleryBgmLayer::onExit() {
    engine::Layer::onExit();
    // The music is stopped before the volume goes back up, otherwise the end of a muted click
    // could become audible.
    GalleryFrame::leaveStage(this);
    if (volumeLowered) {
        // Left silent, the next screen's music (the illustrations' tune, a voice clip, a comic)
        // would play unheard.
        director()->audio().setBackgroundMusicVolume(1.0f);
        volumeLowered = false;
    }
}

void GalleryBgmLayer::dumpFields(engine::FieldWriter& out) const {
    char size[48];
    std::snprintf(size, sizeof size, "%gx%g", winSize.width, winSize.height);
    out.field("winSize", std::string(size));
    out.field("soundFlag", soundFlag);
    out.field("canTouch", canTouch);
    out.field("popupMenu", static_cast<bool>(popupMenu));
    // Seven characters in entry order: with entries 1, 3 and 6 unlocked and all pictures present,
    // the text is 1010010.
    out.field("entries", GalleryFrame::shownEntries(this, 1, kEntryCount));
}

engine::Node* GalleryBgmLayer::fieldNode(const std::string& name) const {
    return name == "popupMenu" ? popupMenu.get() : nullptr;
}
