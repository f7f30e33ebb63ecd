#pragma once

#include <string>
#include <vector>

#include "app/SavedState.h"
#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/core/WeakRef.h"

namespace engine {
class FieldWriter;
class LabelTTF;
class LayerColor;
class Menu;
class MenuItem;
class Node;
class Ref;
class Sprite;
}  // namespace engine

// The title screen, the game's hub: the title voice and music, the daily login bonus, the game
// menu (play, tutorial, gallery, ranking, shops), more apps, the official site, sharing, the sound
// switch, the exit dialog, and the logo that replays the opening story. Its members span several
// rules; each block below names the source file that defines it.
//
// Pointer fields name children of this layer and do not own them. `mainMenu` stays in the tree
// as long as the layer; the dialog fields are WeakRefs and are also cleared when their dialog is
// taken down, so they read empty whenever no such dialog is open.
class Title : public engine::Layer {
public:
    // Child tags of the title and of its dialogs, looked up again by the closing steps.
    static constexpr int kTagBackground = 0;
    static constexpr int kTagMainMenu = 1;
    static constexpr int kTagStartButton = 3;  // in mainMenu
    static constexpr int kTagDialogFrame = 7;  // game menu and login bonus frame
    static constexpr int kTagSmallFrame = 8;   // tutorial offer and more-apps frame
    static constexpr int kTagShopFrame = 9;
    static constexpr int kTagExitFrame = 10;
    static constexpr int kTagDialogText = 12;  // the tutorial offer's and the bonus dialog's label
    static constexpr int kTagBonusMenu = 2;    // the bonus dialog's menu, in its frame
    static constexpr int kTagBonusYes = 13;    // in the bonus dialog's menu
    static constexpr int kTagBonusDialog = 14;
    static constexpr int kTagGameMenuDialog = 15;
    static constexpr int kTagShopDialog = 16;
    static constexpr int kTagMoreAppsDialog = 17;
    static constexpr int kTagExitDialog = 18;

    // Lifecycle, layout, music, sound switch, logo and keys (src/scenes/Title.cpp).
    static engine::RefPtr<Title> create();
    // A scene holding a new title as its only child (an empty scene if the layer failed).
    static engine::RefPtr<engine::Scene> scene();
    bool init() override;
    void initView();
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    // Every 0.2 s: now and then the Start button shakes to draw the eye. dt in seconds, unused.
    void itemVibration(float dt);
    // 2.0 s after creation: the title music.
    void bgmStart(float dt);
    void buttonSound(engine::Ref* sender);
    void buttonLogoCallback(engine::Ref* sender);
    void keyBackClicked() override;
    void keyMenuClicked() override;
    void onCancel() {}
    // The end of a closing animation, with the frame that shrank: removes its dimming layer and
    // gives the title its buttons back once no dialog is left open. removeLayer and removeLayer2
    // take down a dialog of `dialogLayer`, removeLayer3 the shop menu of `shopDialogLayer`.
    void removeLayer(engine::Node* frame);
    void removeLayer2(engine::Node* frame);
    void removeLayer3(engine::Node* frame);

    // Start, the tutorial offer, the game menu and the shop menu (src/scenes/TitleGameMenu.cpp).
    void buttonMenuStartCallback(engine::Ref* sender);
    void buttonStartSurvivalCallback(engine::Ref* sender);
    void buttonTutorialCallback(engine::Ref* sender);
    void buttonFirstDismissCallback(engine::Ref* sender);
    void buttonGalleryCallback(engine::Ref* sender);
    void buttonRankingCallback(engine::Ref* sender);
    void buttonItemshopCallback(engine::Ref* sender);
    void buttonPurchaseSoulCallback(engine::Ref* sender);
    void buttonPurchaseBombCallback(engine::Ref* sender);
    // Closes the game menu, and the login-bonus dialog, whose frame has the same tag.
    void buttonMenuCloseCallback(engine::Ref* sender);
    void buttonItemshopCloseCallback(engine::Ref* sender);
    // The screens the game menu leads to that are built elsewhere: a fresh scene, or null (after
    // telling the player) when there is none to go to, and the title stays.
    static engine::RefPtr<engine::Scene> tutorialScene();
    static engine::RefPtr<engine::Scene> galleryScene();

