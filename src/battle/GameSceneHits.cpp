/*
 * Decides what was hit in battle and carries out the consequences. testContacts checks one enemy
 * against blasts, the thrown bomb and a running sweep, marks the enemy with the kind of bomb that
 * reached it, and passes it to bombHit. That method handles boss damage or the combo and chain,
 * then calls createBlast and beatEnemyControl for the explosion, the score and the stage. New
 * blasts land on the layer that testContacts walks, which is how chain reactions spread. The order
 * inside bombHit matters, because later steps read the combo, chain and hit points set by earlier
 * ones.
 */
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/SpriteAnimation.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/NodeCast.h"
#include "engine/core/Random.h"
#include "engine/core/SpriteBatchNode.h"

using engine::Director;

namespace {

// The two blast tags are how isBlast tells a chain hit from a direct one, and how testContacts
// knows a big blast from a normal one.
constexpr int kTagBlast = 20;
constexpr int kTagBigBlast = 21;
constexpr int kTagComboText = 23;

// Only the oldest blasts are tested against each enemy each frame, and a direct hit adds no
// blast to a blast layer that is already this full; both bound the chain reaction's cost.
constexpr int kBlastsTestedPerEnemy = 3;
// Both limits are inclusive: with 6 blasts counted a normal one is still added, with 7 it is not.
constexpr int kMaxBlastScanForNormal = 6;
constexpr int kMaxBlastScanForBig = 5;

// A sweep acts in five consecutive frames.
constexpr int kSweepFrames = 5;

// Thrown bombs pass through the decoy, though blasts and sweeps still hit it. The UFO starts fever
// when hit and does not count towards the stages.
constexpr int kEnemyDecoy = 1032;
constexpr int kEnemyUfo = 1099;

std::string number(int value) {
    return std::to_string(value);
}

bool isBlast(const engine::Node* node) {
    return node->tag() == kTagBlast || node->tag() == kTagBigBlast;
}

// The voice a combo count calls out, or an empty name for counts without one.
std::string comboVoice(int chara, int combo) {
    // Only exact counts match, so a combo calls each voice once on its way up. For chara 1 and a
    // combo of 30 the index is 2, which gives "voice_combo_02_03.mp3".
    static const int kCombos[] = {5, 10, 30, 50, 100, 150, 250};
    for (int i = 0; i < 7; ++i) {
        if (combo == kCombos[i]) {
            char file[32];
            std::snprintf(file, sizeof file, "voice_combo_%02d_%02d.mp3", chara == 1 ? 2 : 1, i + 1);
            return file;
        }
    }
    return {};
}

// The stage a defeat count opens and the cap of ordinary enemies that goes with it.
struct StageStep {
    // Compared for equality in beatEnemyControl, which works because the count rises by one at a
    // time.
    int beatCount;
    int stage;
    int maxEnemies;
};
constexpr StageStep kStageSteps[] = {{60, 2, 3},  {150, 3, 4}, {220, 4, 4}, {360, 5, 4},
                                     {470, 6, 5}, {560, 7, 5}, {680, 8, 5}};

}  // namespace

