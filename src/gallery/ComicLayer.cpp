/*
 * Shows one comic as a tall picture and speaks its eight clips in time with it. initWithParam
 * builds the picture, both button bars and, with sound off, a question; the chain of comicStart
 * timers begins only once sound is on or the player says yes. Each step plays a clip, may scroll
 * the picture to a fixed height, and arms just one successor, so the running order lives in the
 * steps themselves and comics 3 and 4 branch away from it. Dragging shifts picture and bars
 * together. Whatever leaves, replays or stops the comic must cancel the armed step first.
 */
#include "gallery/ComicLayer.h"

#include <cstdio>

#include "app/Dialog.h"
#include "app/GoogleAdmob.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/SavedState.h"
#include "app/TextSize.h"
#include "engine/actions/MoveTo.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/TransitionCrossFade.h"
#include "gallery/GalleryVoiceDuetLayer.h"
#include "gallery/VoiceEntry.h"

namespace {

engine::Director* director() {
    return engine::Director::instance();
}

// The first clip waits a second after the viewer (or the question's yes) so the picture is seen first.
constexpr float kFirstStepDelay = 1.0f;
// Each scroll by itself lasts a second.
constexpr float kScrollTime = 1.0f;
// Played through playBackgroundMusic like the clips, so the same stopBackgroundMusic call that
// silences a clip also silences this sound.
constexpr const char* kEndSound = "se_bomb_02.mp3";

}  // namespace

// A row is read in playing order, not by step number. In comics 1, 2 and 5 entry k is the wait
// after step k, and the last one leads to the end sound. In comic 3 the end sound comes after step
// 5, so 2.0 leads to it, 3.5 from it to step 6 and 6.5 to step 7. In comic 4 it comes after step
// 6, so 7.5 leads to it and 2.0 from it to step 7.
const std::array<std::array<float, 8>, 5> ComicLayer::kStepDelays = {{
    {3.0f, 3.0f, 3.0f, 4.0f, 3.5f, 4.5f, 4.0f, 4.5f},
    {3.0f, 4.0f, 3.5f, 5.0f, 3.0f, 4.0f, 5.0f, 3.0f},
    {4.2f, 2.5f, 6.0f, 3.5f, 3.0f, 2.0f, 3.5f, 6.5f},
    {5.5f, 2.5f, 6.5f, 3.0f, 9.0f, 7.0f, 7.5f, 2.0f},
    {7.0f, 6.0f, 5.0f, 5.0f, 5.0f, 3.0f, 2.0f, 4.0f},
}};

std::string ComicLayer::stepClip(int comicNumber, int k) {
    // Step k speaks the set's entry k + 1, chara numbers of set 4 exchanged as on its screen.
    return VoiceEntry::entryOf(comicNumber, k + 1).clip();
}

// Construction and setup are separate, so a layer whose setup fails is dropped here and the caller
// sees null instead of a half-built viewer.
engine::RefPtr<ComicLayer> ComicLayer::createWithParam(int comicNumber) {
    auto layer = engine::makeRef<ComicLayer>();
    return layer->initWithParam(comicNumber) ? layer : nullptr;
}

engine::RefPtr<engine::Scene> ComicLayer::sceneWithParam(int comicNumber) {
    auto scene = engine::Scene::create();
    if (auto layer = createWithParam(comicNumber)) {
        scene->addChild(layer.get());
    }
    return scene;
}

