/*
 * Lets the player pick one of two heroines, pays for the battle with a heart and plays a short
 * presentation before switching to the battle scene. Building happens once in initWithParam, while
 * the atlas is loaded. A tap goes through chooseHeroine to useLife, which either spends a heart or
 * opens the refill dialog and ends the attempt. The two menus are switched off together while the
 * dialog or the presentation is up. The hearts member keeps the count and its timer, and its
 * labels are direct children of this layer, so leaving the stage stops the timer and clears them.
 */
#include "scenes/CharaSelectLayer.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/GoogleAdmob.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/SavedState.h"
#include "battle/GameScene.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/DrawNode.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "engine/core/TransitionFlipAngular.h"
#include "engine/core/TransitionShrinkGrow.h"
#include "progression/GameLife.h"
#include "scenes/Title.h"
#include "shop/ItemshopLayer.h"

using engine::Director;

namespace {

const GameLife::Variant& kVariant = GameLife::kCharaSelect;

constexpr const char* kAtlas = "atras_chara_init.plist";

// Child tags the screen finds again.
constexpr int kTagFlyingHeart = 0;
// The pictures start invisible and are looked up by these tags when their heroine is chosen.
constexpr int kTagPicture1 = 1;
constexpr int kTagPicture2 = 2;

// Seconds of the presentation's parts: the heroine steps forward, then her voice plays out.
constexpr float kStepForward = 1.0f;
// The scene change begins 1 + 2 = 3 seconds after the tap, and the transition adds another second.
constexpr float kVoiceHold = 2.0f;
constexpr float kTransition = 1.0f;

// The count, the timer and the full label along the top of the window.
const HeartTimer::Layout kHeartsLayout{
    .countX = 0.74f,
    .countY = 0.965f,
    .digitX = {0.84f, 0.87f, 0.93f, 0.96f},
    .timerY = 0.97f,
    .colonX = 0.9f,
    .fullX = 0.88f,
    .fullY = 0.97f,
    .z = 0,
};

}  // namespace

engine::RefPtr<CharaSelectLayer> CharaSelectLayer::createWithParam(int chara, int gameMode) {
    auto layer = engine::makeRef<CharaSelectLayer>();
    // A failed init gives null, and the half-built layer is released when the local reference
    // goes.
    return layer->initWithParam(chara, gameMode) ? layer : nullptr;
}

engine::RefPtr<engine::Scene> CharaSelectLayer::sceneWithParam(int chara, int gameMode) {
    auto scene = engine::Scene::create();
    // The scene is returned even when the layer could not be made; it is then empty, not null.
    if (auto layer = createWithParam(chara, gameMode)) {
        scene->addChild(layer.get());
    }
    return scene;
}

engine::RefPtr<engine::Scene> CharaSelectLayer::scene() {
    // Without parameters the screen starts with heroine 0 and game mode 1.
    return sceneWithParam(0, 1);
}

bool CharaSelectLayer::initWithParam(int chara, int gameMode) {
    if (!engine::Layer::init()) {
        return false;
    }
    this->chara = chara;
    this->gameMode = gameMode;
    // The keys are taken so the host does not act on them; neither does anything here.
    setKeypadEnabled(true);

    auto& frames = Director::instance()->spriteFrameCache();
    // Has to precede both builders below: initView looks its sprites up by frame name, which works
    // only while the atlas is registered.
    frames.addSpriteFramesWithFile(kAtlas);
    initView();
    loadGameLife();
    // Sprites made from the atlas keep their texture; the frames are only needed to build.
    frames.removeSpriteFramesFromFile(kAtlas);
    return true;
}

