#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/SavedState.h"
#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/SpriteAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/DrawNode.h"
#include "engine/core/Menu.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"

using engine::Director;

namespace {

// Heroine 2 places at most this many bombs per skill.
constexpr int kMaxPlacedBombs = 20;
// Heroine 1's skill: decoration only, the sweep does the work.
constexpr int kSkillExplosions = 51;

// The skills freeze the battle: the layer's own timers and actions (the frame step, the spawn tick,
// the bosses' and the fever's timers) and every enemy's movement. Nodes of the battle layer's
// other children (cut-ins, numerals, blasts) keep running.
void freezeBattle(GameScene& scene) {
    scene.pauseSchedulerAndActions();
    if (scene.enemyLayer != nullptr) {
        for (engine::Node* enemy : scene.enemyLayer->children()) {
            enemy->pauseSchedulerAndActions();
        }
    }
}

void thawBattle(GameScene& scene) {
    scene.resumeSchedulerAndActions();
    if (scene.enemyLayer != nullptr) {
        for (engine::Node* enemy : scene.enemyLayer->children()) {
            enemy->resumeSchedulerAndActions();
        }
    }
}

// The dimming overlay over the visible area; the cut-in is its child and goes with it.
engine::DrawNode* addSkillOverlay(GameScene& scene) {
    const engine::Size visible = Director::instance()->visibleSize();
    auto overlay = engine::DrawNode::create();
    const engine::Vec2 corners[4] = {
        {0, 0}, {0, visible.height}, {visible.width, visible.height}, {visible.width, 0}};
    overlay->drawPolygon(corners, 4, engine::Color4F{0, 0, 0, 0.5f}, 1, engine::Color4F{0, 0, 0, 1});
    scene.addChild(overlay.get(), scene.tags().skillOverlay.z, scene.tags().skillOverlay.tag);
    return overlay.get();
}

void showPauseMenu(GameScene& scene, bool shown) {
    if (scene.pauseMenu != nullptr) {
        scene.pauseMenu->setEnabled(shown);
        scene.pauseMenu->setVisible(shown);
    }
}

}  // namespace

void GameScene::createConboBar() {
    const engine::Vec2 at{0.8f * winSize.width, 0.175f * winSize.height};
    // The frame goes first so that the fill is drawn over it.
    if (auto back = engine::Sprite::createWithSpriteFrameName("progress_back.png")) {
        back->setPosition(at);
        addChild(back.get(), tags().skillGaugeBack.z, tags().skillGaugeBack.tag);
    }
    if (auto track = engine::Sprite::createWithSpriteFrameName("progress_track.png")) {
        auto bar = engine::ProgressTimer::create(track.get());
        bar->setType(engine::ProgressTimerType::Bar);
        bar->setMidpoint({0, 0});
        bar->setBarChangeRate({1, 0});
        bar->setPercentage(0);
        bar->setPosition(at);
        addChild(bar.get(), tags().skillGauge.z, tags().skillGauge.tag);
    }
}

engine::ProgressTimer* GameScene::skillGauge() const {
    return dynamic_cast<engine::ProgressTimer*>(getChildByTag(tags().skillGauge.tag));
}