    // More apps, the online pages and sharing (src/scenes/TitleOnline.cpp).
    void buttonMoreAppsCallback(engine::Ref* sender);
    void moreAppsMenu();
    void buttonMoreAppsCloseCallback(engine::Ref* sender);
    void buttonMore01Callback(engine::Ref* sender);
    void buttonMore02Callback(engine::Ref* sender);
    void buttonMore03Callback(engine::Ref* sender);
    void buttonOfficialCallback(engine::Ref* sender);
    void buttonTwitterCallback(engine::Ref* sender);
    void buttonLineCallback(engine::Ref* sender);
    // One blocking GET of `url` (3 s at most) through the game's server clock client; the body
    // is appended to `buffer`. True when a non-empty body arrived.
    bool getServerDate(const std::string& url, std::vector<char>& buffer);

    // The exit dialog (src/scenes/TitleExit.cpp).
    void buttonExitCallback(engine::Ref* sender);
    void buttonExitToEnd(engine::Ref* sender);
    void buttonExitToCancel(engine::Ref* sender);

    // The daily login bonus (src/progression/TitleLoginBonus.cpp).
    struct LoginBonusItem {
        const char* frame;        // in the atlas "bomb2.plist"
        const char* description;  // shown under the panel
        const SavedState::IntKey* key;
    };
    // The item of a draw: q is the draw modulo 100 (0..99): 22 % each bomb, 12 % the drink.
    static const LoginBonusItem& loginBonusItem(int q);
    // Whether a day answer is a server day: exactly eight decimal digits (yyyymmdd). Anything
    // else (an error page, a proxy's notice) is no answer at all.
    static bool isServerDay(const std::string& body);
    void loginBonus();
    void buttonLoginBounsCallback(engine::Ref* sender);
    void longinBounsEnd(engine::Node* blast);

    const char* className() const override { return "Title"; }
    void dumpFields(engine::FieldWriter& out) const override;
    engine::Node* fieldNode(const std::string& name) const override;

    bool soundOn = true;
    // The server's day string; this placeholder until the day request answers.
    std::string today = "20140000";
    engine::Menu* mainMenu = nullptr;  // not owned
    engine::WeakRef<engine::LayerColor> dialogLayer;
    engine::WeakRef<engine::LayerColor> shopDialogLayer;
    engine::WeakRef<engine::LabelTTF> bonusLabel;

private:
    // Shared steps of the title's dialogs (src/scenes/Title.cpp).
    // A new dimming layer added to the title at `z` with `tag`, holding a frame of `picture` at
    // (fx, fy) of the window with `frameTag` that pops up (on a window too short for it, shrunk in
    // a holder that carries `frameTag`: see DialogFit::addOnScreen). The layer goes into `slot`;
    // returns the frame (not owned), or null when the picture is missing, in which case no dialog
    // is left.
    engine::Sprite* openDialog(engine::WeakRef<engine::LayerColor>& slot, int z, int tag,
                               const std::string& picture, float fx, float fy, int frameTag);
    struct Button {
        const char* picture;
        float fx, fy;  // fractions of the frame's size
        void (Title::*callback)(engine::Ref*);
        bool fuse = false;  // a fuse drawn beneath the button
        int tag = engine::kInvalidTag;
    };
    // The frame's buttons in one menu at the frame's origin (fuses added to the frame first, so
    // they sit beneath); returns the menu (not owned).
    engine::Menu* addButtons(engine::Sprite* frame, const std::vector<Button>& buttons);
    // A picture placed at (fx, fy) of `frame`'s size and added to it; null when missing.
    engine::Sprite* addPicture(engine::Sprite* frame, const std::string& picture, float fx, float fy);
    // Shrinks the frame of the dimming layer `layer` and then calls `then` with it.
    void closeDialog(engine::LayerColor* layer, void (Title::*then)(engine::Node*));
    // Removes the dimming layer above `frame` and clears the field that names it.
    void takeDownDialog(engine::Node* frame);
    void takeDownLayer(engine::Node* layer);
    // Enables mainMenu unless a dialog is still open.
    void enableMenuIfNoDialog();
    void playButtonSound();
    // Forgets every sprite frame in the cache; called just before the screen the title leaves for
    // is built.
    static void releaseSpriteFrames();
    static void sendButtonEvent(const std::string& label);
    // The day request as a network test; on failure the message box says so.
    bool networkAvailable();
};
