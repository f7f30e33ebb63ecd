/*
 * Carries the player from the Start button through the title's dialogs to the next screen. The
 * saved `tutorialFlag` decides whether Start opens the tutorial offer or the full game menu; both
 * live in `dialogLayer`, while the shop menu has its own `shopDialogLayer` so that the two can
 * overlap. A button that leaves the title empties the sprite frame cache, has the next scene built
 * and then replaces the running one. The other closing paths shrink the dialog and end in a
 * `removeLayer` step, which gives `mainMenu` its touches back once no dialog is open.
 */
#include "app/Dialog.h"
#include "app/GoogleAdmob.h"
#include "app/LobiInterface.h"
#include "app/SavedState.h"
#include "app/TextSize.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "gallery/GalleryIllustLayer.h"
#include "scenes/CharaSelectLayer.h"
#include "scenes/Title.h"
#include "shop/BombShopLayer.h"
#include "shop/ItemshopLayer.h"
#include "tutorial/TutorialLayer.h"

using engine::Director;

void Title::buttonMenuStartCallback(engine::Ref* /*sender*/) {
    // Switched off before the dialog exists, so that a second tap on Start cannot open another
    // one. The closing steps, or the null-frame branch below, switch it on again.
    mainMenu->setEnabled(false);
    engine::Sprite* frame = nullptr;
    if (SavedState::get(SavedState::tutorialFlag)) {
        engine::SpriteFrameCache& frames = Director::instance()->spriteFrameCache();
        // The atlas is in the cache only while this dialog is being built: it is loaded before the
        // first picture is asked for and dropped again after the last button.
        frames.addSpriteFramesWithFile("atras_top_menu.plist");
        frame = openDialog(dialogLayer, 3, kTagGameMenuDialog, "daialog_frame_01.png", 0.5f, 0.54f,
                           kTagDialogFrame);
        if (frame != nullptr) {
            addPicture(frame, "text_gamemenu.png", 0.5f, 0.85f);
            // The five rows stand 0.13 of the frame's height apart, from 0.7 down to 0.18. The
            // trailing `true` asks for a fuse beneath the button; the dismiss button has none.
            addButtons(frame, {
                                  {"button_dismiss.png", 0.88f, 0.93f, &Title::buttonMenuCloseCallback},
                                  {"button_play.png", 0.5f, 0.7f, &Title::buttonStartSurvivalCallback, true},
                                  {"button_tutorial.png", 0.5f, 0.57f, &Title::buttonTutorialCallback, true},
                                  {"button_gallery.png", 0.5f, 0.44f, &Title::buttonGalleryCallback, true},
                                  {"button_ranking.png", 0.5f, 0.31f, &Title::buttonRankingCallback, true},
                                  {"button_shop_menu.png", 0.5f, 0.18f, &Title::buttonItemshopCallback, true},
                              });
        }
        frames.removeSpriteFramesFromFile("atras_top_menu.plist");
        frames.removeSpriteFramesFromFile("atras_blast_big.plist");
    } else {
        // The very first Start: the heroines offer to explain the game, and only that.
        frame = openDialog(dialogLayer, 3, kTagGameMenuDialog, "daialog_frame_03.png", 0.5f, 0.5f,
                           kTagSmallFrame);
        if (frame != nullptr) {
            if (auto text = engine::LabelTTF::create("ゼルボリアの遊び方を\n「ピコ」と「ルル」が\n説明するね",
                                                     "HiraKakuProN-W6", TextSize::forBase(48 * 1.3f))) {
                Dialog::addAt(frame, text.get(), 0.5f, 0.7f, 0, kTagDialogText);
            }
            // Yes is the only button, so this dialog has no way to decline.
            addButtons(frame, {{"button_yes.png", 0.5f, 0.3f, &Title::buttonFirstDismissCallback}});
        }
        // Set once the offer has been put up, not when the tutorial is finished, so the next Start
        // brings the game menu even if the player left halfway. The flush follows at once.
        SavedState::set(SavedState::tutorialFlag, true);
        SavedState::flush();
    }
    if (frame == nullptr) {
        // The frame's picture is missing from the pack: no dialog, so the title stays usable.
        enableMenuIfNoDialog();
    }
    playButtonSound();
}

void Title::buttonStartSurvivalCallback(engine::Ref* /*sender*/) {
    playButtonSound();
    if (dialogLayer) {
        dialogLayer->removeAllChildren();
    }
    // Has to come before `sceneWithParam`, which builds the next screen: clearing the cache
    // afterwards would also throw out frames that screen had just loaded.
    releaseSpriteFrames();
    Director::instance()->replaceScene(CharaSelectLayer::sceneWithParam(0, 9));
    sendButtonEvent("Start");
}

