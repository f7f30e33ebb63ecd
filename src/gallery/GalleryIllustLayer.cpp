/*
 * Shows the illustrations as a grid of thumbnails tagged with their numbers and opens a popup for
 * the one tapped: the full picture if it is unlocked, its condition if not. A popup is a chain of
 * layer, dim layer, menu and item, and closing walks up that chain from the tapped item. Touches
 * are allowed again as soon as the close begins, so an old popup may still be shrinking when a new
 * one opens, and the closing code has to tell them apart. The screen also runs the icon ads, which
 * it starts in init and stops before each change of scene.
 */
#include "gallery/GalleryIllustLayer.h"

#include <cstdio>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/SavedState.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/TransitionShrinkGrow.h"
#include "gallery/GalleryFrame.h"
#include "scenes/Title.h"

namespace {

engine::Director* director() {
    return engine::Director::instance();
}

constexpr const char* kAtlas = "atras_illust_init2.plist";
// Used both for the preload in init and for playing after the transition; the two must name the
// same file for the preload to help.
constexpr const char* kMusic = "bgm_other.mp3";

// Illustration n is row n - 1, matching the picture numbers and saved flags. The array size is
// fixed by kIllustCount: a surplus row does not compile, while a missing one would leave a null
// pointer that conditionText returns.
const char* const kConditions[GalleryIllustLayer::kIllustCount] = {
    "キャラクター\n「ヨツバネピコ」の\n超必殺技\n「ビックバン・ストライク」\nを発動させる",
    "キャラクター\n「ヨツバネルル」の\n超必殺技\n「絶対領域」を発動させる",
    "キャラクター\n「ヨツバネピコ」で\n３回プレイする",
    "キャラクター\n「ヨツバネルル」で\n３回プレイする",
    "ポルタン帝国の\n敵キャラクター\n「戦闘員1」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「戦闘員2」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「戦闘員3」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「戦闘員4」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「戦闘員5」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「お面ライダー」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「きくちよ」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「洗脳されたタルボ店長」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「ボーリング戦隊ピンピンを倒す",
    "ポルタン帝国の\n敵キャラクター\n「ライオンヘッド」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「ごきげん鳥」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「にゃんじゃバット」を倒す",
    "ポルタン帝国の\n敵キャラクター\n「宇宙船ぐぅ」を倒す",
};

// Thumbnails stand above the background, the popup above them.
constexpr int kThumbZ = 1;
constexpr int kPopupZ = 2;

}  // namespace

// A number out of range gives an empty text and not null, because the result is turned into a
// std::string for the popup.
const char* GalleryIllustLayer::conditionText(int n) {
    return n >= 1 && n <= kIllustCount ? kConditions[n - 1] : "";
}

engine::RefPtr<GalleryIllustLayer> GalleryIllustLayer::create() {
    auto layer = engine::makeRef<GalleryIllustLayer>();
    return layer->init() ? layer : nullptr;
}

engine::RefPtr<engine::Scene> GalleryIllustLayer::scene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer.get());
    }
    return scene;
}

bool GalleryIllustLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // setUp comes first, since it may stop the running music and returns the size that initView
    // needs.
    winSize = GalleryFrame::setUp(this);
    canTouch = true;
    soundFlag = SavedState::get(SavedState::soundKey);
    if (soundFlag) {
        // The tune is only loaded here; it starts in onEnterTransitionDidFinish.
        director()->audio().preloadBackgroundMusic(kMusic);
    }
    initView();
    GalleryFrame::AdStart();
    return true;
}

