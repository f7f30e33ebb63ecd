/*
 * Plays a real battle on the headless platform and holds its crowd at a set size, so that its
 * frames can be timed. The constructor sets up platform, view and services, starts the scene,
 * looks up the battle layer and plays on past the countdown. Callers then repeat refill,
 * throwAtLowest and frames. They check ok() first, because the refill, the throw and the two
 * counts use layer_ unchecked.
 */
#include "BusyBattle.h"

#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/backend/sdl/SdlServices.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/View.h"

namespace {

constexpr float kW = 640;
constexpr float kH = 1280;
// Enemies at or below 0.27h steal. Some hop a long way in the quarter second between two
// refills, so they are taken away well above that line to keep the battle going.
constexpr float kRetireLine = 0.4f * kH;
constexpr kEnemy kWaveKinds[] = {kEnemy01, kEnemy02, kEnemy03, kEnemy04, kEnemy05};

engine::Director* director() {
    return engine::Director::instance();
}

}  // namespace

BusyBattle::BusyBattle(int enemies) : enemies_(enemies) {
    platform_ = std::make_unique<engine::HeadlessPlatform>(ZELVORIA_ASSET_DIR);
    engine::View::shared()->setFrameSize(kW, kH);
    engine::View::shared()->setDesignResolutionSize(kW, kH, engine::ResolutionPolicy::NoBorder);
    director()->setContentScaleFactor(1);
    sdl_ = engine::installSdlServices();
    setHostServices(&host_);
    auto scene = GameScene::sceneWithParam(0, 9);
    director()->runWithScene(scene);
    frames(1);
    // The battle layer has to be the scene's first child; otherwise layer_ stays null and ok() is
    // false.
    layer_ = scene->children().empty() ? nullptr : dynamic_cast<GameScene*>(scene->children()[0]);
    if (!layer_) {
        return;
    }
    frames(61);  // the start countdown
    layer_->unschedule(&GameScene::showEnemyControl);
    // Two seconds of play bring the crowd in and the first blasts up.
    for (int i = 0; i < 8; ++i) {
        refill();
        throwAtLowest();
        frames(15);
    }
}

BusyBattle::~BusyBattle() {
    // The scene goes first, while the host, platform and SDL services it ran on still exist.
    director()->purgeForTests();
    setHostServices(nullptr);
    platform_.reset();
    sdl_.reset();
}

bool BusyBattle::ok() const {
    return layer_ && layer_->playing;
}

void BusyBattle::refill() {
    int count = 0;
    // The loop walks a snapshot because removeChild changes the layer's own child list.
    for (const auto& node : layer_->enemyLayer->childrenSnapshot()) {
        if (node->positionY() < kRetireLine) {
            layer_->enemyLayer->removeChild(node.get());
        } else {
            ++count;
        }
    }
    for (; count < enemies_; ++count) {
        // nextKind_ runs on from call to call, so the kinds keep rotating. The 5 is the length of
        // kWaveKinds.
        kEnemy kind = kWaveKinds[nextKind_++ % 5];
        if (auto enemy = EnemySprite::create(kind, 0)) {
            layer_->enemyLayer->addChild(enemy.get(), 4, kind);
        }
    }
}

void BusyBattle::throwAtLowest() {
    const engine::Node* lowest = nullptr;
    for (const engine::Node* enemy : layer_->enemyLayer->children()) {
        if (enemy->isVisible() && (!lowest || enemy->positionY() < lowest->positionY())) {
            lowest = enemy;
        }
    }
    if (!lowest) {
        return;
    }
    // Heroine and enemy sit in different parents, so each position is converted by its own parent
    // into the world space that touches use.
    engine::Vec2 from = layer_->convertToWorldSpace(layer_->girl->position());
    engine::Vec2 to = layer_->enemyLayer->convertToWorldSpace(lowest->position());
    director()->touchDispatcher().touchesBegan(from.x, from.y);
    director()->touchDispatcher().touchesEnded(to.x, to.y);
}

void BusyBattle::frames(int count) {
    platform_->loop().advanceFrames(count);
}

int BusyBattle::enemiesOnScreen() const {
    return static_cast<int>(layer_->enemyLayer->childCount());
}

int BusyBattle::blastsOnScreen() const {
    return static_cast<int>(layer_->blastLayer->childCount());
}
