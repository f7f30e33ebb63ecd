#include <cstdio>

#include "battle/GameScene.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Sprite.h"

using engine::Director;

namespace {

// The stage pictures run from bg_game_01.jpg to this one.
constexpr int kLastStage = 8;

}  // namespace

void GameScene::sceneChangeStart(int newStage) {
    spawnPause = 10;
    char file[32];
    std::snprintf(file, sizeof file, "bg_game_%02d.jpg", newStage);
    auto* texture = Director::instance()->textureCache().addImage(file);
    engine::Sprite* incoming = newStage % 2 == 1 ? background1 : background2;
    engine::Sprite* outgoing = newStage % 2 == 1 ? background2 : background1;
    if (incoming != nullptr) {
        if (texture != nullptr) {
            incoming->setTexture(texture);
        }
        incoming->runAction(engine::FadeIn::create(5.0f));
    }
    if (outgoing != nullptr) {
        engine::RefPtr<GameScene> self(this);
        outgoing->runAction(engine::Sequence::create(
            {engine::FadeOut::create(5.0f), engine::CallFunc::create([self] { self->sceneChangeEnd(); })}));
    }
}

void GameScene::sceneChangeEnd() {
    // The last stage's picture is shown no more once the fade is over (its sprite lets go of it
    // at the next change), and the next stage's is decoded on a worker well before it is needed.
    auto& textures = Director::instance()->textureCache();
    char file[32];
    if (stage > 1) {
        std::snprintf(file, sizeof file, "bg_game_%02d.jpg", stage - 1);
        textures.removeTextureForName(file);
    }
    if (stage >= 1 && stage < kLastStage) {
        std::snprintf(file, sizeof file, "bg_game_%02d.jpg", stage + 1);
        textures.preloadInBackground({file});
    }
    if (soundOn) {
        char file[40];
        std::snprintf(file, sizeof file, "voice_scene_%02d_%02d.mp3", chara == 1 ? 2 : 1, stage);
        Director::instance()->audio().playEffect(file);
    }
    spawnPause = 0;
}
