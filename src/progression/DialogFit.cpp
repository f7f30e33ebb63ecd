#include "progression/DialogFit.h"

#include <algorithm>

#include "app/Dialog.h"
#include "engine/core/Node.h"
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
    return std::clamp(std::min(onScreen, apart), 0.1f, 1.0f);
}

void addFrame(engine::Node* parent, engine::Node* frame, engine::Vec2 at, float scale) {
    if (scale >= 1) {
        frame->setPosition(at);
        parent->addChild(frame);
        return;
    }
    auto holder = engine::Node::create();
    holder->setPosition(at);
    holder->setScale(scale);
    frame->setPosition(0, 0);
    holder->addChild(frame);
    parent->addChild(holder.get());
}

}  // namespace DialogFit
