/*
 * Runs the opening story as a chain of one-shot timers and fade callbacks, then hands over to the
 * title. The chain starts once the transition into the scene has finished. From there each step
 * either schedules the next one or passes it to storyFade as the follow-up. Two sprites carry
 * three pictures, the first being reused for the last picture. The skip button and the end of the
 * chain meet in buttonExitToTitle, which lets only the first caller through.
 */
#include "scenes/Splash.h"

#include <cstdio>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/SavedState.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "engine/core/TransitionShrinkGrow.h"
#include "scenes/Title.h"

using engine::Director;

namespace {
// Every picture of the story sits here, the upper part of the window above the skip button.
constexpr float kPictureX = 0.5f;
constexpr float kPictureY = 0.65f;
}  // namespace

engine::RefPtr<Splash> Splash::create() {
    auto layer = engine::makeRef<Splash>();
    return layer->init() ? layer : nullptr;
}

engine::RefPtr<engine::Scene> Splash::scene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer.get());
    }
    return scene;
}

bool Splash::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    Director* director = Director::instance();
    winSize = director->winSize();
    if (auto background = engine::Sprite::create("bg_story.jpg")) {
        Dialog::addAt(this, background.get(), 0.5f, 0.5f);
    }
    storyEnded = false;
    // Title::init greets and schedules its theme only when no music is playing, so this silence
    // also decides how the title opens afterwards.
    director->audio().stopBackgroundMusic();
    return true;
}

void Splash::onEnter() {
    engine::Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("SplashScene");
}

void Splash::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    // Only a player who has seen the story to its end (or skipped it) once may skip it.
    if (!SavedState::get(SavedState::initKey)) {
        auto menu = engine::Menu::create();
        menu->setPosition(0, 0);
        if (auto skip = Dialog::createButton("button_skip.png",
                                             [this](engine::Ref* sender) { buttonExitToTitle(sender); })) {
            Dialog::addAt(menu.get(), skip.get(), 0.88f, 0.14f);
        }
        addChild(menu.get());
    }
    // Counted from the end of the transition, not from onEnter, so the transition takes nothing
    // from the story's time.
    scheduleOnce(&Splash::dissolveContol0, 1.0f);
}

void Splash::dissolveContol0(float /*dt*/) {
    if (auto picture = engine::Sprite::create("story_01.png")) {
        picture->setOpacity(0);
        Dialog::addAt(this, picture.get(), kPictureX, kPictureY);
        storyPicture1 = picture.get();
    }
    storyFade(storyPicture1, [this] { dissolveContol1(); });
    // Created now but left at opacity 0, so it stays invisible until dissolveContol2 starts its
    // fade 5.5 s later.
    if (auto picture = engine::Sprite::create("story_02.png")) {
        picture->setOpacity(0);
        Dialog::addAt(this, picture.get(), kPictureX, kPictureY);
        storyPicture2 = picture.get();
    }
    scheduleOnce(&Splash::dissolveContol2, 5.5f);
}

void Splash::dissolveContol2(float /*dt*/) {
    storyFade(storyPicture2, [this] { dissolveContol1(); });
}

void Splash::dissolveContol1() {
    // Both pictures call here when their fade ends; only the first one's end moves the story on.
    if (storyEnded) {
        return;
    }
    storyEnded = true;
    // The first fade runs from 1.0 s to 8.0 s, so this fires at 12.0 s. The second, begun at 6.5
    // s, ends at 13.5 s and is turned away by the flag; otherwise it would schedule the third
    // picture again.
    scheduleOnce(&Splash::dissolveContol3, 4.0f);
}

void Splash::dissolveContol3(float /*dt*/) {
    engine::Texture* third = Director::instance()->textureCache().addImage("story_03.png");
    // The sprite is free for reuse, its own fade having ended 4 s earlier. Without the new texture
    // it fades once more with the old one, and the timing holds.
    if (storyPicture1 != nullptr && third != nullptr) {
        storyPicture1->setTexture(third);
    }
    storyFade(storyPicture1, [this] { unzipData(); });
}

void Splash::storyFade(engine::Sprite* picture, std::function<void()> then) {
    // A picture missing from the pack still takes its time, so the story keeps its schedule: the
    // layer, whose opacity shows nothing, runs the fade instead.
    engine::Node* target = picture != nullptr ? static_cast<engine::Node*>(picture) : this;
    target->runAction(Animation::storyAnimation(this, std::move(then)));
}

void Splash::unzipData() {
    buttonExitToTitle(nullptr);
}

void Splash::buttonExitToTitle(engine::Ref* /*sender*/) {
    if (leaving_) {
        return;
    }
    leaving_ = true;
    // Written on both ways out but not before, so a story broken off midway leaves the flag as it
    // was.
    SavedState::set(SavedState::initKey, false);
    SavedState::flush();
    Director::instance()->replaceScene(engine::TransitionShrinkGrow::create(1.0f, Title::scene()));
}

void Splash::dumpFields(engine::FieldWriter& out) const {
    char size[48];
    // With %g a 640 by 960 window reads "640x960", without trailing zeros.
    std::snprintf(size, sizeof size, "%gx%g", winSize.width, winSize.height);
    out.field("winSize", std::string(size));
    out.field("storyEnded", storyEnded);
    out.field("storyPicture1", storyPicture1 != nullptr ? storyPicture1->frameName() : std::string());
    out.field("storyPicture2", storyPicture2 != nullptr ? storyPicture2->frameName() : std::string());
    out.field("leaving", leaving_);
}

// Null means either an unknown name or a picture that has not been created.
engine::Node* Splash::fieldNode(const std::string& name) const {
    if (name == "storyPicture1") {
        return storyPicture1;
    }
    if (name == "storyPicture2") {
        return storyPicture2;
    }
    return nullptr;
}