// Handles one enemy per call: blasts first, then the thrown bomb, then the sweep. Each step checks
// the exist flag again, so an ordinary enemy destroyed by one step is not hit by the next. The
// bomb is read only when bombInPlay is true, so it may be null otherwise.
void GameScene::testContacts(BombSprite* bomb, bool bombInPlay, const engine::Rect& bombBox, float bombY,
                             EnemySprite* enemy) {
    // The enemy's box is taken once and again only after a hit, the one thing here that moves
    // or changes it.
    engine::Rect enemyBox = enemy->boundingBox();
    // Walked live: a chain hit appends its blast (all blasts share one z), and the walk sees it.
    // Nothing removes a blast during the walk. The scan count is the number of blasts walked so
    // far while the walk goes on (a hit's blast reads it), and the layer's size once it ends: the
    // blasts past the three tested are only counted. It is written where it is read.
    const size_t tested = static_cast<size_t>(kBlastsTestedPerEnemy);
    for (size_t i = 0; i < blastLayer->childCount() && i < tested; ++i) {
        engine::Node* node = blastLayer->children()[i];
        auto* blast = engine::nodeCast<engine::Sprite>(node);
        if (blast == nullptr || !enemy->getExistFlag() || !enemyBox.containsPoint(blast->position())) {
            continue;
        }
        // This is at most 3 here, below both limits in createBlast, so a chain hit gets its blast
        // however full the layer is.
        blastScanCount = static_cast<int>(i + 1);
        const engine::RefPtr<engine::Node> hold(node);
        // Must precede bombHit, since createBlast picks the size from this mark. A big blast
        // passes on kBomb09, so the explosions that follow it are big as well.
        enemy->setBombed(blast->tag() == kTagBigBlast ? kBomb09 : kBomb00);
        bombHit(enemy, blast);
        enemyBox = enemy->boundingBox();
    }
    blastScanCount = static_cast<int>(blastLayer->childCount());

    // A bomb still in the lowest quarter of the screen hits nothing: at a height of 960 its y must
    // be at least 240.
    if (bombInPlay && enemy->getExistFlag() && bomb->getExistFlag() && bombY >= 0.25f * winSize.height &&
        enemy->getType() != kEnemyDecoy && enemyBox.intersectsRect(bombBox)) {
        switch (bomb->getType()) {
            case kBomb00:
            case kBomb04:
            case kBomb02:
            case kBomb09: {
                // Cleared before anything else so that the same bomb cannot hit the next enemy
                // tested in this frame.
                bomb->setExistFlag(false);
                // A Remote bomb that is thrown counts as a normal one; the other kinds keep their
                // own mark, which sets the blast size and the boss damage.
                enemy->setBombed(bomb->getType() == kBomb04 ? static_cast<int>(kBomb00) : bomb->getType());
                bombHit(enemy, bomb);
                deleteBomb(bomb);
                createBomb();
                break;
            }
            case kBomb01:
                // Gold flies on: a boss it overlaps is hit again every frame.
                enemy->setBombed(kBomb00);
                // The exist flag stays set and the bomb is not deleted, so it goes on to hit
                // further enemies on its way.
                bombHit(enemy, bomb);
                break;
            case kBomb03:
                // The Sweep bomb passes over enemies.
                break;
            default:
                bomb->setExistFlag(false);
                enemy->setBombed(kBomb00);
                deleteBomb(bomb);
                selectedBomb = kBomb00;
                createBomb();
                break;
        }
    }

    // The enemy is passed as its own hitter, so the combo labels appear at its own position.
    if ((sweeping || skillSweeping) && enemy->getExistFlag()) {
        enemy->setBombed(kBomb00);
        bombHit(enemy, enemy);
    }
}

// Counts the frames of a sweep of either sort and ends it. With five frames, calls one to four
// leave the flags set and the fifth clears them and the counter. The sixth call, with no sweep
// running, makes bosses open to skill damage again.
void GameScene::advanceSweep() {
    if (sweeping || skillSweeping) {
        ++sweepFrameCount;
        if (sweepFrameCount >= sweepFrames()) {
            sweeping = false;
            skillSweeping = false;
            sweepFrameCount = 0;
        }
    } else {
        skillBossDamageReady = true;
    }
}

