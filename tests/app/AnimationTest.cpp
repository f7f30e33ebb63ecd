/*
 * Runs the game's ready-made actions on nodes in a headless scene and checks, frame by frame at 60
 * fps, what they do to scale, opacity, position and parent. A test attaches an action to a node,
 * steps the loop and compares the node with expected values; callbacks write the current frame
 * number into locals, so call and removal times can be compared exactly. The last two tests run no
 * action: they inspect the frame lists built from the director's sprite frame cache, which must be
 * filled first.
 */
#include "app/Animation.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "AppTestSupport.h"
#include "PngFile.h"
#include "TestAssetFolder.h"
#include "app/Animation2.h"
#include "engine/actions/Animate.h"
#include "engine/actions/SpriteAnimation.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"

namespace {

class AnimationTest : public AppTest {
protected:
    // The base SetUp purges the director and installs the manual clock, so it has to run before
    // the scene is handed over. These tests don't go through the app launch, so the loop is
    // started by hand. The one frame stepped here lets the scene start running before a test
    // begins its own count at frame 1.
    void SetUp() override {
        AppTest::SetUp();
        scene = engine::Scene::create();
        director->startAnimation();
        director->runWithScene(scene);
        loop.advanceFrames(1);
    }

    // The scene holds the node as its parent, while the returned reference keeps it alive after an
    // action removes it. That is why tests can still read parent() and scale() on a removed node.
    engine::RefPtr<engine::Node> addNode(float scale = 1) {
        auto node = engine::Sprite::create();
        node->setScale(scale);
        scene->addChild(node.get());
        return node;
    }

    // Registers an 8 × 8 frame without pixel data, which is enough because the tests compare names
    // and sizes. The name is passed twice: once as the cache key, once as the frame's own name,
    // which frameNames() reads back.
    void addFrame(const std::string& name) {
        auto texture = engine::Texture::create(name, engine::Image{8, 8, {}});
        director->spriteFrameCache().addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8), false, {}, engine::Size(8, 8),
                                        name),
            name);
    }

    static std::vector<std::string> frameNames(
        const std::vector<engine::RefPtr<engine::SpriteFrame>>& frames) {
        std::vector<std::string> names;
        for (const auto& frame : frames) {
            names.push_back(frame->name());
        }
        return names;
    }

    // Yields null when the action is null or not an Animate, so callers assert before using it.
    // The result is a bare pointer into the action, so the caller must keep the action alive while
    // reading it.
    static const engine::SpriteAnimation* animationOf(
        const engine::RefPtr<engine::FiniteTimeAction>& action) {
        auto* animate = dynamic_cast<engine::Animate*>(action.get());
        return animate != nullptr ? animate->animation() : nullptr;
    }

    engine::RefPtr<engine::Scene> scene;
};

TEST_F(AnimationTest, PopCloseCallsBackWithTheNodeOnceShrunk) {
    auto layer = engine::Node::create();
    auto frame = addNode();
    engine::Node* calledWith = nullptr;
    int calledAtFrame = -1;
    int frameNo = 0;
    // The callback runs inside advanceFrames() and captures frameNo by reference, so it records
    // the frame being stepped at that moment.
    frame->runAction(Animation::popCloseAnimation(layer.get(), [&](engine::Node* node) {
        calledWith = node;
        calledAtFrame = frameNo;
    }));
    // Taken after runAction(), so the count already includes what the action holds; a lower count
    // at the end shows that this was released.
    const int layerRefs = layer->referenceCount();
    for (frameNo = 1; frameNo <= 30; ++frameNo) {
        loop.advanceFrames(1);
        // Frame 12 is the midpoint of the 24-frame shrink. Back-in easing gives 0.25 × (2.70158 ×
        // 0.5 − 1.70158) = −0.0877 there, and 1 − (−0.0877) = 1.0877.
        if (frameNo == 12) {
            EXPECT_NEAR(frame->scale(), 1.0877f, 1e-3)
                << "back-in eased: it swells a little before shrinking";
        }
        // Together with the later check for frame 24 this pins the call to one frame: 0.4 s × 60 =
        // 24, so at 23 nothing may have happened yet.
        if (frameNo == 23) {
            EXPECT_EQ(calledWith, nullptr) << "called before the 0.4 s shrink ended";
            // One reference belongs to this test's own variable, so a count above 1 means
            // something else holds the layer too.
            EXPECT_GT(layer->referenceCount(), 1) << "the waiting action holds its target";
        }
    }
    EXPECT_EQ(calledAtFrame, 24);
    EXPECT_EQ(calledWith, frame.get());
    EXPECT_FLOAT_EQ(frame->scale(), 0.0f);
    EXPECT_LT(layer->referenceCount(), layerRefs) << "the target is let go once called";
}