void CharaSelectLayer::initView() {
    auto* director = Director::instance();
    winSize = director->winSize();
    const float w = winSize.width;
    const float h = winSize.height;
    // The 960-high screens (the 2:3 phones) get their own placement: the art stands lower.
    const bool short960 = h == 960;
    const float pictureFy = short960 ? 0.48f : 0.5f;
    const float pictureFx[2] = {0.255f, 0.745f};

    if (auto bg = engine::Sprite::createWithSpriteFrameName("bg_select.jpg")) {
        // On a 960-high window the centre is at 432 instead of 480, so the background stands 48
        // lower. The pictures go to 0.48 * 960 = 460.8, about 19 lower.
        bg->setPosition(0.5f * w, short960 ? 432.0f : 0.5f * h);
        addChild(bg.get(), -1);
    }
    const char* pictures[2] = {"button_chara_01.png", "button_chara_02.png"};
    const int pictureTags[2] = {kTagPicture1, kTagPicture2};
    for (int i = 0; i < 2; ++i) {
        if (auto picture = engine::Sprite::createWithSpriteFrameName(pictures[i])) {
            // Invisible until chosen. At z 3 the picture lies above its button and above the dark
            // overlay that chooseHeroine adds at z 2.
            picture->setOpacity(0);
            Dialog::addAt(this, picture.get(), pictureFx[i], pictureFy, 3, pictureTags[i]);
        }
    }

    auto heroines = engine::Menu::create();
    // With the menu at the origin, the same fractions place a button exactly under its picture on
    // the layer.
    heroines->setPosition(0, 0);
    const engine::MenuItem::Callback choose[2] = {
        [this](engine::Ref* sender) { buttonPlayer1Callback(sender); },
        [this](engine::Ref* sender) { buttonPlayer2Callback(sender); },
    };
    // Each button shows the same image as its hidden picture, so the picture seems to lift off the
    // button when it fades in.
    for (int i = 0; i < 2; ++i) {
        if (auto item = Dialog::createButton(pictures[i], choose[i])) {
            Dialog::addAt(heroines.get(), item.get(), pictureFx[i], pictureFy);
        }
    }
    addChild(heroines.get(), 0);
    charaMenu = heroines.get();

    auto back = engine::Menu::create();
    back->setPosition(0, 0);
    if (auto item = Dialog::createButton("button_back.png",
                                         [this](engine::Ref* sender) { buttonExitCallback(sender); })) {
        Dialog::addAt(back.get(), item.get(), 0.15f, 0.96f);
    }
    back->setEnabled(true);
    addChild(back.get(), 1);
    backMenu = back.get();

    // Read once; the callbacks test this copy, so a setting changed elsewhere does not reach a
    // screen already built.
    soundOn = SavedState::get(SavedState::soundKey);
    if (soundOn) {
        auto& audio = director->audio();
        audio.preloadEffect("se_button.mp3");
        audio.preloadEffect("voice_select_01.mp3");
        audio.preloadEffect("voice_select_02.mp3");
    }
}

void CharaSelectLayer::buttonPlayer1Callback(engine::Ref* /*sender*/) {
    chooseHeroine(0);
}

void CharaSelectLayer::buttonPlayer2Callback(engine::Ref* /*sender*/) {
    chooseHeroine(1);
}