// Applies one hit. Callers with a particular bomb kind must set it on the enemy first, because the
// damage and the blast are read from that mark. A null enemy or hitter is ignored.
void GameScene::bombHit(EnemySprite* enemyArg, engine::Sprite* hitterArg) {
    if (enemyArg == nullptr || hitterArg == nullptr) {
        return;
    }
    // The enemy leaves its layer in the middle of this; both stay alive until the end.
    engine::RefPtr<EnemySprite> enemy(enemyArg);
    engine::RefPtr<engine::Sprite> hitter(hitterArg);
    auto* director = Director::instance();
    const bool byBlast = isBlast(hitter.get());

    if (enemy->getBossFlag()) {
        // The Sweep bomb and blasts leave bosses alone.
        if (!sweeping && !byBlast) {
            int hp = enemy->getHP();
            if (skillSweeping) {
                // Heroine 1's skill hurts each boss once per sweep.
                if (takesSkillDamage(enemy.get())) {
                    createBlast(enemy.get());
                    skillBossDamageReady = false;
                    hp -= skillBossDamage();
                }
            } else {
                // The Big bomb takes 5 hit points; other kinds, the fever bomb included, take 1.
                hp -= enemy->getBombed() == kBomb02 ? 5 : 1;
                // Drawn before setHP, so this blast is judged by the old hit points. A normal bomb
                // on a boss with 1 left draws a normal blast here, then a big one below once the
                // value is 0.
                createBlast(enemy.get());
            }
            enemy->setHP(hp);
            // Also reached when a skill sweep does no damage in this frame, in which case the hit
            // points are written back unchanged.
            if (hp > 0) {
                angryBoss(enemy.get());
            } else {
                // The flag ends further contacts at once; beatEnemyControl then scores the boss
                // and takes it off its layer.
                enemy->setExistFlag(false);
                enemy->setVisible(false);
                createBlast(enemy.get());
                beatEnemyControl(enemy.get());
                if (soundOn) {
                    auto& audio = director->audio();
                    audio.stopBackgroundMusic();
                    audio.playBackgroundMusic("bgm_play.mp3", false);
                    if (chara == 1) {
                        audio.playEffect("voice_clear_02_01.mp3");
                    } else {
                        const bool second = (director->random().next() & 1) != 0;
                        audio.playEffect(second ? "voice_clear_01_02.mp3" : "voice_clear_01_01.mp3");
                    }
                }
            }
        }
    } else {
        // An ordinary enemy falls to a single hit. Clearing the flag first stops the remaining
        // checks in testContacts from counting it twice.
        enemy->setExistFlag(false);
        // The label animations hold this reference through their callback, so the scene stays
        // alive until they are done with it.
        engine::RefPtr<GameScene> self(this);
        const auto removeWhenDone = [self](engine::Node* node) { self->removeComboLabel(node); };
        const float enemyX = enemy->positionX();
        const float hitterY = hitter->positionY();

        // Still the value from before this hit. The first hit therefore sets the combo to 1
        // without a label, and the second shows 2.
        if (comboAlive) {
            ++combo;
            engine::Node* comboLayer = getChildByTag(tags().comboLayer.tag);
            auto label = engine::LabelBMFont::create(number(combo), "number_combo.fnt");
            if (label && comboLayer != nullptr) {
                label->setPosition(enemyX, hitterY);
                label->runAction(Animation::combo1Animation(label.get(), removeWhenDone));
                comboLayer->addChild(label.get(), 10, kTagComboText);
                comboLabel = label.get();
            }
            // The batch only lends its texture; the word itself becomes a child of the combo
            // layer, beside the number.
            if (comboTextBatch != nullptr && comboLayer != nullptr) {
                auto word = engine::Sprite::createWithTexture(comboTextBatch->texture());
                if (word) {
                    const engine::Size size = word->contentSize();
                    word->setPosition(enemyX + 0.9f * size.width, hitterY + 0.5f * size.height);
                    word->runAction(Animation::combo2Animation(word.get(), removeWhenDone));
                    comboLayer->addChild(word.get(), 10, kTagComboText);
                }
            }
            maxCombo = std::max(maxCombo, combo);
            if (soundOn) {
                if (const std::string voice = comboVoice(chara, combo); !voice.empty()) {
                    director->audio().playEffect(voice);
                }
            }
        } else {
            combo = 1;
        }

        if (byBlast) {
            engine::Node* chainLayer = getChildByTag(tags().chainLayer.tag);
            // A chain label lives 1.0 s: while one is there, the next blast hit continues the chain.
            chainAlive = false;
            if (chainLayer != nullptr) {
                // Only number labels count as a sign of a living chain. The word sprites on the
                // same layer are skipped by the cast.
                for (engine::Node* child : chainLayer->children()) {
                    if (dynamic_cast<engine::LabelBMFont*>(child) != nullptr) {
                        chainAlive = true;
                        break;
                    }
                }
            }
            const engine::Size hitterSize = hitter->contentSize();
            if (chainAlive) {
                ++chain;
                auto label = engine::LabelBMFont::create(number(chain), "number_combo2.fnt");
                // Fallbacks for when no label can be made: the word and the item text are then
                // placed by the hitter's own height.
                float labelY = hitterY;
                float labelHeight = 0;
                if (label && chainLayer != nullptr) {
                    labelHeight = label->contentSize().height;
                    labelY = hitterY + 0.25f * hitterSize.height + labelHeight;
                    label->setPosition(hitter->positionX(), labelY);
                    label->runAction(Animation::combo1Animation(label.get(), removeWhenDone));
                    chainLayer->addChild(label.get(), 10, kTagComboText);
                    chainLabel = label.get();
                }
                if (chainTextBatch != nullptr && chainLayer != nullptr) {
                    if (auto word = engine::Sprite::createWithTexture(chainTextBatch->texture())) {
                        word->setPosition(enemyX + 0.8f * word->contentSize().width, labelY);
                        word->runAction(Animation::combo2Animation(word.get(), removeWhenDone));
                        chainLayer->addChild(word.get(), 10, kTagComboText);
                    }
                }
                maxChain = std::max(maxChain, chain);
                if (soundOn && chain == 5) {
                    director->audio().playEffect(chara == 1 ? "voice_hit_02_02.mp3" : "voice_hit_01_02.mp3");
                }
                if (chainGivesItem(chain)) {
                    giveChainItem(enemyX, hitterY, labelHeight);
                }
            } else {
                chain = 1;
                // An empty, hidden label serves as the chain's timer. While its animation runs,
                // the next blast hit finds it on the layer and counts 2; once it has removed
                // itself, the next one starts again at 1.
                auto label = engine::LabelBMFont::create("", "number_combo2.fnt");
                if (label && chainLayer != nullptr) {
                    label->setPosition(enemyX, hitterY + hitterSize.height + label->contentSize().height);
                    label->setVisible(false);
                    label->runAction(Animation::combo1Animation(label.get(), removeWhenDone));
                    chainLayer->addChild(label.get(), 10, kTagComboText);
                    chainLabel = label.get();
                }
            }
        }

        chargeSkillGauge(enemy.get(), hitter.get());
        // Comes after the combo and chain updates but before comboAlive is set, since the sound
        // depends on whether a combo was already running.
        createBlast(enemy.get());
        // The score uses the combo and chain just updated, so this hit already earns the bonus of
        // its own count.
        beatEnemyControl(enemy.get());
    }

    // Last of the effects, so the UFO's own blast and score are settled before fever begins. Its
    // type can still be read after removal because of the reference held above.
    if (enemy->getType() == kEnemyUfo) {
        startFever();
    }
    // Set at the very end because the steps above need the old value. Hits on bosses set it too,
    // so an ordinary hit after one continues the combo.
    comboAlive = true;
}

