/*
 * Builds one crowded battle moment by calling straight into the battle layer instead of playing up
 * to it. The constructor prepares platform, view and services once; build can then be called again
 * and again, each time starting a new scene and filling it with enemies, bombs, blasts and fever.
 * frame moves it on, and the counting methods look at the layer's children. They need a build that
 * returned true, since they use layer_ unchecked.
 */
#include "WorstMoment.h"

#include <cstring>

#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/SpriteBatchNode.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/View.h"

namespace {

constexpr float kW = 640;
constexpr float kH = 1280;
// The battle's layers for the combo and the chain labels (GameScene's tags 11 and 12).
constexpr int kTagComboLayer = 11;
constexpr int kTagChainLayer = 12;
constexpr kEnemy kWaveKinds[] = {kEnemy01, kEnemy02, kEnemy03, kEnemy04, kEnemy05};

engine::Director* director() {
    return engine::Director::instance();
}

// A throw is a touch that begins at the hand and ends at the target, both in world space.
void touch(engine::Vec2 from, engine::Vec2 to) {
    director()->touchDispatcher().touchesBegan(from.x, from.y);
    director()->touchDispatcher().touchesEnded(to.x, to.y);
}

}  // namespace

WorstMoment::WorstMoment() {
    platform_ = std::make_unique<engine::HeadlessPlatform>(ZELVORIA_ASSET_DIR);
    engine::View::shared()->setFrameSize(kW, kH);
    engine::View::shared()->setDesignResolutionSize(kW, kH, engine::ResolutionPolicy::NoBorder);
    director()->setContentScaleFactor(1);
    sdl_ = engine::installSdlServices();
    setHostServices(&host_);
}

WorstMoment::~WorstMoment() {
    // The scene is torn down before the host, platform and services that it ran on.
    director()->purgeForTests();
    setHostServices(nullptr);
    platform_.reset();
    sdl_.reset();
}

bool WorstMoment::build() {
    auto scene = GameScene::sceneWithParam(1, 9);
    // Only the first battle is started with runWithScene; later ones replace the running scene.
    // running_ stays true after a failed build, so a retry takes the right branch.
    if (running_) {
        director()->replaceScene(scene);
    } else {
        director()->runWithScene(scene);
        running_ = true;
    }
    frame();
    // The old pointer belonged to the scene just replaced, so the layer is looked up anew before
    // anything else uses it.
    layer_ = scene->children().empty() ? nullptr : dynamic_cast<GameScene*>(scene->children()[0]);
    if (!layer_) {
        return false;
    }
    platform_->loop().advanceFrames(61);  // the start countdown
    if (!layer_->playing || !layer_->enemyLayer) {
        return false;
    }
    // With the battle's own spawn tick stopped, the enemies are those set up below and what the
    // bosses bring.
    layer_->unschedule(&GameScene::showEnemyControl);

    for (kEnemy boss : {kEnemy72, kEnemy74}) {
        if (auto enemy = EnemySprite::create(boss, 0)) {
            layer_->enemyLayer->addChild(enemy.get(), 4, boss);
            layer_->enemySkillAction(enemy.get());
        }
    }
    for (int i = 0; i < 3; ++i) {
        layer_->kEnemy72Action(0);
        layer_->kEnemy74Action(0);
    }
    for (kEnemy kind : kWaveKinds) {
        if (auto enemy = EnemySprite::create(kind, 0)) {
            layer_->enemyLayer->addChild(enemy.get(), 4, kind);
        }
    }

    // The Sweep leaves the hand first: fever puts a fever bomb there, and a bomb in flight flies on.
    const engine::Vec2 hand = layer_->convertToWorldSpace(layer_->girl->position());
    layer_->sweepCount = 1;
    layer_->selectedBomb = kBomb03;
    layer_->replaceHandBomb();
    touch(hand, {0.5f * kW, 0.6f * kH});

    // Heroine 2's skill: twenty bombs placed over the upper part of the field.
    layer_->selectedBomb = kBomb05;
    // A grid of five columns and four rows: i = 7 is column 2, row 1, at (0.50, 0.47) of the
    // screen, or (320, 601.6). The points are in world space and are converted for the layer.
    for (int i = 0; i < 20; ++i) {
        const engine::Vec2 at{(0.08f + 0.21f * static_cast<float>(i % 5)) * kW,
                              (0.35f + 0.12f * static_cast<float>(i / 5)) * kH};
        layer_->placeSkillBomb(layer_->convertToNodeSpace(at));
    }
    layer_->selectedBomb = kBomb00;

    // Both counters are written directly, as no hits have earned them, and before the blasts are
    // created.
    layer_->combo = 12;
    layer_->chain = 4;
    int blasts = 0;
    for (engine::Node* node : layer_->enemyLayer->children()) {
        // Takes the first seven enemies in child order; with fewer there are fewer blasts, and
        // build still succeeds.
        if (auto* enemy = dynamic_cast<EnemySprite*>(node); enemy && blasts < 7) {
            layer_->createBlast(enemy);
            ++blasts;
        }
    }
    layer_->startFever();
    layer_->createFever(0);
    return true;
}

void WorstMoment::frame() {
    platform_->loop().advanceFrames(1);
}

int WorstMoment::enemiesOnScreen() const {
    return static_cast<int>(layer_->enemyLayer->childCount());
}

int WorstMoment::bossesOnScreen() const {
    int bosses = 0;
    for (const engine::Node* node : layer_->enemyLayer->children()) {
        if (const auto* enemy = dynamic_cast<const EnemySprite*>(node); enemy && enemy->getBossFlag()) {
            ++bosses;
        }
    }
    return bosses;
}

int WorstMoment::bombsOnScreen() const {
    return static_cast<int>(layer_->bombLayer->childCount());
}

int WorstMoment::blastsOnScreen() const {
    return static_cast<int>(layer_->blastLayer->childCount());
}

int WorstMoment::starsOnScreen() const {
    // Without a star batch there is no texture to know the stars by.
    if (!layer_->starBatch) {
        return 0;
    }
    // Stars are the battle's own children drawn from the star batch's texture.
    int stars = 0;
    for (const engine::Node* node : layer_->children()) {
        if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
            sprite && sprite->texture() == layer_->starBatch->texture()) {
            ++stars;
        }
    }
    return stars;
}

int WorstMoment::labelsOnScreen() const {
    int labels = 0;
    for (int tag : {kTagComboLayer, kTagChainLayer}) {
        // A label layer that doesn't exist at the moment simply adds nothing.
        if (const engine::Node* holder = layer_->getChildByTag(tag)) {
            labels += static_cast<int>(holder->childCount());
        }
    }
    return labels;
}
