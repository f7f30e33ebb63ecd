#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"

// The dialog frames are drawn for tall phones; on a window too short for them (640 × 960)
// they would run off the top or cover each other's buttons. Such a frame is shown smaller, in a
// holder node of its own; where it fits, nothing changes.
namespace DialogFit {

// Margin kept between a shrunk frame and the window's edge or its neighbour, in points.
inline constexpr float kMargin = 8;

// The largest scale, at most 1, at which a frame of `height` points centred at `centreY` stays
// between `bottom` and `top` (points from the bottom of the window).
float scaleBetween(float centreY, float height, float bottom, float top);

// The one scale of the continue offer (centred at 0.75h) and the quest dialog (0.35h) on a window
// `windowHeight` points high: the offer stays on screen and clear of the quest dialog below it.
float offerScale(float windowHeight);

// Adds `frame` to `parent` centred at `at`: directly when `scale` is 1, else in a holder scaled
// by `scale` (owned by `parent`, like the frame by the holder).
void addFrame(engine::Node* parent, engine::Node* frame, engine::Vec2 at, float scale);

// Adds `frame` to `parent` centred at `at`, shrunk (in a holder) as far as it must be to stay
// kMargin inside the window's top and bottom. The node added to `parent` is returned: the frame
// itself where it fits, else its holder; it gets `tag` (a frame added directly keeps its own tag
// for kInvalidTag). Null when either is null.
engine::Node* addOnScreen(engine::Node* parent, engine::Node* frame, engine::Vec2 at,
                          int tag = engine::kInvalidTag);

// The frame of a node that addFrame or addOnScreen added: the node itself, or the one child of its
// holder. Null for null.
engine::Node* frameIn(engine::Node* shown);

}  // namespace DialogFit
