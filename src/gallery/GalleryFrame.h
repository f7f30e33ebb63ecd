#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/MenuItem.h"
#include "engine/core/RefPtr.h"

namespace engine {
class Layer;
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

// What the four gallery screens share, written once: the set-up at creation, the background, the
// tab bar, the changes of screen the tabs make, the nend icon ads and the leaving of the stage.
// No instances; every function works on the layer it is given, which owns what is added to it.
class GalleryFrame {
public:
    GalleryFrame() = delete;

    // The four tab bar buttons' callbacks, each called with its item as sender.
    struct Tabs {
        engine::MenuItem::Callback back;
        engine::MenuItem::Callback illust;
        engine::MenuItem::Callback voice;
        engine::MenuItem::Callback bgm;
    };

    // The icon ads are shown only on screens at least this tall (points), where they fit under the
    // entries.
    static constexpr float kAdMinHeight = 1136;

    // The creation every gallery screen begins with: the back and menu keys taken (they do nothing
    // here), touches one by one at the layer's default priority, the background music stopped when
    // the sound setting is on. Returns the window size.
    static engine::Size setUp(engine::Layer* layer);
    // "bg_gallery.jpg" (the atlas frame when its atlas is loaded, else the image file) at the
    // window centre, or at y = 432 on a window exactly 960 high, where the art is laid out for
    // that phone; z-order 0. The layer owns it (the pointer is valid while it stays there); null
    // when the picture is missing.
    static engine::Sprite* addBackground(engine::Layer* layer, int tag);
    // The tab bar menu (back, illustrations, voices, music) at the origin, and the screen's
    // heading sprite at (0.5w, headingY × h), both owned by the layer. Returns the menu (valid while
    // the layer holds it), so a screen can add its own buttons to it; a missing picture leaves its
    // button out, as the engine has reported it.
    static engine::Menu* addTabBar(engine::Layer* layer, const Tabs& tabs, const std::string& heading,
                                   float headingY);
    // A button of the tab bar's kind (one picture for both states) at fractions (fx, fy) of the
    // window, added to `menu`, which owns it.
    static void addButton(engine::Menu* menu, const std::string& picture, float fx, float fy,
                          engine::MenuItem::Callback callback);

    // The tabs' changes of screen: a new illustration gallery through a vertical flip of 0.5 s, a
    // new voice index through a horizontal flip, a new music gallery through an angular flip.
    static void showIllust();
    static void showVoice();
    static void showBgm();

    // The nend icon ads under the entries: only on a window at least kAdMinHeight high and only
    // while the saved `adFlag` is set. AdStop hides and releases them on any tall window, whatever
    // the flag says.
    static void AdStart();
    static void AdStop();

    // What every gallery screen does when it leaves the stage, after the engine's own leaving:
    // the music stopped if it plays, touches off, every child removed.
    static void leaveStage(engine::Layer* layer);

    // The body of a condition popup: a menu item of "daialog_frame_03.png" at the window centre
    // that pops up from scale 0, carrying the heading "text_condition.png" at (0.5, headingY) of
    // the frame and `text` in "HiraKakuProN-W6" at base size 48 at (0.5, 0.45), both at z-order
    // `z` on it. Tapping anywhere on the frame calls `callback`. The caller puts the item in its
    // menu, which then owns it. Null when the frame is missing.
    static engine::RefPtr<engine::MenuItemSprite> createConditionItem(const std::string& text, float headingY,
                                                                      int z,
                                                                      engine::MenuItem::Callback callback);
    // What the entries tagged first..last show, for the runner: one character each, '1' for an
    // unlocked picture (its name ends in _on.png), '0' for a locked one, '-' where there is none;
    // 'N' for an unlocked one that carries a child with its own tag (the "new" badge).
    static std::string shownEntries(const engine::Layer* layer, int first, int last);
    // A popup item that pops up at the window centre: scale 0, then the shared pop-up action.
    static void popUpAtCentre(engine::Node* item);
};