void Title::buttonTutorialCallback(engine::Ref* /*sender*/) {
    playButtonSound();
    releaseSpriteFrames();
    // The scene is obtained before the music stops or the dialog is emptied. On null, the title
    // therefore still has its music, and the dialog merely shrinks away and hands the buttons
    // back.
    if (engine::RefPtr<engine::Scene> tutorial = tutorialScene()) {
        if (soundOn) {
            Director::instance()->audio().stopBackgroundMusic();
        }
        GoogleAdmob::hideAdmob();
        if (dialogLayer) {
            dialogLayer->removeAllChildren();
        }
        Director::instance()->replaceScene(tutorial);
    } else {
        closeDialog(dialogLayer.get(), &Title::removeLayer);
    }
    sendButtonEvent("tutorial");
}

void Title::buttonFirstDismissCallback(engine::Ref* sender) {
    // The offer sits in `dialogLayer` just as the game menu does, so the same handler can tear
    // down either.
    buttonTutorialCallback(sender);
}

void Title::buttonGalleryCallback(engine::Ref* /*sender*/) {
    playButtonSound();
    releaseSpriteFrames();
    if (engine::RefPtr<engine::Scene> gallery = galleryScene()) {
        if (soundOn) {
            Director::instance()->audio().stopBackgroundMusic();
        }
        // No shrinking animation here: the scene is replaced on the next line, so there would be
        // nothing left to show it on.
        takeDownLayer(dialogLayer.get());
        Director::instance()->replaceScene(gallery);
    } else {
        closeDialog(dialogLayer.get(), &Title::removeLayer);
    }
    sendButtonEvent("gallery");
}

engine::RefPtr<engine::Scene> Title::tutorialScene() {
    return TutorialLayer::sceneWithParam(0, 0);
}

engine::RefPtr<engine::Scene> Title::galleryScene() {
    return GalleryIllustLayer::scene();
}

void Title::buttonRankingCallback(engine::Ref* /*sender*/) {
    playButtonSound();
    // The game menu stays open behind the host's ranking screen.
    LobiInterface::presentRanking();
    sendButtonEvent("ranking");
}

void Title::buttonItemshopCallback(engine::Ref* /*sender*/) {
    playButtonSound();
    mainMenu->setEnabled(false);
    // The shop menu is set up before the game menu has shrunk away, so the end of that closing
    // finds a dialog still open and leaves the title's buttons off.
    engine::LayerColor* gameMenu = dialogLayer.get();
    // z-order 4 puts the shop menu in front of the game menu, which is still shrinking at 3.
    engine::Sprite* frame =
        openDialog(shopDialogLayer, 4, kTagShopDialog, "daialog_frame_03.png", 0.5f, 0.5f, kTagShopFrame);
    if (frame != nullptr) {
        addPicture(frame, "text_shop_menu.png", 0.5f, 0.72f);
        addButtons(frame, {
                              {"button_dismiss.png", 0.88f, 0.88f, &Title::buttonItemshopCloseCallback},
                              {"button_shop_soul.png", 0.5f, 0.5f, &Title::buttonPurchaseSoulCallback, true},
                              {"button_shop_bomb.png", 0.5f, 0.25f, &Title::buttonPurchaseBombCallback, true},
                          });
    }
    // Also runs when the shop frame could not be made. No dialog is then left at the end of the
    // shrinking, so `removeLayer` enables the title's buttons again.
    closeDialog(gameMenu, &Title::removeLayer);
    sendButtonEvent("shop");
}

void Title::buttonPurchaseSoulCallback(engine::Ref* /*sender*/) {
    playButtonSound();
    // The shop menu shrinks while the popup is already opening, so `mainMenu` may be enabled again
    // beneath the shop; the popup claiming every touch is what keeps the title's buttons quiet.
    closeDialog(shopDialogLayer.get(), &Title::removeLayer3);
    // The shop is a popup over the title; it takes every touch while open and removes itself.
    if (engine::RefPtr<ItemshopLayer> shop = ItemshopLayer::create()) {
        addChild(shop.get(), 0);
    }
}

void Title::buttonPurchaseBombCallback(engine::Ref* /*sender*/) {
    playButtonSound();
    closeDialog(shopDialogLayer.get(), &Title::removeLayer3);
    if (engine::RefPtr<BombShopLayer> shop = BombShopLayer::create()) {
        addChild(shop.get(), 0);
    }
}

void Title::buttonMenuCloseCallback(engine::Ref* /*sender*/) {
    closeDialog(dialogLayer.get(), &Title::removeLayer);
}

void Title::buttonItemshopCloseCallback(engine::Ref* /*sender*/) {
    // Needs `removeLayer3`, the closing step that belongs to `shopDialogLayer`; `removeLayer`
    // works on `dialogLayer`.
    closeDialog(shopDialogLayer.get(), &Title::removeLayer3);
}