// All three actions start in the same frame and carry their own delays, so the numerals take turns
// without being chained to each other. The run is recorded first and judged afterwards, which lets
// one set of offsets serve all three.
TEST_F(AnimationTest, CountdownNumeralsShowInTurnAndTheLastCallsBackAsItGoes) {
    auto three = addNode(0);
    auto two = addNode(0);
    auto one = addNode(0);
    int frameNo = 0;
    int restartFrame = -1;
    bool oneGoneAtCallback = false;
    three->runAction(Animation::num3Animation());
    two->runAction(Animation::num2Animation());
    one->runAction(Animation::num1Animation(scene.get(), [&] {
        restartFrame = frameNo;
        // A null parent at this moment proves that the numeral is removed before the callback is
        // made, not merely in the same frame.
        oneGoneAtCallback = one->parent() == nullptr;
    }));

    // Per numeral, per frame (frame n ends at n / 60 s): its scale, and whether it is still shown.
    engine::Node* numerals[3] = {three.get(), two.get(), one.get()};
    std::vector<float> scale[3];
    std::vector<bool> attached[3];
    for (frameNo = 1; frameNo <= 200; ++frameNo) {
        loop.advanceFrames(1);
        for (int i = 0; i < 3; ++i) {
            scale[i].push_back(numerals[i]->scale());
            attached[i].push_back(numerals[i]->parent() != nullptr);
        }
    }
    // Frames count from 1 and the vectors from 0, so frame 36 is read from index 35.
    auto at = [](const std::vector<float>& v, int frame) { return v[static_cast<size_t>(frame - 1)]; };
    auto shown = [](const std::vector<bool>& v, int frame) { return v[static_cast<size_t>(frame - 1)]; };
    // "3" from 0.5 s to 1.0 s, "2" one second later, "1" two seconds later.
    for (int i = 0; i < 3; ++i) {
        // For "1", i is 2 and the offset 120: it is still hidden at frame 149, full size at 156,
        // begins to shrink after 173 and is gone at 180, the frame in which the callback is
        // expected.
        const int offset = 60 * i;
        SCOPED_TRACE(3 - i);
        EXPECT_FLOAT_EQ(at(scale[i], offset + 29), 0.0f);
        // Growth runs from frame 30 to 36, so frame 33 is its middle; the shrink from 54 to 60 has
        // its middle at 57. The wide tolerance leaves room for small timing differences.
        EXPECT_NEAR(at(scale[i], offset + 33), 0.5f, 0.05f);  // halfway through growing
        EXPECT_FLOAT_EQ(at(scale[i], offset + 36), 1.0f);
        EXPECT_FLOAT_EQ(at(scale[i], offset + 53), 1.0f);
        EXPECT_NEAR(at(scale[i], offset + 57), 0.5f, 0.05f);  // halfway through shrinking
        EXPECT_TRUE(shown(attached[i], offset + 59));
        EXPECT_FALSE(shown(attached[i], offset + 60));
    }
    EXPECT_EQ(restartFrame, 180);
    EXPECT_TRUE(oneGoneAtCallback);
}

// Covers the overload that takes a callback, here with a null target. The loop stops in the frame
// where the parent disappears, or after 150 frames; removedAt then stays -1 and the check fails.
TEST_F(AnimationTest, NumeralTwoWithCallbackCallsInItsRemovalFrame) {
    auto two = addNode(0);
    int frameNo = 0;
    int calledAt = -1;
    int removedAt = -1;
    two->runAction(Animation::num2Animation(nullptr, [&] { calledAt = frameNo; }));
    for (frameNo = 1; frameNo <= 150 && removedAt < 0; ++frameNo) {
        loop.advanceFrames(1);
        if (two->parent() == nullptr) {
            removedAt = frameNo;
        }
    }
    EXPECT_EQ(removedAt, 120);
    EXPECT_EQ(calledAt, 120);
}

