/*
 * Supplies the parts that gallery screens share: input setup, background, heading with tab bar,
 * switching between tabs, ad icons, the condition popup and clearing a layer on leaving. The
 * functions work on the layer, menu or item handed to them and keep nothing between calls. Nodes
 * they attach belong to their parent, and the plain pointers returned are good only while that
 * parent holds them. AdStart and AdStop form a pair around the time a screen is shown.
 */
#include "gallery/GalleryFrame.h"

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/NendIconModule.h"
#include "app/SavedState.h"
#include "app/TextSize.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "engine/core/TransitionFlipAngular.h"
#include "engine/core/TransitionFlipX.h"
#include "engine/core/TransitionFlipY.h"
#include "gallery/GalleryBgmLayer.h"
#include "gallery/GalleryIllustLayer.h"
#include "gallery/GalleryVoiceLayer.h"

namespace {

engine::Director* director() {
    return engine::Director::instance();
}

// The one window height for which the art has a layout of its own (the 640 x 960 phones).
constexpr float kShortWindowHeight = 960;
// Half of 960 would be 480, so the background sits 48 points lower than centred.
constexpr float kShortBackgroundY = 432;  // points from the bottom

// The tabs' flips last 0.5 s.
constexpr float kTabTransition = 0.5f;

}  // namespace

// Returns the window size so that the calling layer can keep it for its own layout.
engine::Size GalleryFrame::setUp(engine::Layer* layer) {
    layer->setKeypadEnabled(true);
    layer->setTouchEnabled(true);
    layer->setTouchMode(engine::TouchMode::OneByOne);
    if (SavedState::get(SavedState::soundKey)) {
        director()->audio().stopBackgroundMusic();
    }
    return director()->winSize();
}

// Returns null when the picture is missing, and the layer then has no child from this call.
engine::Sprite* GalleryFrame::addBackground(engine::Layer* layer, int tag) {
    const engine::Size win = director()->winSize();
    engine::RefPtr<engine::Sprite> background = Dialog::createPicture("bg_gallery.jpg");
    if (!background) {
        return nullptr;
    }
    // An exact comparison works because 960 has an exact float value. Any other height centres the
    // picture, for example 568 for 1136.
    const float y = win.height == kShortWindowHeight ? kShortBackgroundY : win.height * 0.5f;
    background->setPosition(win.width * 0.5f, y);
    layer->addChild(background.get(), 0, tag);
    return background.get();
}

// A missing picture leaves out just this button; the rest of the menu is unaffected.
void GalleryFrame::addButton(engine::Menu* menu, const std::string& picture, float fx, float fy,
                             engine::MenuItem::Callback callback) {
    if (auto item = Dialog::createButton(picture, std::move(callback))) {
        Dialog::addAt(menu, item.get(), fx, fy);
    }
}

// Returns the menu already attached to the layer, in front of a background at depth 0. The
// callbacks are copied out of tabs, which need not outlive the call.
engine::Menu* GalleryFrame::addTabBar(engine::Layer* layer, const Tabs& tabs, const std::string& heading,
                                      float headingY) {
    if (auto title = Dialog::createPicture(heading)) {
        Dialog::addAt(layer, title.get(), 0.5f, headingY, 1);
    }
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    addButton(menu.get(), "button_back.png", 0.93f, 0.95f, tabs.back);
    addButton(menu.get(), "button_illust.png", 0.17f, 0.8f, tabs.illust);
    addButton(menu.get(), "button_voice.png", 0.5f, 0.8f, tabs.voice);
    addButton(menu.get(), "button_bgm.png", 0.83f, 0.8f, tabs.bgm);
    layer->addChild(menu.get(), 1);
    return menu.get();
}

// The three tab switches differ only in the flip they use and the screen they build.
void GalleryFrame::showIllust() {
    director()->replaceScene(engine::TransitionFlipY::create(kTabTransition, GalleryIllustLayer::scene()));
}

void GalleryFrame::showVoice() {
    director()->replaceScene(engine::TransitionFlipX::create(kTabTransition, GalleryVoiceLayer::scene()));
}

