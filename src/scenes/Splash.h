#pragma once

#include <functional>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

namespace engine {
class FieldWriter;
class Node;
class Ref;
class Sprite;
}  // namespace engine

// The opening story: three pictures that cross-fade over a starry background for 19 s, then the
// title. From the second showing on a skip button leaves at once. It is the first scene after
// launch and the title's logo replays it.
//
// The picture fields name children of this layer and do not own them; nothing removes those
// children before the layer itself goes.
class Splash : public engine::Layer {
public:
    static engine::RefPtr<Splash> create();
    // A scene holding a new splash as its only child (an empty scene if the layer failed).
    static engine::RefPtr<engine::Scene> scene();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    // The story steps; dt is the timer's elapsed seconds, unused. Times are from the end of the
    // transition into the splash.
    void dissolveContol0(float dt);  // 1.0 s: picture 1 fades, picture 2 waits
    void dissolveContol1();          // end of a picture's fade: the first one starts the third
    void dissolveContol2(float dt);  // 6.5 s: picture 2 fades
    void dissolveContol3(float dt);  // 12.0 s: picture 3, in picture 1's sprite, fades
    void unzipData();                // 19.0 s: the story is over
    // The skip button, and the end of the story.
    void buttonExitToTitle(engine::Ref* sender);

    const char* className() const override { return "Splash"; }
    void dumpFields(engine::FieldWriter& out) const override;
    engine::Node* fieldNode(const std::string& name) const override;

    engine::Size winSize;
    engine::Sprite* storyPicture1 = nullptr;  // not owned; shows picture 1, later picture 3
    engine::Sprite* storyPicture2 = nullptr;  // not owned
    bool storyEnded = false;                  // picture 1's fade has ended

private:
    // The story's fade on `picture` (null when it is missing from the pack), then `then`.
    void storyFade(engine::Sprite* picture, std::function<void()> then);

    // Set once the hand-over to the title has begun: a skip in the story's last frames must not
    // start a second transition behind the first.
    bool leaving_ = false;
};