// Both heroines share this path; chosen is 0 or 1 and selects the counters, the picture, the
// direction and the battle. The order matters: the heart is paid first, then the play is recorded,
// then the presentation runs.
void CharaSelectLayer::chooseHeroine(int chosen) {
    auto& audio = Director::instance()->audio();
    if (soundOn) {
        audio.playEffect("se_button.mp3");
    }
    chara = chosen;
    // With no heart left the refill dialog is now open and nothing below may run, or a play would
    // be counted without a battle. After a refill the player has to tap the heroine again.
    if (!useLife()) {
        return;
    }
    GoogleAdmob::hideAdmob();
    // Nothing here turns the menus on again. A second tap during the presentation would spend
    // another heart, and the back button would start a competing scene change.
    enableMenus(false);

    // The battle starts here: its heart is spent, and its play counts towards the play quests.
    SavedState::set(SavedState::gameKey, true);
    const int plays = SavedState::add(chosen == 0 ? SavedState::playCount01 : SavedState::playCount02, 1);
    // For heroine 0, a returned count of 3 sets illustration flag 3, and 7 also sets music flag 1.
    // Heroine 1 sets flags 4 and 2 at the same counts. Later plays write the same true again,
    // which changes nothing.
    if (plays >= 3) {
        SavedState::set(SavedState::questIllust(chosen == 0 ? 3 : 4), true);
    }
    if (plays >= 7) {
        SavedState::set(SavedState::questBgm(chosen == 0 ? 1 : 2), true);
    }
    // One flush covers the game flag, the play count and the quest flags set above.
    SavedState::flush();

    if (soundOn && audio.isBackgroundMusicPlaying()) {
        audio.stopBackgroundMusic();
    }

    const engine::Size visible = Director::instance()->visibleSize();
    auto overlay = engine::DrawNode::create();
    const engine::Vec2 corners[4] = {
        {0, 0}, {0, visible.height}, {visible.width, visible.height}, {visible.width, 0}};
    // Half-transparent black over the whole visible area. At z 2 it darkens the background, the
    // menus and the heart labels, while the chosen picture at z 3 and the flying heart at z 4 stay
    // bright.
    overlay->drawPolygon(corners, 4, engine::Color4F{0, 0, 0, 0.5f}, 1, engine::Color4F{0, 0, 0, 1});
    addChild(overlay.get(), 2);

    // The picture above the button steps towards the centre; the actions stop with the layer's
    // children, so the callbacks never outlive it.
    engine::Node* picture = getChildByTag(chosen == 0 ? kTagPicture1 : kTagPicture2);
    if (picture != nullptr) {
        // Both steps end in the middle: 0.255 + 0.245 and 0.745 - 0.245 are each 0.5 of the width.
        // In a window 640 wide that is a move of 156.8.
        const float step = (chosen == 0 ? 0.245f : -0.245f) * winSize.width;
        // This sequence times everything that follows the tap. The fade, the growth and the move
        // run together, then come the voice, the pause and the scene change, so a change to one
        // part shifts those after it.
        picture->runAction(engine::Sequence::create({
            engine::Spawn::create({engine::FadeIn::create(kStepForward),
                                   engine::ScaleTo::create(kStepForward, 1.0f),
                                   engine::MoveBy::create(kStepForward, engine::Vec2{step, 0})}),
            engine::CallFunc::create([this, chosen] { chosen == 0 ? skillCutInSE1() : skillCutInSE2(); }),
            engine::DelayTime::create(kVoiceHold),
            engine::CallFunc::create([this, chosen] { chosen == 0 ? skillStart1() : skillStart2(); }),
        }));
    }
    if (engine::Node* heart = getChildByTag(kTagFlyingHeart)) {
        // Runs beside the picture's sequence; the scene change does not wait for it.
        heart->runAction(Animation::heartAnimation(chosen, heart, picture));
    }
}

void CharaSelectLayer::skillCutInSE1() {
    if (soundOn) {
        Director::instance()->audio().playEffect("voice_select_01.mp3");
    }
}

void CharaSelectLayer::skillCutInSE2() {
    if (soundOn) {
        Director::instance()->audio().playEffect("voice_select_02.mp3");
    }
}

void CharaSelectLayer::skillStart1() {
    // The battle gets the fixed heroine number that belongs to this function, along with the mode
    // this screen was created with. skillStart2 differs in the number and the transition.
    Director::instance()->replaceScene(
        engine::TransitionShrinkGrow::create(kTransition, GameScene::sceneWithParam(0, gameMode)));
}

void CharaSelectLayer::skillStart2() {
    Director::instance()->replaceScene(
        engine::TransitionFlipAngular::create(kTransition, GameScene::sceneWithParam(1, gameMode)));
}

void CharaSelectLayer::buttonExitCallback(engine::Ref* /*sender*/) {
    if (soundOn) {
        Director::instance()->audio().playEffect("se_button.mp3");
    }
    Director::instance()->replaceScene(Title::scene());
}