void GalleryIllustLayer::initView() {
    engine::SpriteFrameCache& frames = director()->spriteFrameCache();
    // The atlas must be loaded before the pictures are created, as they are looked up by name at
    // that moment.
    frames.addSpriteFramesWithFile(kAtlas);
    GalleryFrame::addBackground(this, kBackgroundTag);
    GalleryFrame::addTabBar(this,
                            {[this](engine::Ref* s) { buttonBackCallback(s); },
                             [this](engine::Ref* s) { buttonGalleryIllustCallback(s); },
                             [this](engine::Ref* s) { buttonGalleryVoiceCallback(s); },
                             [this](engine::Ref* s) { buttonGalleryBgmCallback(s); }},
                            "tag_illust.png", 0.71f);
    for (int n = 1; n <= kIllustCount; ++n) {
        char name[40];
        std::snprintf(name, sizeof name, "button_illust_%02d_%s.png", n,
                      SavedState::get(SavedState::questIllust(n)) ? "on" : "off");
        engine::RefPtr<engine::Sprite> thumb = Dialog::createPicture(name);
        if (!thumb) {
            continue;
        }
        const engine::Size size = thumb->contentSize();
        if (n <= 2) {
            // The two heroines' illustrations side by side on top.
            thumb->setPosition(winSize.width * (n == 1 ? 0.26f : 0.74f), winSize.height * 0.61f);
        } else {
            // Then three rows of five, one thumbnail's width and height apart.
            const int row = (n + 2) / 5;
            // The numbers 3, 8 and 13 begin the rows. For n = 7 the row is 9 / 5 = 1 and the
            // column 7 - 3 = 4, the last one; for n = 8 the row is 10 / 5 = 2 and the column 8 - 8
            // = 0.
            const int column = n - (5 * row - 2);
            thumb->setPosition(winSize.width * 0.1f + column * size.width,
                               winSize.height * 0.61f - row * size.height);
        }
        addChild(thumb.get(), kThumbZ, n);
    }
    // The frames are needed only while the thumbnails are being made. Pictures created later, such
    // as those in a popup, are looked up without this atlas.
    frames.removeSpriteFramesFromFile(kAtlas);
}

bool GalleryIllustLayer::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 point = convertToNodeSpace(touch->location());
    // There is no break: clearing canTouch for the thumbnail that was hit ends the loop. The same
    // flag keeps it from starting while a popup waits for its tap.
    for (int n = 1; n <= kIllustCount && canTouch; ++n) {
        engine::Node* thumb = getChildByTag(n);
        if (thumb == nullptr || !thumb->boundingBox().containsPoint(point)) {
            continue;
        }
        canTouch = false;
        // Read again from the saved state, not taken from the thumbnail's picture.
        const bool unlocked = SavedState::get(SavedState::questIllust(n));
        auto dim = Dialog::createDimLayer();
        dim->setPosition(0, 0);
        addChild(dim.get(), kPopupZ, kPopupLayerTag);
        popupLayer = dim.get();

        auto close = [this](engine::Ref* sender) { buttonPopupEndCallback(sender); };
        engine::RefPtr<engine::MenuItemSprite> item;
        if (unlocked) {
            char name[32];
            std::snprintf(name, sizeof name, "illust_%02d.png", n);
            // The illustration is itself the button, so a tap anywhere on it closes the popup.
            item = Dialog::createButton(name, close);
            if (item) {
                // Needed only in this branch, since createConditionItem already starts the pop-up
                // of its own item.
                GalleryFrame::popUpAtCentre(item.get());
            }
        } else {
            item = GalleryFrame::createConditionItem(conditionText(n), 0.85f, 2, close);
        }
        auto menu = item ? engine::Menu::create({item.get()}) : engine::Menu::create();
        menu->setPosition(0, 0);
        // The close shrinks the whole menu; about the window centre, where its picture stands.
        menu->setAnchorPoint({0.5f, 0.5f});
        // The menu has to be a direct child of the dim layer: removeLayer takes the parent of the
        // closed menu as the layer to remove.
        dim->addChild(menu.get(), 0, kPopupMenuTag);
        popupMenu = menu.get();
        if (!item) {
            // The picture is missing (reported by the engine): nothing to tap, so close at once.
            removeLayer(menu.get());
            // removeLayer leaves canTouch alone on this screen. Normally the tap that closes the
            // popup sets it, but here there is no item to tap.
            canTouch = true;
        }
    }
    return true;
}