TEST_F(AnimationTest, LabelsStoryAndSweepFadeAndScaleOnTime) {
    // What each action does to a node that starts at scale 0, sampled at the end of given frames
    // (frame n ends at n / 60 s); -1 leaves a value unchecked.
    struct Sample {
        int frame;
        float scale;
        int opacity;
    };
    using Done = std::function<void(engine::Node*)>;
    // One row per action. The build function receives the node and a completion callback, and
    // adapts them to the differing signatures; rows whose action takes no callback ignore it. An
    // endFrame of -1 switches off the checks on ending.
    struct Case {
        const char* name;
        std::function<engine::RefPtr<engine::FiniteTimeAction>(engine::Node*, Done)> build;
        int endFrame;  // the frame of the callback, or of the removal for bombGetAnimation
        // Must be non-empty and in ascending frame order: the loop takes its length from the last
        // entry and moves on to the next sample only after reaching the current one.
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"popUpAnimation",
         [](engine::Node*, Done) { return Animation::popUpAnimation(); },
         -1,
         {{12, 1.0877f, -1}, {24, 1.0f, -1}}},  // back-out overshoots halfway, lands at 0.4 s
        {"combo1Animation",
         [](engine::Node* node, Done done) { return Animation::combo1Animation(node, done); },
         60,
         {{15, 1.0f, 255}, {45, 1.0f, 255}, {60, 0.0f, 0}}},
        {"combo2Animation",
         [](engine::Node* node, Done done) { return Animation::combo2Animation(node, done); },
         60,
         {{15, 1.0f, 255}, {45, 1.0f, 255}, {60, 0.0f, 0}}},
        {"bombGetAnimation",
         [](engine::Node* node, Done) { return Animation::bombGetAnimation(node); },
         90,
         {{15, 1.0f, 255}, {75, 1.0f, 255}}},
        {"storyAnimation",
         [this](engine::Node* node, Done done) {
             // The story action's callback takes no argument, so the node is bound here to fit the
             // common signature. Node and done are captured by value because the call comes long
             // after build has returned.
             return Animation::storyAnimation(scene.get(), [node, done] { done(node); });
         },
         420,
         {{75, -1, 127}, {150, -1, 255}, {270, -1, 255}, {345, -1, 127}, {420, -1, 0}}},
        {"sweepBombAction",
         [this](engine::Node* node, Done done) {
             return Animation::sweepBombAction(scene.get(), [node, done] { done(node); });
         },
         30,
         {{15, -1, 127}, {30, -1, 0}}},
    };
    const engine::Size win = director->winSize();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = addNode(0);
        node->setPosition(100, 200);
        int frameNo = 0;
        int endedAt = -1;
        engine::Node* calledWith = nullptr;
        node->runAction(c.build(node.get(), [&](engine::Node* n) {
            endedAt = frameNo;
            calledWith = n;
        }));
        size_t next = 0;
        // popUpAnimation has endFrame -1, so its last sample, frame 24, sets the length;
        // bombGetAnimation is sampled up to 75 but must run to its end at 90.
        const int last = std::max(c.endFrame, c.samples.back().frame);
        for (frameNo = 1; frameNo <= last; ++frameNo) {
            loop.advanceFrames(1);
            if (c.endFrame > 0 && frameNo < c.endFrame) {
                EXPECT_EQ(endedAt, -1) << "ended early, in frame " << frameNo;
                EXPECT_NE(node->parent(), nullptr) << "gone early, in frame " << frameNo;
            }
            // Supplies the end frame for an action that reports nothing and just removes its node.
            // If the callback has already set endedAt, that value stands.
            if (node->parent() == nullptr && endedAt < 0) {
                endedAt = frameNo;
            }
            if (next < c.samples.size() && c.samples[next].frame == frameNo) {
                const Sample& sample = c.samples[next++];
                if (sample.scale >= 0) {
                    EXPECT_NEAR(node->scale(), sample.scale, 1e-3) << "frame " << frameNo;
                }
                if (sample.opacity >= 0) {
                    EXPECT_NEAR(node->opacity(), sample.opacity, 1) << "frame " << frameNo;
                }
            }
        }
        if (c.endFrame > 0) {
            EXPECT_EQ(endedAt, c.endFrame);
            // calledWith stays null for bombGetAnimation, which is given no callback, so there is
            // no node to compare.
            if (calledWith != nullptr) {
                EXPECT_EQ(calledWith, node.get());
            }
        }
        node->removeFromParentAndCleanup(true);
    }
    // The sweep carries the bomb to (0.5w, 0.6h) as it fades.
    auto bomb = addNode();
    // Null target and null callback are passed on purpose: the movement must work without them.
    // Thirty frames are the action's full 0.5 s.
    bomb->runAction(Animation::sweepBombAction(nullptr, nullptr));
    loop.advanceFrames(30);
    EXPECT_NEAR(bomb->position().x, 0.5f * win.width, 1e-3);
    EXPECT_NEAR(bomb->position().y, 0.6f * win.height, 1e-3);
}

