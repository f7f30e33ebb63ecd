#pragma once

#include <array>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"

namespace engine {
class FieldWriter;
class MenuItem;
class Node;
class Ref;
class Scene;
class Sprite;
class Touch;
}  // namespace engine

// The comic of a completed voice set: one tall picture the player drags up and down, while the
// set's eight clips play on one-shot timers, the picture scrolls by itself at three points and an
// explosion ends the sequence. Buttons above and below the picture go back to the set, replay the
// comic or stop it.
class ComicLayer : public engine::Layer {
public:
    // `comicNumber` 1..5 (the voice set); null for any other.
    static engine::RefPtr<ComicLayer> createWithParam(int comicNumber);
    // A scene holding a new viewer (an empty scene if the layer failed).
    static engine::RefPtr<engine::Scene> sceneWithParam(int comicNumber);
    virtual bool initWithParam(int comicNumber);

    void buttonBackCallback();
    void buttonReplayCallback();
    void buttonPauseCallback(engine::Ref* sender);
    // Yes and no of the question asked when sound is off.
    void buttonPlayCallback(engine::Ref* sender);
    void buttonCancelCallback(engine::Ref* sender);

    // The voice steps 0..7 and the end sound, each run by a one-shot timer; dt is unused.
    void comicStart0(float dt);
    void comicStart1(float dt);
    void comicStart2(float dt);
    void comicStart3(float dt);
    void comicStart4(float dt);
    void comicStart5(float dt);
    void comicStart6(float dt);
    void comicStart7(float dt);
    void comicEnd(float dt);

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onEnter() override;

    const char* className() const override { return "ComicLayer"; }
    void dumpFields(engine::FieldWriter& out) const override;
    // "comic", "topBack", "topReplay", "topPause", "bottomBack", "bottomReplay", "bottomPause".
    engine::Node* fieldNode(const std::string& name) const override;

    // The delays d1..d8 (seconds) between the steps of comic n, row n − 1.
    static const std::array<std::array<float, 8>, 5> kStepDelays;
    // The step that plays comic `comicNumber`'s clip k (0..7).
    static std::string stepClip(int comicNumber, int k);
    // Tags: the picture 0, the sound question 3.
    static constexpr int kComicTag = 0;
    static constexpr int kQuestionTag = 3;

    int comicNumber = 0;
    bool soundFlag = true;
    engine::Size winSize;
    float topBarY = 0;  // points from the bottom: the window height less 0.75 back buttons
    std::array<float, 8> stepDelays{};
    engine::Vec2 touchPoint;
    engine::Vec2 lastTouch;
    float dragDelta = 0;  // points; the last drag step, lastTouch.y − touchPoint.y

    // Children that stay while the viewer shows (not owned): the picture and the six buttons.
    engine::Sprite* comic = nullptr;
    engine::MenuItem* topBack = nullptr;
    engine::MenuItem* topReplay = nullptr;
    engine::MenuItem* topPause = nullptr;
    engine::MenuItem* bottomBack = nullptr;
    engine::MenuItem* bottomReplay = nullptr;
    engine::MenuItem* bottomPause = nullptr;

private:
    void playStep(int k);
    // Moves the picture's top edge to `top` (points) over 1 s and puts the top bar `lift` of a
    // button's height above it at once.
    void scrollTo(float top, float lift);
    void cancelSteps();
    void leaveToVoiceSet(float fade);
    void drag(float dy);
};
