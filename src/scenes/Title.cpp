#include "scenes/Title.h"

#include "app/Animation2.h"
#include "app/Dialog.h"
#include "app/GoogleAdmob.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/SavedState.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/MenuItemToggle.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "engine/core/WallClock.h"
#include "progression/DialogFit.h"
#include "scenes/Splash.h"

using engine::Director;

namespace {

constexpr const char* kTitleMusic = "bgm_theme_title.mp3";
constexpr const char* kButtonEffect = "se_button.mp3";

// The sound switch's pictures show a little darker until pressed.
constexpr engine::Color3B kUnpressedTint{230, 230, 230};

}  // namespace

engine::RefPtr<Title> Title::create() {
    auto layer = engine::makeRef<Title>();
    return layer->init() ? layer : nullptr;
}

engine::RefPtr<engine::Scene> Title::scene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer.get());
    }
    return scene;
}

bool Title::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    Director* director = Director::instance();
    engine::AudioEngine& audio = director->audio();
    setKeypadEnabled(true);
    director->random().seed(static_cast<uint32_t>(director->clock().now()));

    soundOn = SavedState::get(SavedState::soundKey);
    // Coming back from a screen whose music still plays, the heroines do not greet again.
    if (soundOn && !audio.isBackgroundMusicPlaying()) {
        audio.playEffect(director->random().next() % 2 == 0 ? "voice_title_01.mp3" : "voice_title_02.mp3");
    }
    GoogleAdmob::hideAdmob();
    GoogleAdmob::viewAdmob();
    if (soundOn) {
        audio.preloadEffect("se_bomb_02.mp3");
        audio.preloadEffect(kButtonEffect);
        audio.preloadBackgroundMusic(kTitleMusic);
    }
    initView();
    if (soundOn && !audio.isBackgroundMusicPlaying()) {
        scheduleOnce(&Title::bgmStart, 2.0f);
    }
    schedule(&Title::itemVibration, 0.2f);
    return true;
}

void Title::initView() {
    Director* director = Director::instance();
    const engine::Size win = director->winSize();
    const float w = win.width;
    const float h = win.height;
    engine::SpriteFrameCache& frames = director->spriteFrameCache();
    frames.addSpriteFramesWithFile("atras_top_init.plist");

    if (auto background = Dialog::createPicture("bg_top.jpg")) {
        // On a 960-high window the centred background would cut the logo; lower it so the logo
        // stays whole and the bottom is cut instead.
        background->setPosition(0.5f * w, h == 960 ? 432 : 0.5f * h);
        addChild(background.get(), -1, kTagBackground);
    }
    auto decoration = [&](const char* picture, float fx, float fy) {
        if (auto sprite = Dialog::createPicture(picture)) {
            Dialog::addAt(this, sprite.get(), fx, fy);
        }
    };
    decoration("fuse_top_01.png", 0.36f, 0.33f);
    decoration("fuse_top_03.png", 0.17f, 0.23f);
    decoration("copyright.png", 0.29f, 0.12f);

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    auto button = [&](const char* picture, float fx, float fy, void (Title::*callback)(engine::Ref*),
                      int tag = engine::kInvalidTag) {
        if (auto item = Dialog::createButton(
                picture, [this, callback](engine::Ref* sender) { (this->*callback)(sender); })) {
            Dialog::addAt(menu.get(), item.get(), fx, fy, 0, tag);
        }
    };
    button("alpha.png", 0.5f, 0.93f, &Title::buttonLogoCallback);
    button("button_twitter.png", 0.1f, 0.41f, &Title::buttonTwitterCallback);
    button("button_line.png", 0.31f, 0.385f, &Title::buttonLineCallback);
    button("button_start.png", 0.66f, 0.275f, &Title::buttonMenuStartCallback, kTagStartButton);
    button("button_official.png", 0.31f, 0.225f, &Title::buttonOfficialCallback);

    auto soundState = [](const char* picture) -> engine::RefPtr<engine::MenuItemSprite> {
        engine::RefPtr<engine::Sprite> normal = Dialog::createPicture(picture);
        engine::RefPtr<engine::Sprite> pressed = Dialog::createPicture(picture);
        if (!normal || !pressed) {
            return nullptr;
        }
        normal->setColor(kUnpressedTint);
        return engine::MenuItemSprite::create(normal.get(), pressed.get(), nullptr, nullptr);
    };
    engine::RefPtr<engine::MenuItemSprite> on = soundState("button_bgm_on_off.png");
    engine::RefPtr<engine::MenuItemSprite> off = soundState("button_bgm_off_off.png");
    if (on && off) {
        auto toggle = engine::MenuItemToggle::create([this](engine::Ref* sender) { buttonSound(sender); },
                                                     {on.get(), off.get()});
        toggle->setSelectedIndex(soundOn ? 0 : 1);
        Dialog::addAt(menu.get(), toggle.get(), 0.9f, 0.75f);
    }

    button("button_back.png", 0.93f, 0.14f, &Title::buttonExitCallback);
    button("button_moreapps.png", 0.1f, 0.25f, &Title::buttonMoreAppsCallback);
    // z 0 like the rest: a shop opened from the title is added later and so draws above it.
    addChild(menu.get(), 0, kTagMainMenu);
    mainMenu = menu.get();
    // Nothing can be pressed until the login-bonus check has run.
    mainMenu->setEnabled(false);

    frames.removeSpriteFramesFromFile("atras_top_init.plist");
}