void GalleryFrame::showBgm() {
    director()->replaceScene(engine::TransitionFlipAngular::create(kTabTransition, GalleryBgmLayer::scene()));
}

// Shows icons only when the window is tall enough and the ad flag is set. The loader is made
// first, then the views, and load comes last, once all three are in place.
void GalleryFrame::AdStart() {
    const engine::Size win = director()->winSize();
    if (win.height < kAdMinHeight || !SavedState::get(SavedState::adFlag)) {
        return;
    }
    NendIconModule::createNADIconLoader(NendIconModule::iconApiKey(), NendIconModule::iconSpotId());
    // Three icons in a row under the entries, a tenth of the width in from the left.
    const float y = win.height * 0.13f + 100;
    // The steps are three tenths of the width: at 640 wide the icons stand at 64, 256 and 448.
    NendIconModule::createNADIconView(win.width / 10, y);
    NendIconModule::createNADIconView(4 * win.width / 10, y);
    NendIconModule::createNADIconView(7 * win.width / 10, y);
    NendIconModule::load();
}

// Tests the height but not the ad flag, so icons put up earlier still go away if the flag has
// changed since.
void GalleryFrame::AdStop() {
    if (director()->winSize().height < kAdMinHeight) {
        return;
    }
    NendIconModule::hideNADIconView();
    NendIconModule::release();
}

// Stops the music whatever the sound setting says, then empties the layer. Plain pointers to its
// children must not be used after this.
void GalleryFrame::leaveStage(engine::Layer* layer) {
    engine::AudioEngine& audio = director()->audio();
    if (audio.isBackgroundMusicPlaying()) {
        audio.stopBackgroundMusic();
    }
    layer->setTouchEnabled(false);
    layer->removeAllChildren(true);
}

void GalleryFrame::popUpAtCentre(engine::Node* item) {
    const engine::Size win = director()->winSize();
    item->setPosition(win.width * 0.5f, win.height * 0.5f);
    // Starts at no size, so the item stays unseen until the pop-up animation enlarges it.
    item->setScale(0);
    item->runAction(Animation::popUpAnimation());
}

// The whole frame is the button, so a tap anywhere on it runs the callback. Without the frame
// picture the result is null; a missing heading or label is merely left out. The item has no
// parent yet, so the caller must add it.
engine::RefPtr<engine::MenuItemSprite> GalleryFrame::createConditionItem(
    const std::string& text, float headingY, int z, engine::MenuItem::Callback callback) {
    engine::RefPtr<engine::MenuItemSprite> item =
        Dialog::createButton("daialog_frame_03.png", std::move(callback));
    if (!item) {
        return nullptr;
    }
    if (auto heading = Dialog::createPicture("text_condition.png")) {
        Dialog::addAt(item.get(), heading.get(), 0.5f, headingY, z);
    }
    if (auto label = engine::LabelTTF::create(text, "HiraKakuProN-W6", TextSize::forBase(48))) {
        Dialog::addAt(item.get(), label.get(), 0.5f, 0.45f, z);
    }
    popUpAtCentre(item.get());
    return item;
}

// Writes one character per tag: '-' for no sprite, '0' for one not switched on, 'N' for one that
// is on and has a child with its own tag, '1' for one that is on without such a child. Four tags
// might give "N0-1"; first above last gives an empty string.
std::string GalleryFrame::shownEntries(const engine::Layer* layer, int first, int last) {
    std::string shown;
    for (int tag = first; tag <= last; ++tag) {
        const auto* entry = dynamic_cast<const engine::Sprite*>(layer->getChildByTag(tag));
        if (entry == nullptr) {
            shown += '-';
            continue;
        }
        // The dot ties the match to the end of the name, so "a_on.png" counts and "a_on_b.png"
        // does not.
        const bool on = entry->frameName().find("_on.") != std::string::npos;
        shown += !on ? '0' : entry->getChildByTag(tag) != nullptr ? 'N' : '1';
    }
    return shown;
}
