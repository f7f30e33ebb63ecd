#include <filesystem>

#include "AppTestSupport.h"
#include "PngFile.h"
#include "TestAssetFolder.h"
#include "app/SavedState.h"
#include "app/TextSize.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/FileSystem.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Scene.h"
#include "engine/core/View.h"

namespace {

using Call = RecordingHost::Call;
using AppLifecycleTest = AppTest;

// Reduces the recorded sound calls to their operation names in call order, so an expected sequence
// can be compared as a whole.
std::vector<std::string> ops(const engine::RecordingAudioEngine& audio) {
    std::vector<std::string> names;
    for (const auto& record : audio.records()) {
        names.push_back(record.op);
    }
    return names;
}

// The art is 640 pixels wide, so the factor is 640 / width and a picture's size in points is its
// pixels divided by that factor. Label sizes grow with the width too: 48 gives 30 at 640, and at
// 1080 it gives 30 × 1080 / 640 = 50.625.
TEST_F(AppLifecycleTest, ScreenScalesArtToTheFrameWidth) {
    struct Case {
        int width, height;
        float factor;   // 640 / width
        float label48;  // a base-48 label's point size
    };
    const Case cases[] = {
        {480, 800, 1.3333f, 22.5f},  // narrower than the art: pictures are scaled down
        {640, 1136, 1.0f, 30.0f},       {720, 1280, 0.8889f, 33.75f},
        {1080, 1920, 0.5926f, 50.625f}, {1440, 2560, 0.4444f, 67.5f},
    };
    for (const Case& c : cases) {
        // Without a fresh director the second case would count as a new surface for an app already
        // launched, and would not go through the launch again.
        freshDirector();
        rendererNativeInit(c.width, c.height);
        EXPECT_NEAR(director->contentScaleFactor(), c.factor, 1e-4) << c.width;
        EXPECT_EQ(director->winSize().width, c.width);
        EXPECT_EQ(director->winSize().height, c.height);
        EXPECT_FLOAT_EQ(TextSize::forBase(48), c.label48) << c.width;
        // A 640-pixel-wide picture spans the whole window.
        auto background = engine::Texture::create("bg", engine::Image{640, 1280, {}});
        EXPECT_NEAR(background->contentSize().width, c.width, 1e-2) << c.width;
    }
}

TEST_F(AppLifecycleTest, LaunchStartsTheLoopAndAdModulesThenRunsTheFirstScene) {
    // The settings must be in place before rendererNativeInit(), because the launch reads them to
    // build its calls to the host.
    host.settings = {{"appc_media_key", "0123456789abcdef0123456789abcdef01234567"},
                     {"imobile_publisher_id", "12345"},
                     {"imobile_media_id", "23456"},
                     {"imobile_spot_id", "345678"}};
    // Switched on beforehand so that the later false proves the launch turned it off.
    director->setDisplayStats(true);
    rendererNativeInit(640, 1280);

    EXPECT_TRUE(appLaunched());
    EXPECT_EQ(director->view(), engine::View::shared());
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_DOUBLE_EQ(director->animationInterval(), 1.0 / 60);
    EXPECT_TRUE(director->isAnimating());
    const std::vector<Call> expected{
        {"AppCCloudPlugin::setMK_iOS", {"0123456789abcdef0123456789abcdef01234567"}},
        {"AppCCloudPlugin::start", {}},
        {"IMobileModule::registerSpotFullScreen", {"12345", "23456", "345678"}},
    };
    // Compares the whole list with its arguments, so an extra, missing or reordered call fails:
    // the key has to be set before the plugin is started.
    EXPECT_EQ(host.calls, expected);

    // The scene is looked at after one frame has been stepped, and the asserts guard the pointer
    // and the front() call that follow.
    loop.advanceFrames(1);
    ASSERT_NE(director->runningScene(), nullptr);
    // The opening story comes first.
    ASSERT_FALSE(director->runningScene()->children().empty());
    EXPECT_STREQ(director->runningScene()->children().front()->className(), "Splash");
}

TEST_F(AppLifecycleTest, BackgroundTimeIsMeasuredFromTheLastBackground) {
    rendererNativeInit(640, 1280);
    loop.advanceFrames(1);
    // The starting time and flush count are taken after the launch and its first frame, and the
    // sound records are cleared, so the checks below see just what the background call does.
    const int64_t t = clock.now();
    const int flushes = store.flushCount();
    audio.clearRecords();

    appDidEnterBackground();
    EXPECT_FALSE(director->isAnimating());
    // Effects are paused before the music, and on return the music resumes before the effects;
    // both comparisons depend on this order.
    EXPECT_EQ(ops(audio), (std::vector<std::string>{"pauseAllEffects", "pauseBackgroundMusic"}));
    EXPECT_EQ(store.getInt("saveTime", 0), t);
    EXPECT_EQ(store.flushCount(), flushes + 1);

    // The frame loop is stopped: an hour passes on the wall clock, no frame is stepped.
    const uint64_t frames = director->frameCount();
    loop.advanceSeconds(10);
    EXPECT_EQ(director->frameCount(), frames);
    // Sets an absolute time, so whatever the ten seconds above did to the clock does not matter:
    // the difference from the saved time is exactly 3600.
    clock.set(t + 3600);

    audio.clearRecords();
    appWillEnterForeground();
    EXPECT_TRUE(director->isAnimating());
    EXPECT_EQ(ops(audio), (std::vector<std::string>{"resumeBackgroundMusic", "resumeAllEffects"}));
    EXPECT_EQ(SavedState::get(SavedState::passageTime), 3600);
    EXPECT_EQ(store.flushCount(), flushes + 1) << "the foreground writes without a flush";
    loop.advanceFrames(1);
    EXPECT_EQ(director->frameCount(), frames + 1);

    // A second foreground without a background in between counts from the same departure.
    clock.set(t + 4000);
    appWillEnterForeground();
    EXPECT_EQ(SavedState::get(SavedState::passageTime), 4000);
}

// With no saved time the start counts as 0, so the passed time equals the clock itself. No frame
// is stepped, which leaves the clock at kStartTime.
TEST_F(AppLifecycleTest, ForegroundWithoutRecordedBackgroundCountsTheWholeEpoch) {
    rendererNativeInit(640, 1280);
    appWillEnterForeground();
    EXPECT_EQ(SavedState::get(SavedState::passageTime), kStartTime);
}

TEST_F(AppLifecycleTest, NewSurfaceReloadsTexturesWithoutLaunchingAgain) {
    const TestAssetFolder folder("lifecycle-assets");
    const std::string& root = folder.path();
    writePngHeader(root + "/picture.png", 4, 4);

    rendererNativeInit(640, 1280);
    director->fileSystem().setAssetRoot(root);
    loop.advanceFrames(1);
    engine::Scene* first = director->runningScene();
    engine::Texture* texture = director->textureCache().addImage("picture.png");
    ASSERT_NE(texture, nullptr);
    const uint64_t generation = texture->generation();
    int heard = 0;
    bool reloadedBeforeHeard = false;
    // The observer compares the generation at the moment it is called, which shows that the reload
    // came first; checking after the frame could not tell the order.
    director->notificationCenter().addObserver(first, "event_come_to_foreground", [&] {
        ++heard;
        reloadedBeforeHeard = texture->generation() > generation;
    });
    // Drops the calls made by the launch, so an empty list later means that the second surface
    // made none.
    host.calls.clear();

    rendererNativeInit(640, 1280);
    loop.advanceFrames(1);

    EXPECT_GT(texture->generation(), generation);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(reloadedBeforeHeard) << "observers of the notification draw with reloaded textures";
    EXPECT_TRUE(host.calls.empty()) << "the launch steps ran again";
    EXPECT_EQ(director->runningScene(), first);
    // The observer captures locals of this test by reference, so it is removed before they go out
    // of scope.
    director->notificationCenter().removeObserver(first, "event_come_to_foreground");
}

// A zero or negative side must neither launch the app nor use up the launch: all three bad sizes
// are sent to the same director, and the valid surface after them still starts it normally.
TEST_F(AppLifecycleTest, EmptySurfaceWaitsForARealOne) {
    for (const auto& [width, height] : {std::pair{0, 1280}, std::pair{640, 0}, std::pair{-640, 1280}}) {
        rendererNativeInit(width, height);
        EXPECT_FALSE(appLaunched()) << width << " x " << height;
    }
    EXPECT_TRUE(host.calls.empty());
    rendererNativeInit(640, 1280);
    EXPECT_TRUE(appLaunched());
    EXPECT_FLOAT_EQ(director->contentScaleFactor(), 1.0f);
}

// An empty store shows that neither the departure time nor the passed time is written before
// launch, unlike the foreground call after a launch, which stores a value even without a recorded
// background.
TEST_F(AppLifecycleTest, PauseAndResumeBeforeLaunchDoNothing) {
    appDidEnterBackground();
    appWillEnterForeground();
    EXPECT_TRUE(audio.records().empty());
    EXPECT_TRUE(store.entries().empty());
}

}  // namespace