void Title::onEnter() {
    engine::Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("TitleScene");
}

void Title::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    loginBonus();
}

void Title::releaseSpriteFrames() {
    // Done before the next screen is built, not when the title leaves the stage: that screen loads
    // its atlases while it is built, and leaving the stage comes after, so a cleared cache then
    // would take its frames away (the tutorial's hand bomb lost its picture). The title's own
    // sprites keep their frames, and it loads again what a dialog opened later needs. Pictures
    // nothing shows any more go with them.
    Director::instance()->spriteFrameCache().removeAll();
    Director::instance()->textureCache().removeUnusedTextures();
}

void Title::itemVibration(float /*dt*/) {
    // One chance in five each time: about one shake a second.
    if (Director::instance()->random().next() % 5 != 0) {
        return;
    }
    auto* menu = getChildByTag(kTagMainMenu);
    engine::Node* start = menu != nullptr ? menu->getChildByTag(kTagStartButton) : nullptr;
    if (start == nullptr) {
        return;
    }
    auto shake = engine::Sequence::create({
        engine::MoveBy::create(0.03f, engine::Vec2{-5, 0}),
        engine::MoveBy::create(0.06f, engine::Vec2{10, 0}),
        engine::MoveBy::create(0.03f, engine::Vec2{-5, 0}),
    });
    start->runAction(engine::Repeat::create(shake, 2));
}

void Title::bgmStart(float /*dt*/) {
    engine::AudioEngine& audio = Director::instance()->audio();
    // The volume comes back in any case: the logo leaves it at 0, and the switch plays at it.
    audio.setBackgroundMusicVolume(1.0f);
    // The switch may have been pressed in the two seconds before: off means silence, and on has
    // already started the theme, which must not start over.
    if (!soundOn || audio.isBackgroundMusicPlaying()) {
        return;
    }
    audio.playBackgroundMusic(kTitleMusic, false);
}

void Title::buttonSound(engine::Ref* /*sender*/) {
    engine::AudioEngine& audio = Director::instance()->audio();
    if (soundOn) {
        soundOn = false;
        audio.stopBackgroundMusic();
    } else {
        soundOn = true;
        if (audio.isBackgroundMusicPlaying()) {
            audio.stopBackgroundMusic();
        } else {
            audio.playBackgroundMusic(kTitleMusic, false);
        }
    }
    SavedState::set(SavedState::soundKey, soundOn);
    SavedState::flush();
}

void Title::buttonLogoCallback(engine::Ref* /*sender*/) {
    engine::AudioEngine& audio = Director::instance()->audio();
    if (audio.isBackgroundMusicPlaying()) {
        audio.setBackgroundMusicVolume(0);
        audio.stopBackgroundMusic();
    }
    releaseSpriteFrames();
    Director::instance()->replaceScene(Splash::scene());
}

void Title::keyBackClicked() {
    // The back key leaves the title only through the on-screen back button's dialog.
    sendButtonEvent("Android-BackKey");
}

void Title::keyMenuClicked() {}

void Title::removeLayer(engine::Node* frame) {
    takeDownDialog(frame);
    enableMenuIfNoDialog();
}

// The take-down works from the frame that shrank, so one way serves every dialog.
void Title::removeLayer2(engine::Node* frame) {
    removeLayer(frame);
}

void Title::removeLayer3(engine::Node* frame) {
    removeLayer(frame);
}

void Title::takeDownDialog(engine::Node* frame) {
    if (frame != nullptr) {
        takeDownLayer(frame->parent());
    }
}