void GameScene::skillButton() {
    auto* menu = dynamic_cast<engine::Menu*>(getChildByTag(tags().skillMenu.tag));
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
    engine::ProgressTimer* bar = skillGauge();
    if (bar == nullptr) {
        return;
    }
    float percent = bar->percentage();
    if (percent >= 100) {
        skillButton();
        return;
    }
    // Mines placed by heroine 2's skill do not charge the next skill.
    if (hitter->tag() == tags().placedBomb.tag && !skillSweeping) {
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

void GameScene::skillButtonCallBack(engine::Ref* /*sender*/) {
    // A lost or paused battle, or one counting down to its restart, must not be thawed, frozen or
    // shown its pause button by a skill. The press is ignored and the button left as it is, so a
    // full gauge is still there when play resumes.
    if (!playing || restartPending) {
        return;
    }
    freezeBattle(*this);
    if (engine::Node* menu = getChildByTag(tags().skillMenu.tag)) {
        menu->setVisible(false);
    }
    if (engine::ProgressTimer* bar = skillGauge()) {
        bar->setPercentage(0);
    }
    engine::DrawNode* overlay = addSkillOverlay(*this);

    // The cut-in slides in, holds while the voice plays and slides out: the skill starts at 1.1 s.
    const bool second = chara == 1;
    if (auto cutIn = engine::Sprite::create(second ? "chara_02_skill.png" : "chara_01_skill.png")) {
        const float w = winSize.width;
        cutIn->setPosition(-1.52f * w, 0.6f * winSize.height);
        engine::RefPtr<GameScene> self(this);
        cutIn->runAction(engine::Sequence::create({
            engine::MoveBy::create(0.2f, {2 * w, 0}),
            engine::CallFunc::create(
                [self, second] { second ? self->skillCutInSE2() : self->skillCutInSE1(); }),
            engine::DelayTime::create(0.7f),
            engine::MoveBy::create(0.2f, {2 * w, 0}),
            engine::CallFunc::create([self, second] { second ? self->skillStart2() : self->skillStart1(); }),
        }));
        overlay->addChild(cutIn.get());
    }
    showPauseMenu(*this, false);
}

void GameScene::skillCutInSE1() {
    soundOn = SavedState::get(SavedState::soundKey);
    if (soundOn) {
        auto* director = Director::instance();
        const bool second = (director->random().next() & 1) != 0;
        director->audio().playEffect(second ? "voice_skill_01_02.mp3" : "voice_skill_01_01.mp3");
    }
}

void GameScene::skillCutInSE2() {
    soundOn = SavedState::get(SavedState::soundKey);
    if (soundOn) {
        Director::instance()->audio().playEffect("voice_skill_02_01.mp3");
    }
}

void GameScene::skillStart1() {
    skillSweeping = true;
    usedSkill1 = true;
    auto* director = Director::instance();
    if (soundOn) {
        director->audio().playEffect("se_bomb_02.mp3");
    }
    const float w = winSize.width;
    const float h = winSize.height;
    for (int i = 0; i < skillExplosions(); ++i) {
        const int r1 = director->random().next();
        const int r2 = director->random().next();
        auto explosion = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png");
        if (!explosion) {
            continue;
        }
        // Percentages of the window, whole numbers: x 5..94, y 35..94.
        explosion->setPosition(static_cast<float>(r1 % 90 + 5) * w / 100,
                               static_cast<float>(r2 % 60 + 35) * h / 100);
        auto frames = engine::SpriteAnimation::create(Animation::explosionAction(), 0.15f);
        explosion->runAction(
            engine::Sequence::create({engine::Animate::create(frames), engine::RemoveSelf::create()}));
        addChild(explosion.get());
    }
    thawBattle(*this);
    removeChildByTag(tags().skillOverlay.tag);
    showPauseMenu(*this, true);
}

void GameScene::skillStart2() {
    selectedBomb = kBomb05;
    showSelectionFrame(0);
    usedSkill2 = true;
    showBalloon("爆弾を置いて！");
    if (soundOn) {
        Director::instance()->audio().playEffect("se_countdown.mp3");
    }

    // The placing phase lasts until "1" is gone, 3.0 s.
    engine::RefPtr<GameScene> self(this);
    showCountdown([self] { self->skillEnd1(); });
    // Enemies stay frozen while the bombs are placed.
    removeChildByTag(tags().skillOverlay.tag);
}

void GameScene::placeSkillBomb(const engine::Vec2& location) {
    if (location.y < 0.25f * winSize.height) {
        showBalloon("爆弾を置いて！");
        return;
    }
    if (placedBombCount >= kMaxPlacedBombs) {
        showBalloon("爆弾切れ！");
    } else if (bombLayer != nullptr) {
        if (auto bomb = BombSprite::create(kBomb00)) {
            bomb->setPosition(location);
            bomb->setIsSkill(true);
            bombLayer->addChild(bomb.get(), tags().placedBomb.z, tags().placedBomb.tag);
        }
    }
    ++placedBombCount;
}

void GameScene::skillEnd1() {
    engine::DrawNode* overlay = addSkillOverlay(*this);
    if (auto cutIn = engine::Sprite::create("chara_02_skill.png")) {
        const float w = winSize.width;
        cutIn->setPosition(2.47f * w, 0.6f * winSize.height);
        engine::RefPtr<GameScene> self(this);
        cutIn->runAction(engine::Sequence::create({
            engine::MoveBy::create(0.2f, {-2 * w, 0}),
            engine::DelayTime::create(0.7f),
            engine::MoveBy::create(0.2f, {-2 * w, 0}),
            engine::CallFunc::create([self] { self->skillEnd2(); }),
        }));
        overlay->addChild(cutIn.get());
    }
    selectedBomb = kBomb00;
    showSelectionFrame(0);
    // The frames say "normal bomb": so must the hand. An item picked during the placing (or held
    // since before the skill) would otherwise be thrown without being counted.
    replaceHandBomb();
}

void GameScene::skillEnd2() {
    if (soundOn) {
        Director::instance()->audio().playEffect("voice_skill_02_02.mp3");
    }
    placedBombCount = 0;
    removeChildByTag(tags().skillOverlay.tag);
    invisibleBalloon();
    thawBattle(*this);
    // A timer still pending from an earlier placing would only take the new delay and keep its
    // elapsed time, fading the new mines early: start it afresh.
    unschedule(&GameScene::skill2BombRemove);
    scheduleOnce(&GameScene::skill2BombRemove, 10.0f);
    showPauseMenu(*this, true);
}

void GameScene::skill2BombRemove(float /*dt*/) {
    if (bombLayer == nullptr) {
        return;
    }
    for (engine::Node* node : bombLayer->children()) {
        auto* bomb = dynamic_cast<BombSprite*>(node);
        if (bomb == nullptr || bomb->tag() != tags().placedBomb.tag || bomb->getIsMoving()) {
            continue;
        }
        // A shiver of 0.12 s, seven times, while fading over 3 s; it can still go off meanwhile.
        auto shiver = engine::Sequence::create({
            engine::MoveBy::create(0.03f, {-3, 0}),
            engine::MoveBy::create(0.06f, {6, 0}),
            engine::MoveBy::create(0.03f, {-3, 0}),
        });
        bomb->runAction(engine::Sequence::create({
            engine::Spawn::create({engine::Repeat::create(shiver, 7), engine::FadeOut::create(3.0f)}),
            engine::RemoveSelf::create(),
        }));
    }
}

bool GameScene::takesSkillDamage(EnemySprite* boss) {
    // The flag is set again in every frame without a sweep, so a set flag means a new sweep.
    if (skillBossDamageReady) {
        skillDamagedBosses.clear();
    }
    for (const auto& hurt : skillDamagedBosses) {
        if (hurt.get() == boss) {
            return false;
        }
    }
    skillDamagedBosses.emplace_back(boss);
    return true;
}

int GameScene::skillExplosions() const {
    return kSkillExplosions;
}

void GameScene::showCountdown(std::function<void()> afterOne) {
    const struct {
        const char* file;
        engine::RefPtr<engine::FiniteTimeAction> action;
    } numerals[] = {
        {"countdown_03.png", Animation::num3Animation()},
        {"countdown_02.png", Animation::num2Animation()},
        {"countdown_01.png", Animation::num1Animation(this, std::move(afterOne))},
    };
    for (const auto& numeral : numerals) {
        if (auto sprite = engine::Sprite::create(numeral.file)) {
            sprite->setOpacity(100);
            sprite->setScale(0);
            sprite->runAction(numeral.action);
            Dialog::addAt(this, sprite.get(), 0.5f, 0.6f, 1);
        }
    }
}