// Side 0 ends in the exact centre, side 1 slightly off it at (0.55w, 0.47h). The heart starts at
// scale 1, so reading 2 at 1.5 s and 1 at 2.1 s shows that it grew and came back.
TEST_F(AnimationTest, HeartFliesToTheMiddleAndSettlesAtScaleOne) {
    const engine::Size win = director->winSize();
    const std::pair<int, engine::Vec2> cases[] = {
        {0, {0.5f * win.width, 0.5f * win.height}},
        {1, {0.55f * win.width, 0.47f * win.height}},
    };
    for (const auto& [side, end] : cases) {
        auto heart = addNode();
        heart->setPosition(40, 900);
        heart->runAction(Animation::heartAnimation(side, heart.get(), nullptr));
        loop.advanceSeconds(1.5);
        EXPECT_FLOAT_EQ(heart->scale(), 2.0f) << side;
        loop.advanceSeconds(0.6);
        EXPECT_NEAR(heart->position().x, end.x, 1e-3) << side;
        EXPECT_NEAR(heart->position().y, end.y, 1e-3) << side;
        EXPECT_FLOAT_EQ(heart->scale(), 1.0f) << side;
    }
}

TEST_F(AnimationTest, OnlyCharaOneSelectsTheSecondHeroinesArt) {
    for (const char* name : {"chara_01_01.png", "chara_01_02.png", "chara_01_03.png", "chara_01_04.png",
                             "chara_02_01.png", "chara_02_02.png", "chara_02_03.png", "chara_02_04.png"}) {
        addFrame(name);
    }
    // The values 2 and -1 check that anything tried other than 1 falls back to the "01" art
    // instead of forming a file name from the number.
    const std::pair<int, const char*> cases[] = {{0, "01"}, {1, "02"}, {2, "01"}, {-1, "01"}};
    for (const auto& [chara, art] : cases) {
        const std::string prefix = std::string("chara_") + art + "_";
        // Held in a variable because the animation read below belongs to the action; a temporary
        // would be destroyed at the end of its statement and leave the pointer dangling.
        const auto throwAction = Animation::girlThrow(chara);
        const engine::SpriteAnimation* thrown = animationOf(throwAction);
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(frameNames(thrown->frames()),
                  (std::vector<std::string>{prefix + "04.png", prefix + "03.png"}))
            << chara;
        EXPECT_FLOAT_EQ(thrown->delayPerFrame(), 0.2f);
        const auto successAction = Animation::girlSuccess(chara);
        const engine::SpriteAnimation* success = animationOf(successAction);
        ASSERT_NE(success, nullptr);
        EXPECT_EQ(frameNames(success->frames()),
                  (std::vector<std::string>{prefix + "01.png", prefix + "02.png"}))
            << chara;
        EXPECT_FLOAT_EQ(success->delayPerFrame(), 1.0f);
    }
}

// The first picture exists only in the frame cache and the second only as a file, while later ones
// exist in neither place. The resulting list of two shows the lookup order and that gaps are
// dropped, not returned as null.
TEST_F(AnimationTest, BlastFramesFallBackToImageFilesAndSkipTheMissing) {
    const TestAssetFolder folder("animation-assets");
    const std::string& root = folder.path();
    // The 16 × 16 size differs from the 8 × 8 of addFrame(), so the rect checks below can tell a
    // frame made from the file from a cached one.
    writePngHeader(root + "/blast_normal_02.png", 16, 16);
    director->fileSystem().setAssetRoot(root);
    addFrame("blast_normal_01.png");

    const auto frames = Animation::explosionAction();
    EXPECT_EQ(frameNames(frames), (std::vector<std::string>{"blast_normal_01.png", "blast_normal_02.png"}));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1]->rect().size.width, 16);  // the whole file as one frame
    EXPECT_EQ(frames[1]->rect().size.height, 16);

    for (int n = 1; n <= 4; ++n) {
        addFrame("blast_big_0" + std::to_string(n) + ".png");
    }
    EXPECT_EQ(frameNames(Animation2::bigbangAction()), frameNames(Animation::bigbangAction()));
    // Guards the comparison above, which two empty lists would also pass.
    EXPECT_EQ(Animation::bigbangAction().size(), 4u);
}

}  // namespace