// Creates every button and the picture before adding any of them, so a missing picture fails the
// setup with no children attached. The range test comes first because comicNumber - 1 later picks
// the row of kStepDelays.
bool ComicLayer::initWithParam(int comicNumber) {
    if (comicNumber < 1 || comicNumber > VoiceEntry::kSets || !engine::Layer::init()) {
        return false;
    }
    this->comicNumber = comicNumber;
    winSize = director()->winSize();
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    soundFlag = SavedState::get(SavedState::soundKey);
    if (soundFlag) {
        director()->audio().stopBackgroundMusic();
    }

    auto makeButton = [](const char* picture, engine::MenuItem::Callback callback) {
        return Dialog::createButton(picture, std::move(callback));
    };
    // The top and bottom bars share these callbacks, so a button does the same in either bar.
    auto back = [this](engine::Ref*) { buttonBackCallback(); };
    auto replay = [this](engine::Ref*) { buttonReplayCallback(); };
    auto pause = [this](engine::Ref* sender) { buttonPauseCallback(sender); };
    auto topBackItem = makeButton("button_back.png", back);
    auto topReplayItem = makeButton("button_bgm_play.png", replay);
    auto topPauseItem = makeButton("button_bgm_pause.png", pause);
    auto bottomBackItem = makeButton("button_back.png", back);
    auto bottomReplayItem = makeButton("button_bgm_play.png", replay);
    auto bottomPauseItem = makeButton("button_bgm_pause.png", pause);
    char name[32];
    std::snprintf(name, sizeof name, "comic_%02d.jpg", comicNumber);
    engine::RefPtr<engine::Sprite> picture = Dialog::createPicture(name);
    if (!topBackItem || !topReplayItem || !topPauseItem || !bottomBackItem || !bottomReplayItem ||
        !bottomPauseItem || !picture) {
        return false;  // the pack lacks a picture, already reported as missing
    }

    const float backHeight = topBackItem->contentSize().height;
    // Keeps the starting height only; scrolls and drags move the buttons without updating it. With
    // a window 960 high and a button 100 high the bar sits at 885 and the picture's top at 860, a
    // gap of 25, which is the 0.25 lift the first two scrolls pass to scrollTo.
    topBarY = winSize.height - 0.75f * backHeight;
    topBackItem->setPosition(0.2f * winSize.width, topBarY);
    topReplayItem->setPosition(0.5f * winSize.width, topBarY);
    // Replay appears only when the player stops the comic or step 6 is reached.
    topReplayItem->setVisible(false);
    topPauseItem->setPosition(0.8f * winSize.width, topBarY);

    // Anchored at its top left corner, so the picture's y is its top edge. The heights given to
    // scrollTo rely on this.
    picture->setAnchorPoint({0, 1});
    picture->setPosition(0, winSize.height - backHeight);
    addChild(picture.get(), 0, kComicTag);
    comic = picture.get();
    touchPoint = {0, 0};
    dragDelta = 0;

    // The bottom bar waits under the picture's lower edge until the last panels are reached.
    for (engine::MenuItem* item : {bottomBackItem.get(), bottomReplayItem.get(), bottomPauseItem.get()}) {
        item->setVisible(false);
    }
    // Half a button below the window's bottom. Step 6 brings the picture's lower edge to 0, so the
    // bar then hangs directly beneath it without having been moved.
    bottomBackItem->setPosition(0.2f * winSize.width, -0.5f * bottomBackItem->contentSize().height);
    bottomReplayItem->setPosition(0.5f * winSize.width, -0.5f * bottomReplayItem->contentSize().height);
    bottomPauseItem->setPosition(0.8f * winSize.width, -0.5f * bottomPauseItem->contentSize().height);

    auto menu = engine::Menu::create({topBackItem.get(), topReplayItem.get(), topPauseItem.get(),
                                      bottomBackItem.get(), bottomReplayItem.get(), bottomPauseItem.get()});
    // With the menu at the origin, button positions are in the same coordinates as the picture's,
    // so scrollTo and drag can treat both alike.
    menu->setPosition(0, 0);
    addChild(menu.get(), 1);
    // The local references end with this method; from then on the menu keeps the buttons alive,
    // and these plain pointers are good as long as it does.
    topBack = topBackItem.get();
    topReplay = topReplayItem.get();
    topPause = topPauseItem.get();
    bottomBack = bottomBackItem.get();
    bottomReplay = bottomReplayItem.get();
    bottomPause = bottomPauseItem.get();

    stepDelays = kStepDelays[comicNumber - 1];

    if (soundFlag) {
        scheduleOnce(&ComicLayer::comicStart0, kFirstStepDelay);
        return true;
    }
    // Sound is off: the clips would play anyway, so ask first.
    auto question = engine::Layer::create();
    addChild(question.get(), 2, kQuestionTag);
    if (auto frame = Dialog::createPicture("daialog_frame_none.png")) {
        // Everything in the question hangs below this one tagged layer, so either answer removes
        // it all with a single call.
        Dialog::addAt(question.get(), frame.get(), 0.5f, 0.5f);
        for (const auto& [text, fy] :
             {std::pair{"音声が流れます", 0.8f}, std::pair{"よろしいですか？", 0.55f}}) {
            if (auto label = engine::LabelTTF::create(text, "HiraKakuProN-W6", TextSize::forBase(48))) {
                Dialog::addAt(frame.get(), label.get(), 0.5f, fy, 2);
            }
        }
        auto buttons = engine::Menu::create();
        buttons->setPosition(0, 0);
        if (auto yes =
                Dialog::createButton("button_yes.png", [this](engine::Ref* s) { buttonPlayCallback(s); })) {
            Dialog::placeIn(yes.get(), frame.get(), 0.25f, 0.25f);
            buttons->addChild(yes.get());
        }
        if (auto no =
                Dialog::createButton("button_no.png", [this](engine::Ref* s) { buttonCancelCallback(s); })) {
            Dialog::placeIn(no.get(), frame.get(), 0.75f, 0.25f);
            buttons->addChild(no.get());
        }
        frame->addChild(buttons.get());
    }
    return true;
}