void CharaSelectLayer::loadGameLife() {
    // Two hearts in one place: the tagged one flies when a heroine is chosen, the other stays.
    for (int copy = 0; copy < 2; ++copy) {
        if (auto heart = GameLife::createPicture(kVariant, "heart.png")) {
            if (copy == 0) {
                // Only this copy is tagged and raised to z 4, so it can be found again and flies
                // above the overlay. Its twin at z 0 is darkened with the rest.
                Dialog::addAt(this, heart.get(), 0.63f, 0.97f, 4, kTagFlyingHeart);
                heartIcon = heart.get();
            } else {
                Dialog::addAt(this, heart.get(), 0.63f, 0.97f);
            }
        }
    }
    hearts.load(this, kHeartsLayout);
}

void CharaSelectLayer::saveGameLife() {
    hearts.save();
}

void CharaSelectLayer::recoveryTime(int elapsedSeconds) {
    hearts.recoveryTime(elapsedSeconds);
}

// True means a heart was spent and saved. False means the count was 0, the menus are off and the
// dialog is up; closing it by any of its three buttons turns them on again.
bool CharaSelectLayer::useLife() {
    if (hearts.spend()) {
        return true;
    }
    enableMenus(false);
    GameLife::RefillDialog dialog =
        GameLife::createRefillDialog([this](engine::Ref* sender) { soulPurchase(sender); },
                                     [this](engine::Ref* sender) { lifePurchase(sender); },
                                     [this](engine::Ref* sender) { buttonCancelComfirmCallback(sender); });
    // The tag is how the closing code finds the dialog later. The menu and the soul label are kept
    // apart from it, because cancelling disables the one and a purchase rewrites the other.
    addChild(dialog.layer.get(), kVariant.dialogZ, kVariant.dialogTag);
    lifeDialogMenu = dialog.menu;
    soulCountLabel = dialog.soulCountLabel;
    return false;
}

void CharaSelectLayer::lifePurchase(engine::Ref* /*sender*/) {
    int souls = 0;
    // On failure the dialog stays open under its own menu and only a notice is added, so the
    // player can still buy souls or cancel.
    if (!GameLife::payRefill(&souls)) {
        if (auto notice = GameLife::createShortageNotice()) {
            addChild(notice.get(), kVariant.noticeZ);
        }
        return;
    }
    if (soulCountLabel) {
        soulCountLabel->setString(std::to_string(souls));
    }
    // Reached only once the payment went through. It fills the hearts but starts no battle.
    hearts.refill();
    closeLifeDialog();
}

void CharaSelectLayer::buttonCancelComfirmCallback(engine::Ref* /*sender*/) {
    // Comes before the early returns so that the player gets working menus back even if the dialog
    // is not found.
    enableMenus(true);
    engine::Node* dialog = getChildByTag(kVariant.dialogTag);
    if (dialog == nullptr) {
        return;
    }
    // A second "no" while the frame shrinks would start a second close.
    if (lifeDialogMenu) {
        lifeDialogMenu->setEnabled(false);
    }
    const auto& children = dialog->children();
    // Without a child there is nothing to shrink, so the dialog goes at once.
    if (children.empty()) {
        removeChild(dialog, true);
        return;
    }
    // The first child is the one that shrinks. The dialog itself is removed when the animation
    // ends, looked up by its tag again instead of through a kept pointer.
    children.front()->runAction(Animation::popCloseAnimation(
        this, [this](engine::Node* /*frame*/) { removeChildByTag(kVariant.dialogTag, true); }));
}

void CharaSelectLayer::soulPurchase(engine::Ref* /*sender*/) {
    if (soundOn) {
        Director::instance()->audio().playEffect("se_button.mp3");
    }
    if (auto shop = ItemshopLayer::create()) {
        // At z 6 the shop lies above everything this layer builds for itself, the highest being
        // the flying heart at 4.
        addChild(shop.get(), 6);
    }
    closeLifeDialog();
}

// Used after a refill and on the way to the shop. Unlike cancelling, it removes the dialog
// immediately, without the shrinking animation.
void CharaSelectLayer::closeLifeDialog() {
    removeChildByTag(kVariant.dialogTag, true);
    enableMenus(true);
}

