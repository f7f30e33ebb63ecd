/*
 * Shrinks dialog frames that are too tall for their place in the window. The scale functions work
 * out a factor from 0.1 to 1, and add puts the frame in directly at 1 or inside a scaled holder
 * below that. Code that needs the frame itself passes the added node to frameIn, which looks
 * through the holder.
 */
#include "progression/DialogFit.h"

#include <algorithm>

#include "app/Dialog.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

namespace DialogFit {

namespace {

float pictureHeight(const char* name) {
    engine::RefPtr<engine::Sprite> picture = Dialog::createPicture(name);
    return picture ? picture->contentSize().height : 0;
}

}  // namespace

float scaleBetween(float centreY, float height, float bottom, float top) {
    if (height <= 0) {
        return 1;
    }
    const float half = 0.5f * height;
    // Half the frame must fit on each side of its centre, so the tighter side decides: a height of
    // 400 centred at 800 between 8 and 952 gives 152 / 200 = 0.76. The floor of 0.1 keeps the
    // scale positive when the centre lies outside the range.
    return std::clamp(std::min((top - centreY) / half, (centreY - bottom) / half), 0.1f, 1.0f);
}

float offerScale(float windowHeight) {
    const float offer = pictureHeight("daialog_frame_03.png");
    const float quest = pictureHeight("daialog_frame_04.png");
    if (offer <= 0 || quest <= 0) {
        return 1;
    }
    const float onScreen = (0.25f * windowHeight - kMargin) / (0.5f * offer);
    const float apart = (0.4f * windowHeight - kMargin) / (0.5f * (offer + quest));
    // In a window 960 high with frames 580 and 420 high, onScreen is 232 / 290 = 0.8 and apart is
    // 376 / 500 = 0.752, so the result is 0.752.
    return std::clamp(std::min(onScreen, apart), 0.1f, 1.0f);
}

namespace {

engine::Node* add(engine::Node* parent, engine::Node* frame, engine::Vec2 at, float scale, int tag) {
    if (scale >= 1) {
        frame->setPosition(at);
        parent->addChild(frame, frame->zOrder(), tag == engine::kInvalidTag ? frame->tag() : tag);
        return frame;
    }
    auto holder = engine::Node::create();
    holder->setPosition(at);
    holder->setScale(scale);
    // The holder carries the position and the scale, so the frame sits at its origin.
    frame->setPosition(0, 0);
    holder->addChild(frame);
    parent->addChild(holder.get(), 0, tag);
    return holder.get();
}

}  // namespace

void addFrame(engine::Node* parent, engine::Node* frame, engine::Vec2 at, float scale) {
    add(parent, frame, at, scale, engine::kInvalidTag);
}

engine::Node* addOnScreen(engine::Node* parent, engine::Node* frame, engine::Vec2 at, int tag) {
    if (parent == nullptr || frame == nullptr) {
        return nullptr;
    }
    const float top = engine::Director::instance()->winSize().height - kMargin;
    const float scale = scaleBetween(at.y, frame->contentSize().height, kMargin, top);
    return add(parent, frame, at, scale, tag);
}

engine::Node* frameIn(engine::Node* shown) {
    // A holder is a bare node around one frame; a frame shown directly is a picture.
    if (shown != nullptr && dynamic_cast<engine::Sprite*>(shown) == nullptr &&
        shown->children().size() == 1) {
        return shown->children().front();
    }
    return shown;
}

}  // namespace DialogFit
