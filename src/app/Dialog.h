#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/MenuItem.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"

namespace engine {
class LayerColor;
class Menu;
class MenuItemSprite;
class Node;
class Sprite;
}  // namespace engine

// The pieces every screen's dialogs and popups are made of, written once: the dimming layer, the
// frame that pops up, buttons whose pictures are atlas frames or image files, and the plain notice.
// Every function returns a new node the caller adds to its own tree (the caller's parent owns it
// from then on); null when the picture is neither a loaded frame nor an image file of the pack.
namespace Dialog {

// A full-window black layer at alpha 127: what sits under every dialog of the game.
engine::RefPtr<engine::LayerColor> createDimLayer();

// A picture by name: the frame of that name in the sprite-frame cache, else the image file.
engine::RefPtr<engine::Sprite> createPicture(const std::string& name);

// A dialog frame at scale 0 that grows to full size with the shared pop-up action.
engine::RefPtr<engine::Sprite> createPopUpFrame(const std::string& name);

// A button whose normal and pressed pictures are both `picture` (pressing shows no change, as the
// game's buttons are drawn), calling `callback` with the item as sender.
engine::RefPtr<engine::MenuItemSprite> createButton(const std::string& picture,
                                                    engine::MenuItem::Callback callback);
// A button with distinct normal and pressed pictures.
engine::RefPtr<engine::MenuItemSprite> createButton(const std::string& normal, const std::string& pressed,
                                                    engine::MenuItem::Callback callback);

// Places `node` at fractions of `parent`'s content size (fw, fh), as the dialogs' layouts give it.
void placeIn(engine::Node* node, const engine::Node* parent, float fx, float fy);
// Places `child` so and adds it to `parent` (which then owns it) at z-order `z`, with `tag` when
// one is given. Does nothing when either is null: a missing picture was reported when it was
// asked for. A layer, a menu or a dimming layer is as large as the window, so fractions of it are
// fractions of the window.
void addAt(engine::Node* parent, engine::Node* child, float fx, float fy, int z = 0,
           int tag = engine::kInvalidTag);

// One button of a dialog: its picture, its place at fractions of the frame, what it calls (with
// the item as sender), and the item's tag.
struct Button {
    std::string picture;
    float fx, fy;
    engine::MenuItem::Callback callback;
    int tag = engine::kInvalidTag;
};
// One menu at `frame`'s origin holding `buttons` at their places (a button whose picture is
// missing is left out), added to `frame` (which owns it) at z-order `z` with `tag`. Returns the
// menu, for the caller to switch on and off.
engine::Menu* addButtons(engine::Node* frame, std::vector<Button> buttons, int z = 0,
                         int tag = engine::kInvalidTag);

// The button sound every screen plays on a press, when the player has the sound on.
void playButtonSound(bool soundOn);

// A plain notice through the engine's message box: for entries whose screen is not reachable from
// here, and for short explanations that need nothing but an OK.
void showNotice(const std::string& text);

}  // namespace Dialog