void ComicLayer::onEnter() {
    engine::Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("ComicLayer");
}

void ComicLayer::buttonPlayCallback(engine::Ref*) {
    removeChildByTag(kQuestionTag);
    scheduleOnce(&ComicLayer::comicStart0, kFirstStepDelay);
}

// No step is armed after a no, so the picture stays up in silence and can still be dragged. The
// pause button then brings up replay, which asks again.
void ComicLayer::buttonCancelCallback(engine::Ref*) {
    removeChildByTag(kQuestionTag);
}

// Plays clip k without repeating it. All clips go through the background music, so stopping that
// is enough to end whichever one is sounding.
void ComicLayer::playStep(int k) {
    // The player chose the comic, or said yes to its question: its clips play whatever the
    // sound setting says.
    director()->audio().playBackgroundMusic(stepClip(comicNumber, k), false);
}

// The target is a fixed height, not a shift, so it overrides whatever the player has dragged so
// far. The bottom bar is left alone, since it already lies where the last scroll needs it.
void ComicLayer::scrollTo(float top, float lift) {
    comic->runAction(engine::MoveTo::create(kScrollTime, {comic->positionX(), top}));
    const float backY = top + lift * topBack->contentSize().height;
    topBack->setPosition(topBack->positionX(), backY);
    topPause->setPosition(topPause->positionX(), backY);
    topReplay->setPosition(topReplay->positionX(), top + lift * topReplay->contentSize().height);
}

// First link of the chain. A step arms the next one only when it runs, so cancelling the armed
// step ends the whole sequence.
void ComicLayer::comicStart0(float) {
    playStep(0);
    scheduleOnce(&ComicLayer::comicStart1, stepDelays[0]);
}

void ComicLayer::comicStart1(float) {
    playStep(1);
    scheduleOnce(&ComicLayer::comicStart2, stepDelays[1]);
}

// For a picture 1000 high the top edge goes to 600, leaving the lowest 400 below the window's
// bottom. Step 4 raises it to 800.
void ComicLayer::comicStart2(float) {
    scrollTo(comic->contentSize().height * 3 / 5, 0.25f);
    playStep(2);
    scheduleOnce(&ComicLayer::comicStart3, stepDelays[2]);
}

void ComicLayer::comicStart3(float) {
    playStep(3);
    scheduleOnce(&ComicLayer::comicStart4, stepDelays[3]);
}

void ComicLayer::comicStart4(float) {
    scrollTo(comic->contentSize().height * 4 / 5, 0.25f);
    playStep(4);
    scheduleOnce(&ComicLayer::comicStart5, stepDelays[4]);
}