void GameScene::chargeSkillGauge(EnemySprite* /*enemy*/, engine::Sprite* hitter) {
    fillSkillGauge(hitter);
}

// Worth ten normal hits on a boss, or two of the Big bomb.
int GameScene::skillBossDamage() const {
    return 10;
}

int GameScene::sweepFrames() const {
    return kSweepFrames;
}

// An exact match, so a chain earns one item as it passes 5 and nothing at 6 or beyond.
bool GameScene::chainGivesItem(int chainLength) const {
    return chainLength == 5;
}

// Adds one random item to the stock and shows it at the hit. The two tables run in tray order from
// slot 1: a pick of 2 raises sweepCount, refreshes slot 3 and shows kBomb03. They must be changed
// together.
void GameScene::giveChainItem(float x, float y, float chainLabelHeight) {
    static const int kKinds[] = {kBomb01, kBomb02, kBomb03, kBomb04, kBomb06};
    int* counts[] = {&goldCount, &bigCount, &sweepCount, &remoteCount, &energyCount};
    const int pick = Director::instance()->random().next() % 5;
    *counts[pick] += 1;
    refreshItemSlot(pick + 1);

    if (auto bomb = BombSprite::create(kKinds[pick])) {
        bomb->setPosition(x, y);
        bomb->runAction(Animation::bombGetAnimation(bomb.get()));
        addChild(bomb.get(), 10, kTagComboText);
    }
    if (auto text = engine::Sprite::create("text_bomb_get.png")) {
        engine::RefPtr<GameScene> self(this);
        // Two label heights below the hit, clear of the chain number above it.
        text->setPosition(x, y - 2 * chainLabelHeight);
        text->runAction(Animation::combo2Animation(
            text.get(), [self](engine::Node* node) { self->removeComboLabel(node); }));
        addChild(text.get());
    }
}