void CharaSelectLayer::enableMenus(bool enabled) {
    // The references can be empty, for example once onExit has removed the children, so each is
    // tested first.
    if (charaMenu) {
        charaMenu->setEnabled(enabled);
    }
    if (backMenu) {
        backMenu->setEnabled(enabled);
    }
}

void CharaSelectLayer::onEnter() {
    engine::Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("CharaSelectLayer");
}

void CharaSelectLayer::onExit() {
    // The timer goes first, before the labels its ticks write to are removed.
    hearts.stop();
    setTouchEnabled(false);
    engine::Node* display[] = {hearts.fullLabel.get(),           hearts.heartCountLabel.get(),
                               hearts.timerDigitLabels[0].get(), hearts.timerDigitLabels[1].get(),
                               hearts.timerDigitLabels[2].get(), hearts.timerDigitLabels[3].get(),
                               hearts.timerColonLabel.get()};
    for (engine::Node* node : display) {
        if (node != nullptr) {
            removeChild(node, true);
        }
    }
    // Leaving empties the layer for good: onEnter does not rebuild anything, so coming back to
    // this screen takes a new layer from createWithParam.
    removeAllChildren(true);
    engine::Layer::onExit();
}

void CharaSelectLayer::dumpFields(engine::FieldWriter& out) const {
    char size[48];
    // %g drops needless decimals, so 640 by 960 reads "640x960". snprintf cuts off whatever would
    // not fit in the buffer.
    std::snprintf(size, sizeof size, "%gx%g", winSize.width, winSize.height);
    out.field("chara", chara);
    out.field("gameMode", gameMode);
    out.field("lifeCount", hearts.lifeCount);
    out.field("leftTime", hearts.leftTime);
    out.field("soundOn", soundOn);
    out.field("winSize", std::string(size));
    // False stands for a disabled menu as well as for a missing one.
    out.field("charaMenuEnabled", charaMenu && charaMenu->isEnabled());
    out.field("backMenuEnabled", backMenu && backMenu->isEnabled());
    out.field("lifeDialogMenu", static_cast<bool>(lifeDialogMenu));
    out.field("lifeTimer", hearts.running());
    // The hearts display as the player reads it: "3/5", the timer's four digits around the
    // colon ("01:39", empty digits before the first tick) and which of timer and FULL shows.
    out.field("heartCountText", hearts.heartCountLabel ? hearts.heartCountLabel->string() : std::string());
    std::string timer;
    for (size_t i = 0; i < hearts.timerDigitLabels.size(); ++i) {
        // The colon goes in before the third digit whether or not its label exists, so with four
        // empty digits the text is just ":".
        if (i == 2) {
            timer += ":";
        }
        timer += hearts.timerDigitLabels[i] ? hearts.timerDigitLabels[i]->string() : std::string();
    }
    out.field("timerText", timer);
    // The colon answers for the whole timer; the digits' own visibility is not looked at.
    out.field("timerVisible", hearts.timerColonLabel && hearts.timerColonLabel->isVisible());
    out.field("fullVisible", hearts.fullLabel && hearts.fullLabel->isVisible());
}

// Finds a node by the name of its field. Null has two meanings: the name is not in the table, or
// the field is known but currently holds no node.
engine::Node* CharaSelectLayer::fieldNode(const std::string& name) const {
    const std::pair<const char*, engine::Node*> fields[] = {
        {"charaMenu", charaMenu.get()},
        {"backMenu", backMenu.get()},
        {"lifeDialogMenu", lifeDialogMenu.get()},
        {"heartIcon", heartIcon.get()},
        {"fullLabel", hearts.fullLabel.get()},
        {"heartCountLabel", hearts.heartCountLabel.get()},
        {"timerColonLabel", hearts.timerColonLabel.get()},
        {"soulCountLabel", soulCountLabel.get()},
    };
    for (const auto& [fieldName, node] : fields) {
        // name is a std::string, so this compares the characters and not the pointers.
        if (name == fieldName) {
            return node;
        }
    }
    return nullptr;
}