// In comic 3 the end sound interrupts the clips here, and comicEnd picks up again with step 6.
void ComicLayer::comicStart5(float) {
    playStep(5);
    if (comicNumber == 3) {
        scheduleOnce(&ComicLayer::comicEnd, stepDelays[5]);
    } else {
        scheduleOnce(&ComicLayer::comicStart6, stepDelays[5]);
    }
}

// Reveals the bottom bar and lines up the end of the picture with it. From here on drag moves that
// bar too.
void ComicLayer::comicStart6(float) {
    bottomBack->setVisible(true);
    bottomReplay->setVisible(true);
    bottomPause->setVisible(true);
    topReplay->setVisible(true);
    // The picture's lower edge comes to the window's bottom.
    scrollTo(comic->contentSize().height, 0.5f);
    playStep(6);
    if (comicNumber == 4) {
        scheduleOnce(&ComicLayer::comicEnd, stepDelays[6]);
    } else if (comicNumber == 3) {
        // Comic 3 has already spent entry 6 on the wait between the end sound and this step, so
        // entry 7 comes next.
        scheduleOnce(&ComicLayer::comicStart7, stepDelays[7]);
    } else {
        scheduleOnce(&ComicLayer::comicStart7, stepDelays[6]);
    }
}

// In comics 3 and 4 the end sound has been heard by now and this is the last step; arming comicEnd
// again would start a loop.
void ComicLayer::comicStart7(float) {
    playStep(7);
    if (comicNumber != 3 && comicNumber != 4) {
        scheduleOnce(&ComicLayer::comicEnd, stepDelays[7]);
    }
}

// Last in comics 1, 2 and 5. In comic 1 with sound on it comes 30.5 seconds after the start: the
// first second plus the row's sum of 29.5. In comics 3 and 4 it falls in the middle and resumes
// the clips.
void ComicLayer::comicEnd(float) {
    director()->audio().playBackgroundMusic(kEndSound, false);
    if (comicNumber == 3) {
        scheduleOnce(&ComicLayer::comicStart6, stepDelays[6]);
    } else if (comicNumber == 4) {
        scheduleOnce(&ComicLayer::comicStart7, stepDelays[7]);
    }
}

// The layer does not record which step is armed, so all nine are named. A new step must be added
// here as well, or it would outlive pause, back and replay.
void ComicLayer::cancelSteps() {
    unschedule(&ComicLayer::comicStart0);
    unschedule(&ComicLayer::comicStart1);
    unschedule(&ComicLayer::comicStart2);
    unschedule(&ComicLayer::comicStart3);
    unschedule(&ComicLayer::comicStart4);
    unschedule(&ComicLayer::comicStart5);
    unschedule(&ComicLayer::comicStart6);
    unschedule(&ComicLayer::comicStart7);
    unschedule(&ComicLayer::comicEnd);
}

// Stops for good: the place in the sequence is not kept, so the way on is the replay button shown
// here, which starts from the first clip.
void ComicLayer::buttonPauseCallback(engine::Ref*) {
    engine::AudioEngine& audio = director()->audio();
    audio.stopBackgroundMusic();
    audio.stopAllEffects();
    cancelSteps();
    setTouchEnabled(true);
    topReplay->setVisible(true);
}

// The sound setting decides only about effects; leaveToVoiceSet stops the clip in either case.
void ComicLayer::buttonBackCallback() {
    if (soundFlag) {
        director()->audio().stopAllEffects();
    }
    leaveToVoiceSet(1.0f);
}

void ComicLayer::leaveToVoiceSet(float fade) {
    // A step left armed would still sound through the fade and into the set screen, and so would
    // the clip under way: with sound off the set screen does not stop the music as it is made.
    cancelSteps();
    director()->audio().stopBackgroundMusic();
    GoogleAdmob::viewAdmob();
    director()->replaceScene(
        engine::TransitionCrossFade::create(fade, GalleryVoiceDuetLayer::sceneWithParam(comicNumber)));
}

