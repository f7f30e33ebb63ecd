#include <gtest/gtest.h>

#include <memory>

#include "app/SavedState.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/View.h"
#include "engine/store/MemoryStore.h"
#include "gallery/GalleryVoiceDuetLayer.h"

namespace {

engine::Director* director() {
    return engine::Director::instance();
}

// The first play of a new voice turns its badge off for good: the mark must be on disk before the
// player can lose the process (a crash, a kill, a power cut), or the badge comes back.
TEST(PlayedMark, FirstPlayOfANewVoiceIsFlushedWithItsMark) {
    engine::MemoryStore store;
    engine::HeadlessPlatform platform(ZELVORIA_ASSET_DIR, &store);
    engine::View::shared()->setFrameSize(640, 1280);
    engine::View::shared()->setDesignResolutionSize(640, 1280, engine::ResolutionPolicy::NoBorder);
    director()->setContentScaleFactor(1);
    const std::unique_ptr<engine::SdlServices> sdl = engine::installSdlServices();

    const SavedState::IntKey newVoice = SavedState::questVoice(1, 0, 1);     // entry 1 of set 1
    const SavedState::IntKey playedVoice = SavedState::questVoice(1, 1, 1);  // entry 2
    SavedState::set(newVoice, 1);
    SavedState::set(playedVoice, 2);
    director()->runWithScene(GalleryVoiceDuetLayer::sceneWithParam(1));
    platform.loop().advanceFrames(1);

    // Entry 2, already played: nothing new to keep.
    int flushes = store.flushCount();
    director()->touchDispatcher().touchesBegan(473.6f, 684.4f);
    director()->touchDispatcher().touchesEnded(473.6f, 684.4f);
    EXPECT_EQ(store.flushCount(), flushes);

    // Entry 1, at (0.26w, 0.62h - 1.3 x 84).
    director()->touchDispatcher().touchesBegan(166.4f, 684.4f);
    EXPECT_EQ(store.getInt(newVoice.name, 0), 2);
    EXPECT_EQ(store.flushCount(), flushes + 1);
    director()->touchDispatcher().touchesEnded(166.4f, 684.4f);

    // Played again: already kept.
    flushes = store.flushCount();
    director()->touchDispatcher().touchesBegan(166.4f, 684.4f);
    director()->touchDispatcher().touchesEnded(166.4f, 684.4f);
    EXPECT_EQ(store.flushCount(), flushes);
    EXPECT_EQ(platform.missing(), std::vector<std::string>{});
}

}  // namespace
