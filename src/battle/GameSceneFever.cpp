#include <cstdint>

#include "battle/GameScene.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"

using engine::Director;

namespace {

// Ten waves in all: one call plus nine repeats, 0.6 s apart, the first 0.6 s after the start.
constexpr float kWaveInterval = 0.6f;
constexpr unsigned kWaveRepeats = 9;
constexpr int kLastWave = 9;
constexpr uint8_t kStarOpacity = 127;

// One star from the batch's texture at (x, y) points, moving by `by` over 1.0 s; `then` (may be
// null) runs at the end, before the star removes itself.
void addStar(GameScene& scene, engine::Vec2 at, engine::Vec2 by,
             engine::RefPtr<engine::FiniteTimeAction> then) {
    if (scene.starBatch == nullptr) {
        return;
    }
    auto star = engine::Sprite::createWithTexture(scene.starBatch->texture());
    if (!star) {
        return;
    }
    star->setPosition(at);
    star->setOpacity(kStarOpacity);
    if (then) {
        star->runAction(
            engine::Sequence::create({engine::MoveBy::create(1.0f, by), then, engine::RemoveSelf::create()}));
    } else {
        star->runAction(
            engine::Sequence::create({engine::MoveBy::create(1.0f, by), engine::RemoveSelf::create()}));
    }
    scene.addChild(star.get());
}

}  // namespace

void GameScene::startFever() {
    feverWave = 0;
    fever = true;
    selectedBomb = kBomb00;
    showSelectionFrame(0);
    // The hand now holds a hidden fever bomb.
    replaceHandBomb();
    if (soundOn) {
        auto& audio = Director::instance()->audio();
        if (audio.isBackgroundMusicPlaying()) {
            audio.stopBackgroundMusic();
        }
        // An effect, so that stopping all effects at the last wave ends it.
        audio.playEffect("bgm_fever.mp3");
    }
    unschedule(&GameScene::createFever);
    schedule(&GameScene::createFever, kWaveInterval, kWaveRepeats, kWaveInterval);
}

void GameScene::createFever(float /*dt*/) {
    const float w = winSize.width;
    const float h = winSize.height;
    const struct {
        float x, y, dy;
    } stars[] = {{0.1f, 0.1f, h}, {0.3f, 0.9f, -h}, {0.5f, 0.1f, h}, {0.7f, 0.9f, -h}, {0.9f, 0.1f, h}};
    for (const auto& star : stars) {
        addStar(*this, {star.x * w, star.y * h}, {0, star.dy}, nullptr);
    }

    ++feverWave;
    if (feverEndsByItself() && feverWave > kLastWave) {
        // The closing star ends fever when it has crossed the screen, 7.0 s after the start.
        engine::RefPtr<GameScene> self(this);
        addStar(*this, {0.5f * w, 0.1f * h}, {0, h}, engine::CallFunc::create([self] { self->endFever(); }));
        if (soundOn) {
            auto& audio = Director::instance()->audio();
            audio.stopAllEffects();
            audio.playBackgroundMusic("bgm_play.mp3", false);
        }
    }
}

bool GameScene::feverEndsByItself() const {
    return true;
}

void GameScene::endFever() {
    fever = false;
    // The hidden fever bomb still in the hand gives way to the bomb of the moment, so that the
    // player never holds an invisible bomb.
    if (BombSprite* hand = currentBomb.get();
        hand != nullptr && !hand->getIsMoving() && hand->getType() == kBomb09) {
        createBomb();
    }
}