void GalleryIllustLayer::buttonPopupEndCallback(engine::Ref* sender) {
    // Set at the start of the close, so another thumbnail can be opened during the shrink.
    canTouch = true;
    // The menu of the picture tapped, which is the open popup's unless another one has opened
    // while this one shrinks.
    auto* item = dynamic_cast<engine::Node*>(sender);
    // If picture 3 is shrinking and picture 4 has opened, popupMenu already refers to 4, while the
    // parent of the tapped item is still the menu of 3. popupMenu is used only when the sender is
    // no node or has no parent.
    engine::Node* menu = item != nullptr && item->parent() != nullptr ? item->parent() : popupMenu.get();
    if (menu != nullptr) {
        menu->runAction(
            Animation::popCloseAnimation(this, [this](engine::Node* closed) { removeLayer(closed); }));
    }
}

void GalleryIllustLayer::removeLayer(engine::Node* closed) {
    // The dim layer of the popup that closed, not necessarily the one in popupLayer: a thumbnail
    // may have opened a new popup during the shrink, and that one stays.
    engine::Node* dim = closed != nullptr ? closed->parent() : popupLayer.get();
    // A popup that has already been taken off this layer is left alone, so a late close does
    // nothing.
    if (dim == nullptr || dim->parent() != this) {
        return;
    }
    dim->removeAllChildren(true);
    removeChild(dim, true);
}

void GalleryIllustLayer::buttonBackCallback(engine::Ref*) {
    if (soundFlag) {
        director()->audio().playEffect("se_button.mp3");
        director()->audio().stopBackgroundMusic();
    }
    // The icons are not children of the layer and leaveStage does not remove them, so every way
    // out of this screen has to stop them itself.
    GalleryFrame::AdStop();
    director()->replaceScene(engine::TransitionShrinkGrow::create(0.8f, Title::scene()));
    // The children go now and not in onExit, so this screen is already empty during the 0.8 s
    // transition.
    removeAllChildren(true);
}

void GalleryIllustLayer::buttonGalleryIllustCallback(engine::Ref*) {
    // This must come before showIllust, which builds the new gallery at once. Its init calls
    // AdStart, and stopping afterwards would hide and release the new screen's icons.
    GalleryFrame::AdStop();
    GalleryFrame::showIllust();
}

void GalleryIllustLayer::buttonGalleryVoiceCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    GalleryFrame::showVoice();
}

void GalleryIllustLayer::buttonGalleryBgmCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    GalleryFrame::showBgm();
}

void GalleryIllustLayer::onEnter() {
    engine::Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("GalleryIllustLayer");
}

void GalleryIllustLayer::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    if (soundFlag) {
        // Started this late because the screen being left may stop the background music in its
        // leaveStage, which would also cut off a tune begun in init.
        director()->audio().playBackgroundMusic(kMusic, false);
    }
}

void GalleryIllustLayer::onExit() {
    engine::Layer::onExit();
    GalleryFrame::leaveStage(this);
}

void GalleryIllustLayer::dumpFields(engine::FieldWriter& out) const {
    char size[48];
    std::snprintf(size, sizeof size, "%gx%g", winSize.width, winSize.height);
    out.field("winSize", std::string(size));
    out.field("soundFlag", soundFlag);
    out.field("canTouch", canTouch);
    out.field("popupLayer", static_cast<bool>(popupLayer));
    out.field("popupMenu", static_cast<bool>(popupMenu));
    // The character at position n - 1 stands for thumbnail n, so the first two are the large ones
    // on top and each following group of five is a row.
    out.field("thumbs", GalleryFrame::shownEntries(this, 1, kIllustCount));
}

engine::Node* GalleryIllustLayer::fieldNode(const std::string& name) const {
    if (name == "popupLayer") {
        return popupLayer.get();
    }
    if (name == "popupMenu") {
        return popupMenu.get();
    }
    return nullptr;
}