// Builds a new viewer instead of rewinding this one, so the picture, both bars and the sound
// setting all start over from initWithParam.
void ComicLayer::buttonReplayCallback() {
    // The fresh viewer starts from silence, or from its question when sound is off.
    cancelSteps();
    director()->audio().stopBackgroundMusic();
    director()->replaceScene(
        engine::TransitionCrossFade::create(1.0f, ComicLayer::sceneWithParam(comicNumber)));
}

// A touch on the picture starts a drag. One beside it leaves the comic, with a shorter fade than
// the back button's, and is not claimed, so no drag follows. The point is converted first because
// the picture's bounding box is in this layer's coordinates.
bool ComicLayer::onTouchBegan(engine::Touch* touch) {
    lastTouch = convertToNodeSpace(touch->location());
    if (comic->boundingBox().containsPoint(lastTouch)) {
        // A new drag: a plain tap must not repeat the previous drag's last step.
        dragDelta = 0;
        return true;
    }
    leaveToVoiceSet(0.7f);
    return false;
}

// Lowers by dy; a negative dy raises.
void ComicLayer::drag(float dy) {
    auto lower = [dy](engine::Node* node) { node->setPosition(node->positionX(), node->positionY() - dy); };
    lower(comic);
    for (engine::Node* button : {topBack, topReplay, topPause}) {
        lower(button);
    }
    // While hidden, the bottom bar must keep its starting place, or step 6 would show it away from
    // the picture's lower edge.
    if (bottomBack->isVisible() && bottomReplay->isVisible()) {
        for (engine::Node* button : {bottomBack, bottomReplay, bottomPause}) {
            lower(button);
        }
    }
}

// A finger going from y 300 to 320 gives a dragDelta of -20, which raises everything by 20.
// lastTouch is replaced last, so the next move is measured from this point and not from where the
// drag began.
void ComicLayer::onTouchMoved(engine::Touch* touch) {
    touchPoint = convertToNodeSpace(touch->location());
    dragDelta = lastTouch.y - touchPoint.y;
    drag(dragDelta);
    lastTouch = touchPoint;
}

// Repeats the last step once on release, so a drag that ended with a move of 12 points carries on
// for another 12.
void ComicLayer::onTouchEnded(engine::Touch*) {
    drag(dragDelta);
}

void ComicLayer::dumpFields(engine::FieldWriter& out) const {
    char text[64];
    std::snprintf(text, sizeof text, "%gx%g", winSize.width, winSize.height);
    out.field("winSize", std::string(text));
    out.field("comicNumber", comicNumber);
    out.field("soundFlag", soundFlag);
    out.field("topBarY", static_cast<double>(topBarY));
    std::string delays;
    for (float d : stepDelays) {
        // Only the first number goes without a leading space, so comic 1 gives "3 3 3 4 3.5 4.5 4
        // 4.5".
        std::snprintf(text, sizeof text, "%s%g", delays.empty() ? "" : " ", static_cast<double>(d));
        delays += text;
    }
    out.field("stepDelays", delays);
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(touchPoint.x),
                  static_cast<double>(touchPoint.y));
    out.field("touchPoint", std::string(text));
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(lastTouch.x),
                  static_cast<double>(lastTouch.y));
    out.field("lastTouch", std::string(text));
    out.field("dragDelta", static_cast<double>(dragDelta));
}

// Gives null for an unknown name, and also for a known one as long as initWithParam has not set
// its pointer.
engine::Node* ComicLayer::fieldNode(const std::string& name) const {
    const std::pair<const char*, engine::Node*> nodes[] = {
        {"comic", comic},
        {"topBack", topBack},
        {"topReplay", topReplay},
        {"topPause", topPause},
        {"bottomBack", bottomBack},
        {"bottomReplay", bottomReplay},
        {"bottomPause", bottomPause},
    };
    for (const auto& [field, node] : nodes) {
        if (name == field) {
            return node;
        }
    }
    return nullptr;
}