void Title::takeDownLayer(engine::Node* layer) {
    if (layer == nullptr) {
        return;
    }
    // The layer that shrank, not whatever the fields name now: another dialog may have opened
    // while this one was closing.
    if (dialogLayer.get() == layer) {
        dialogLayer.reset();
    }
    if (shopDialogLayer.get() == layer) {
        shopDialogLayer.reset();
    }
    layer->removeAllChildren();
    layer->removeFromParent();
}

void Title::enableMenuIfNoDialog() {
    if (!dialogLayer && !shopDialogLayer && mainMenu != nullptr) {
        mainMenu->setEnabled(true);
    }
}

engine::Sprite* Title::openDialog(engine::WeakRef<engine::LayerColor>& slot, int z, int tag,
                                  const std::string& picture, float fx, float fy, int frameTag) {
    engine::RefPtr<engine::Sprite> frame = Dialog::createPopUpFrame(picture);
    if (!frame) {
        return nullptr;
    }
    engine::RefPtr<engine::LayerColor> layer = Dialog::createDimLayer();
    const engine::Size win = Director::instance()->winSize();
    // Drawn for a tall window: on a short one (640 x 960) the frame is shown smaller to stay whole.
    DialogFit::addOnScreen(layer.get(), frame.get(), {fx * win.width, fy * win.height}, frameTag);
    addChild(layer.get(), z, tag);
    slot = layer.get();
    return frame.get();
}

engine::Sprite* Title::addPicture(engine::Sprite* frame, const std::string& picture, float fx, float fy) {
    engine::RefPtr<engine::Sprite> sprite = Dialog::createPicture(picture);
    if (!sprite) {
        return nullptr;
    }
    Dialog::addAt(frame, sprite.get(), fx, fy);
    return sprite.get();
}

engine::Menu* Title::addButtons(engine::Sprite* frame, const std::vector<Button>& buttons) {
    for (const Button& button : buttons) {
        if (button.fuse) {
            addPicture(frame, "fuse_02.png", button.fx, button.fy);
        }
    }
    std::vector<Dialog::Button> items;
    for (const Button& button : buttons) {
        auto callback = button.callback;
        items.push_back({button.picture, button.fx, button.fy,
                         [this, callback](engine::Ref* sender) { (this->*callback)(sender); }, button.tag});
    }
    return Dialog::addButtons(frame, std::move(items));
}

void Title::closeDialog(engine::LayerColor* layer, void (Title::*then)(engine::Node*)) {
    // A dimming layer holds its frame, or the holder that shrinks it, and nothing else; the holder
    // is what shrinks away, so the take-down finds the layer as its parent either way.
    engine::Node* shown =
        layer != nullptr && !layer->children().empty() ? layer->children().front() : nullptr;
    engine::Node* frame = DialogFit::frameIn(shown);
    if (frame == nullptr) {
        takeDownLayer(layer);
        enableMenuIfNoDialog();
        return;
    }
    // A closing dialog takes no more presses: its buttons would still be hit while it shrinks,
    // and they are asked before those of a dialog opened on top of it.
    for (engine::Node* child : frame->children()) {
        if (auto* menu = dynamic_cast<engine::Menu*>(child)) {
            menu->setEnabled(false);
        }
    }
    frame->stopAllActions();
    shown->stopAllActions();
    shown->runAction(
        Animation2::popCloseAnimation(this, [this, then](engine::Node* shrunk) { (this->*then)(shrunk); }));
}

void Title::playButtonSound() {
    Dialog::playButtonSound(soundOn);
}

void Title::sendButtonEvent(const std::string& label) {
    GoogleAnalyticsTracker::sendEvent("TitleScene", "Button", label, 1);
}

void Title::dumpFields(engine::FieldWriter& out) const {
    out.field("soundOn", soundOn);
    out.field("today", today);
    out.field("mainMenuEnabled", mainMenu != nullptr && mainMenu->isEnabled());
    out.field("dialogLayer", dialogLayer ? dialogLayer->tag() : 0);
    out.field("shopDialogLayer", static_cast<bool>(shopDialogLayer));
    out.field("bonusLabel", bonusLabel ? bonusLabel->string() : std::string());
}

engine::Node* Title::fieldNode(const std::string& name) const {
    if (name == "mainMenu") {
        return mainMenu;
    }
    if (name == "dialogLayer") {
        return dialogLayer.get();
    }
    if (name == "shopDialogLayer") {
        return shopDialogLayer.get();
    }
    if (name == "bonusLabel") {
        return bonusLabel.get();
    }
    return nullptr;
}