// Shows and sounds the explosion for a hit, reading the bomb mark, the boss state and the fever
// and sweep flags. A full blast layer or a missing sprite drops the picture, and with it the chain
// reaction, but not the sound.
void GameScene::createBlast(EnemySprite* enemy) {
    auto blast = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png");
    auto* director = Director::instance();
    // Tested before the sweep case below, so during fever a sweep's hits also go to the blast
    // layer as big blasts.
    const bool big = enemy->getBombed() == kBomb02 || enemy->getBombed() == kBomb09 ||
                     (enemy->getBossFlag() && enemy->getHP() <= 0) || fever;
    if (big) {
        if (blast && blastScanCount <= kMaxBlastScanForBig) {
            blast->setPosition(enemy->position());
            auto animation = engine::SpriteAnimation::create(Animation::bigbangAction(), 0.4f);
            blast->runAction(
                engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
            blastLayer->addChild(blast.get(), 8, kTagBigBlast);
        }
        if (soundOn) {
            director->audio().playEffect("se_bomb_02.mp3");
        }
        return;
    }

    const auto explode = [](engine::Sprite* sprite, const engine::Vec2& at) {
        sprite->setPosition(at);
        auto animation = engine::SpriteAnimation::create(Animation::explosionAction(), 0.25f);
        sprite->runAction(
            engine::Sequence::create({engine::Animate::create(animation), engine::RemoveSelf::create()}));
    };
    if (sweeping || skillSweeping) {
        // On the battle layer itself, where it cannot set off further blasts.
        if (blast) {
            explode(blast.get(), enemy->position());
            addChild(blast.get(), 8, kTagBlast);
        }
        return;
    }
    if (blast && blastScanCount <= kMaxBlastScanForNormal) {
        explode(blast.get(), enemy->position());
        blastLayer->addChild(blast.get(), 8, kTagBlast);
    }
    if (soundOn) {
        // A hit within a combo plays the explosion sound. The first hit plays none, but one time
        // in ten the heroine speaks instead.
        if (comboAlive) {
            director->audio().playEffect("se_bomb_01.mp3");
        } else if (director->random().next() % 10 == 0) {
            director->audio().playEffect(chara == 1 ? "voice_hit_02_01.mp3" : "voice_hit_01_01.mp3");
        }
    }
}

// Scores a defeated enemy, records it, takes it off its layer and opens the next stage when the
// count reaches a step.
void GameScene::beatEnemyControl(EnemySprite* enemyArg) {
    engine::RefPtr<EnemySprite> enemy(enemyArg);
    float comboBonus = 0;
    if (combo >= 2) {
        // The integer division makes steps of ten: combos of 2 to 9 add 0.1, 10 to 19 add 0.2.
        comboBonus = static_cast<float>((combo / 10) * 0.1 + 0.1);
    }
    float chainBonus = 0;
    if (chain >= 2) {
        chainBonus = static_cast<float>(chain * 0.1 - 0.1);
    }
    // The bonuses are added, not multiplied. An enemy worth 100 at combo 25 and chain 4 gives 100
    // * (0.3 + 1.0 + 0.3) = 160; a fraction would be cut off.
    score += static_cast<int>(enemy->getScore() *
                              (static_cast<double>(comboBonus) + 1.0 + static_cast<double>(chainBonus)));

    const int kind = enemy->getType();
    bool counted = false;
    // A non-negative index marks a kind with a flag of its own, which is recorded as well as
    // counted.
    if (const int flag = beatFlagIndex(kind); flag >= 0) {
        beatFlags[flag] = true;
        ++beatCount;
        counted = true;
        // A fallen boss's periodic behaviour ends with it.
        switch (kind) {
            case 1071:
                unschedule(&GameScene::kEnemy71Action);
                break;
            case 1072:
                unschedule(&GameScene::kEnemy72Action);
                break;
            case 1074:
                unschedule(&GameScene::kEnemy74Action);
                break;
            case 1077:
                unschedule(&GameScene::kEnemy77Action);
                break;
            case 1079:
                unschedule(&GameScene::kEnemy79Action);
                break;
            default:
                break;
        }
    } else if (!((kind >= 1031 && kind <= 1037) || kind == kEnemyUfo)) {
        // Minions and the UFO do not advance the battle.
        ++beatCount;
        counted = true;
    }
    if (enemy->parent() != nullptr) {
        enemy->removeFromParentAndCleanup(true);
    }

    // Without this return, a minion beaten while the count rests at 60 would match that step again
    // and restart the scene change.
    if (!counted) {
        return;
    }
    for (const StageStep& step : kStageSteps) {
        // The 60th counted defeat, for example, opens stage 2 and allows 3 ordinary enemies.
        if (beatCount == step.beatCount) {
            stage = step.stage;
            sceneChangeStart(stage);
            maxEnemies = step.maxEnemies;
            break;
        }
    }
}

void GameScene::createScoreLabel() {
    if (auto title = engine::Sprite::createWithSpriteFrameName("text_score_label.png")) {
        Dialog::addAt(this, title.get(), 0.65f, 0.96f);
    }
    // Ones first, right to left.
    static const float kDigitX[6] = {0.9f, 0.875f, 0.85f, 0.825f, 0.8f, 0.775f};
    for (int i = 0; i < 6; ++i) {
        // Matches what setScoreNumber shows for a score of 0: one zero and five blanks.
        auto label = engine::LabelBMFont::create(i == 0 ? "0" : "", "number_score.fnt");
        scoreDigitLabels[i] = label.get();
        if (label) {
            Dialog::addAt(this, label.get(), kDigitX[i], 0.96f);
        }
    }
}

void GameScene::setScoreNumber() {
    // Six digits are the most the row can show, so a score of 1234567 reads 999999 and a negative
    // one reads 0. The score itself is not changed.
    const int shown = std::clamp(score, 0, 999999);
    // The score from digit i up, divided down by ten a digit (a constant divisor, no division
    // instruction: every frame asks).
    int fromHere = shown;
    // The division sits in the loop header so that both continue statements still move on to the
    // next digit. For 4070 the values are 4070, 407, 40, 4, 0, 0, giving the digits 0, 7, 0, 4 and
    // two blanks; the inner zero shows because 40 is not 0.
    for (int i = 0; i < 6; ++i, fromHere /= 10) {
        engine::LabelBMFont* label = scoreDigitLabels[i];
        if (label == nullptr) {
            continue;
        }
        // Leading zeros stay blank; the ones digit always shows. Every frame asks, and the digit
        // seldom changes: it is compared as a character before any string is made.
        const bool blank = i != 0 && fromHere == 0;
        const char digit = static_cast<char>('0' + fromHere % 10);
        const std::string& now = label->string();
        if (blank ? now.empty() : (now.size() == 1 && now[0] == digit)) {
            continue;
        }
        label->setString(blank ? std::string() : std::string(1, digit));
    }
}

// Called at the end of the label animations. The parent test makes it harmless for a node that has
// already left its layer.
void GameScene::removeComboLabel(engine::Node* node) {
    if (node != nullptr && node->parent() != nullptr) {
        node->removeFromParentAndCleanup(true);
    }
}
