#include "battle/GameScene.h"
#include "engine/core/Menu.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"

namespace {

constexpr int kTagSkillGauge = 42;
constexpr int kTagSkillGaugeBack = 43;
constexpr int kTagSkillMenu = 35;
constexpr int kTagPlacedBomb = 7;

engine::ProgressTimer* gauge(const GameScene& scene) {
    return dynamic_cast<engine::ProgressTimer*>(scene.getChildByTag(kTagSkillGauge));
}

}  // namespace

void GameScene::createConboBar() {
    const engine::Vec2 at{0.8f * winSize.width, 0.175f * winSize.height};
    // The frame goes first so that the fill is drawn over it.
    if (auto back = engine::Sprite::createWithSpriteFrameName("progress_back.png")) {
        back->setPosition(at);
        addChild(back.get(), 9, kTagSkillGaugeBack);
    }
    if (auto track = engine::Sprite::createWithSpriteFrameName("progress_track.png")) {
        auto bar = engine::ProgressTimer::create(track.get());
        bar->setType(engine::ProgressTimerType::Bar);
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(0);
        bar->setPosition(at);
        addChild(bar.get(), 9, kTagSkillGauge);
    }
}

void GameScene::skillButton() {
    auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(kTagSkillMenu));
    if (menu == nullptr) {
        return;
    }
    if (playing) {
        menu->setVisible(true);
        menu->setEnabled(true);
    } else {
        menu->setEnabled(false);
    }
}

void GameScene::fillSkillGauge(engine::Sprite* hitter) {
    engine::ProgressTimer* bar = gauge(*this);
    if (bar == nullptr) {
        return;
    }
    float percent = bar->percentage();
    if (percent >= 100) {
        skillButton();
        return;
    }
    // Mines placed by heroine 2's skill do not charge the next skill.
    if (hitter->tag() == kTagPlacedBomb && !skillSweeping) {
        return;
    }
    percent += 0.5f;
    if (comboAlive) {
        percent += 1.0f;
    }
    if (chainAlive) {
        percent += 2.0f;
    }
    if (percent >= 100) {
        skillButton();
        percent = 100;
    }
    bar->setPercentage(percent);
}

// The cut-ins and both skills are completed with the skills rule; until then the button and the
// placing touch do nothing.
void GameScene::skillButtonCallBack(engine::Ref* /*sender*/) {}
void GameScene::placeSkillBomb(const engine::Vec2& /*location*/) {}
