/*
 * Builds the game's ready-made actions and frame lists; nothing plays here, the actions take
 * effect once a node runs them. Most are sequences of timed steps, some with a callback or a
 * RemoveSelf among the steps. The helpers in the unnamed namespace turn numbers into frame names,
 * look the frames up and wrap callbacks so that an empty one is skipped. The scale steps name the
 * scale to reach, not a factor, so a label grows in only if its node starts out smaller.
 */
#include "app/Animation.h"

#include <cassert>
#include <cstdio>
#include <string_view>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"

using engine::FiniteTimeAction;
using engine::RefPtr;

namespace {

// Asked for anew on each call, so positions worked out as fractions of it fit the current window
// size.
engine::Size window() {
    return engine::Director::instance()->winSize();
}

// Fills the number into the format: "chara_01_%02d.png" with 4 gives "chara_01_04.png".
std::string numbered(const char* format, int n) {
    // Every frame name is a prefix, a two-digit number and a suffix; a throw looks up a handful,
    // and snprintf's general formatter costs several times the rest of the lookup.
    const std::string_view text(format);
    const size_t at = text.find("%02d");
    // The short way needs "%02d" to hold the only percent sign and the number to have at most two
    // digits; anything else goes to snprintf below.
    if (at != std::string_view::npos && n >= 0 && n < 100 &&
        text.find('%', at + 4) == std::string_view::npos &&
        text.substr(0, at).find('%') == std::string_view::npos) {
        std::string name;
        // The four characters of "%02d" give way to two digits, hence two fewer.
        name.reserve(text.size() - 2);
        name.append(text.substr(0, at));
        name.push_back(static_cast<char>('0' + n / 10));
        name.push_back(static_cast<char>('0' + n % 10));
        name.append(text.substr(at + 4));
        return name;
    }
    // Names from this path are cut at 63 characters, as the last byte holds the null.
    char name[64];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// The frame of that name from the atlases, else the image file of the same name as one frame.
RefPtr<engine::SpriteFrame> lookUpFrame(const std::string& name) {
    engine::Director* director = engine::Director::instance();
    if (engine::SpriteFrame* frame = director->spriteFrameCache().spriteFrameByName(name)) {
        return engine::retainRef(frame);
    }
    engine::Texture* texture = director->textureCache().addImage(name);
    if (texture == nullptr) {
        return nullptr;
    }
    const engine::Size pixels{static_cast<float>(texture->pixelsWide()),
                              static_cast<float>(texture->pixelsHigh())};
    // The texture becomes a single frame: the rectangle starts at the origin and spans its full
    // size in pixels, with no offset.
    return engine::SpriteFrame::create(engine::retainRef(texture), engine::Rect(engine::Vec2{}, pixels),
                                       false, engine::Vec2{}, pixels, name);
}

std::vector<RefPtr<engine::SpriteFrame>> lookUpFrames(const char* format,
                                                      std::initializer_list<int> numbers) {
    std::vector<RefPtr<engine::SpriteFrame>> frames;
    frames.reserve(numbers.size());
    for (int n : numbers) {
        // A frame that cannot be found is left out, not kept as null. With {1, 2, 3} and no 02 the
        // list holds 01 and 03, and it can end up empty.
        if (auto frame = lookUpFrame(numbered(format, n))) {
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

// Any number other than 1 gets the first set of pictures.
const char* girlFormat(int chara) {
    return chara == 1 ? "chara_02_%02d.png" : "chara_01_%02d.png";
}

// The numbers give the playing order and need not ascend.
RefPtr<FiniteTimeAction> girlPose(int chara, std::initializer_list<int> numbers, float delayPerFrame) {
    return engine::Animate::create(
        engine::SpriteAnimation::create(lookUpFrames(girlFormat(chara), numbers), delayPerFrame));
}

// The target is held until the call, so that it cannot go away while the action waits.
RefPtr<FiniteTimeAction> callBack(engine::Ref* target, Animation::Callback callback) {
    // `keep` is not used in the body; capturing it is what holds the reference, for as long as the
    // lambda exists. The callback is tested because an empty std::function throws when called.
    return engine::CallFunc::create([keep = RefPtr<engine::Ref>(target), callback = std::move(callback)] {
        if (callback) {
            callback();
        }
    });
}

// Works like callBack, but hands the callback the node that the action runs on. The target may be
// null, as combo1Animation passes it; then nothing is held.
RefPtr<FiniteTimeAction> callBackWithNode(engine::Ref* target, Animation::NodeCallback callback) {
    return engine::CallFuncN::create(
        [keep = RefPtr<engine::Ref>(target), callback = std::move(callback)](engine::Node* node) {
            if (callback) {
                callback(node);
            }
        });
}

// Grow in while fading in, hold, shrink while fading out: the pick-up labels' life.
RefPtr<FiniteTimeAction> popInAndOut(float hold, RefPtr<FiniteTimeAction> last) {
    // The steps inside a Spawn run side by side, so growing and fading take 0.25 seconds together.
    // `last` comes after hold + 0.5 seconds.
    return engine::Sequence::create({
        engine::Spawn::create({engine::FadeIn::create(0.25f), engine::ScaleTo::create(0.25f, 1.0f)}),
        engine::DelayTime::create(hold),
        engine::Spawn::create({engine::FadeOut::create(0.25f), engine::ScaleTo::create(0.25f, 0.0f)}),
        std::move(last),
    });
}

}  // namespace

// The easing carries the scale a little past 1.0 before it settles there.
RefPtr<FiniteTimeAction> Animation::popUpAnimation() {
    return engine::EaseBackOut::create(engine::ScaleTo::create(0.4f, 1.0f));
}

RefPtr<FiniteTimeAction> Animation::popCloseAnimation(engine::Ref* target, NodeCallback callback) {
    // The callback comes after the shrinking, so it can take the node away without cutting the
    // effect short.
    return engine::Sequence::create({
        engine::EaseBackIn::create(engine::ScaleTo::create(0.4f, 0.0f)),
        callBackWithNode(target, std::move(callback)),
    });
}

RefPtr<FiniteTimeAction> Animation::storyAnimation(engine::Ref* target, Callback callback) {
    // 2.5 + 2.0 + 2.5 seconds pass before the callback is made.
    return engine::Sequence::create({
        engine::FadeIn::create(2.5f),
        engine::DelayTime::create(2.0f),
        engine::FadeOut::create(2.5f),
        callBack(target, std::move(callback)),
    });
}

RefPtr<FiniteTimeAction> Animation::combo1Animation(engine::Node* label, NodeCallback callback) {
    // The label runs the action, so the running action already keeps it alive.
    (void)label;
    // With a hold of 0.5 the callback comes one second after the start.
    return popInAndOut(0.5f, callBackWithNode(nullptr, std::move(callback)));
}

RefPtr<FiniteTimeAction> Animation::combo2Animation(engine::Node* sprite, NodeCallback callback) {
    return combo1Animation(sprite, std::move(callback));
}

RefPtr<FiniteTimeAction> Animation::bombGetAnimation(engine::Node* sprite) {
    (void)sprite;
    // The sprite takes itself off its parent after 1.5 seconds, so the caller need not remove it.
    return popInAndOut(1.0f, engine::RemoveSelf::create());
}

RefPtr<FiniteTimeAction> Animation::heartAnimation(int side, engine::Node* heart, engine::Node* second) {
    (void)second;
    // A build with NDEBUG drops this check, so callers must pass a heart in every case: its
    // position is read just below.
    assert(heart != nullptr && "the curve starts where the heart is");
    const engine::Size win = window();
    engine::BezierConfig curve;
    // The position is taken when the action is built, not when it starts; moving the heart in
    // between does not change this point.
    curve.controlPoint1 = heart->position();
    if (side == 0) {
        // Side 0 bends through the left part of the window, any other value through the right. In
        // a 960 by 640 window side 0 has its second control point at (96, 512) and ends in the
        // middle, at (480, 320).
        curve.controlPoint2 = engine::Vec2{win.width * 0.1f, win.height * 0.8f};
        curve.endPosition = engine::Vec2{win.width * 0.5f, win.height * 0.5f};
    } else {
        curve.controlPoint2 = engine::Vec2{win.width * 0.9f, win.height * 0.7f};
        curve.endPosition = engine::Vec2{win.width * 0.55f, win.height * 0.47f};
    }
    // One second of flight, then half a second to twice the size and half a second back to normal:
    // two seconds in all.
    return engine::Sequence::create({
        engine::EaseOut::create(engine::BezierTo::create(1.0f, curve), 1.0f),
        engine::ScaleTo::create(0.5f, 2.0f),
        engine::ScaleTo::create(0.5f, 1.0f),
    });
}

RefPtr<FiniteTimeAction> Animation::girlThrow(int chara) {
    // Frame 04 comes before 03, each shown for 0.2 seconds.
    return girlPose(chara, {4, 3}, 0.2f);
}

RefPtr<FiniteTimeAction> Animation::girlSuccess(int chara) {
    return girlPose(chara, {1, 2}, 1.0f);
}

// The steps add up to one second: a wait of 0.5, growing for 0.1, a hold of 0.3 and shrinking for
// 0.1. The other num actions put a delay in front of this one, 1.0 or 2.0 seconds, so nodes
// started together show one after the other, a second apart.
RefPtr<FiniteTimeAction> Animation::num3Animation() {
    return engine::Sequence::create({
        engine::DelayTime::create(0.5f),
        engine::ScaleTo::create(0.1f, 1.0f),
        engine::DelayTime::create(0.3f),
        engine::ScaleTo::create(0.1f, 0.0f),
        engine::RemoveSelf::create(),
    });
}

RefPtr<FiniteTimeAction> Animation::num2Animation() {
    return engine::Sequence::create({
        engine::DelayTime::create(1.0f),
        num3Animation(),
        engine::RemoveSelf::create(),
    });
}

RefPtr<FiniteTimeAction> Animation::num2Animation(engine::Ref* target, Callback callback) {
    return engine::Sequence::create({
        engine::DelayTime::create(1.0f),
        num3Animation(),
        callBack(target, std::move(callback)),
        engine::RemoveSelf::create(),
    });
}

RefPtr<FiniteTimeAction> Animation::num1Animation(engine::Ref* target, Callback callback) {
    return engine::Sequence::create({
        engine::DelayTime::create(2.0f),
        num3Animation(),
        callBack(target, std::move(callback)),
        engine::RemoveSelf::create(),
    });
}

// Returns the bare frames, not an action, so their timing is left to the caller. The list is
// shorter when pictures are missing.
std::vector<RefPtr<engine::SpriteFrame>> Animation::explosionAction() {
    return lookUpFrames("blast_normal_%02d.png", {1, 2, 3});
}

std::vector<RefPtr<engine::SpriteFrame>> Animation::bigbangAction() {
    return lookUpFrames("blast_big_%02d.png", {1, 2, 3, 4});
}

// Moving and fading share the same half second, and the callback follows once both are done. The
// goal is a fixed point, (480, 384) in a 960 by 640 window, wherever the node starts.
RefPtr<FiniteTimeAction> Animation::sweepBombAction(engine::Ref* target, Callback callback) {
    const engine::Size win = window();
    return engine::Sequence::create({
        engine::Spawn::create({
            engine::MoveTo::create(0.5f, engine::Vec2{win.width * 0.5f, win.height * 0.6f}),
            engine::FadeOut::create(0.5f),
        }),
        callBack(target, std::move(callback)),
    });
}
