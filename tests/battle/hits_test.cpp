/*
 * Checks what follows from a hit: combo and chain with their labels, score, voices, gifts, blasts,
 * boss damage and stages. Some tests throw a bomb and step frames so that the battle's own scan
 * finds the contact. Others set the counters and call bombHit, createBlast or beatEnemyControl
 * directly to reach a single step. Through bombHit a hit raises the combo, and one made by a blast
 * raises the chain as well. Where a test must know that an enemy is gone it holds a weak
 * reference, because a raw pointer would dangle.
 */
#include <cstdio>

#include "BattleFixture.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/SpriteBatchNode.h"

namespace {

class HitsTest : public BattleTest {
protected:
    // Tag 11 holds the combo numbers and words; the chain ones are in the layer with tag 12.
    static engine::Node* comboLayer(GameScene* layer) { return layer->getChildByTag(11); }

    // A blast standing in the blast layer, as one that went off a moment ago.
    static engine::Sprite* blastAt(GameScene* layer, float x, float y, int tag = 20) {
        auto blast = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png");
        blast->setPosition(x, y);
        layer->blastLayer->addChild(blast.get(), 8, tag);
        // The blast layer now keeps the sprite alive, so the raw pointer is good until the blast
        // is removed from it.
        return blast.get();
    }

    static std::vector<std::string> comboTexts(GameScene* layer) {
        std::vector<std::string> out;
        for (engine::Node* node : comboLayer(layer)->children()) {
            // The word beside a number is a plain sprite and is passed over, so the result holds
            // the numbers alone.
            if (auto* label = dynamic_cast<engine::LabelBMFont*>(node)) {
                out.push_back(label->string());
            }
        }
        return out;
    }
};

TEST_F(HitsTest, FirstHitShowsNoComboNumberAndTheSecondShowsTwo) {
    GameScene* layer = start();
    engine::WeakRef<EnemySprite> first = place(layer, kEnemy01, 0.5f * kW, 0.55f * kH);
    throwTo(layer, 0.5f * kW, 0.9f * kH);
    frames(30);
    // Checking the weak reference first makes sure the hit took place, so an empty combo layer
    // means no number was shown rather than no hit.
    ASSERT_FALSE(first);
    EXPECT_EQ(layer->combo, 1);
    EXPECT_TRUE(comboTexts(layer).empty());
    EXPECT_EQ(layer->score, 10);

    engine::WeakRef<EnemySprite> second = place(layer, kEnemy01, 0.5f * kW, 0.8f * kH);
    throwTo(layer, 0.5f * kW, 0.9f * kH);
    frames(40);
    ASSERT_FALSE(second);
    EXPECT_EQ(layer->combo, 2);
    EXPECT_EQ(comboTexts(layer), std::vector<std::string>{"2"});
    EXPECT_EQ(layer->maxCombo, 2);
    // 10 × (0.1 + 1) for the combo of two.
    EXPECT_EQ(layer->score, 21);

    // The number is gone after its second on screen.
    frames(61);
    EXPECT_TRUE(comboTexts(layer).empty());
}

TEST_F(HitsTest, ComboAndChainNumbersStandByTheEnemyAndTheHitter) {
    GameScene* layer = start();
    // The blast stands ten points off the first enemy in both x and y, so each expected position
    // tells whether a coordinate came from the enemy or from the hitter.
    engine::Sprite* blast = blastAt(layer, 310, 690);
    const float blastHeight = blast->contentSize().height;
    layer->comboAlive = true;
    layer->combo = 3;
    layer->bombHit(place(layer, kEnemy01, 300, 700), blast);
    layer->bombHit(place(layer, kEnemy01, 400, 700), blast);

    // Positions become text with one decimal, which hides tiny float differences and makes a
    // failed comparison readable.
    const auto at = [](int tag, bool label, float x, float y) {
        char where[64];
        std::snprintf(where, sizeof where, "%d %s %.1f %.1f", tag, label ? "label" : "word", x, y);
        return std::string(where);
    };
    std::vector<std::string> seen;
    std::vector<float> heights;
    // The combo layer is read first and gives four nodes, the chain layer three. So heights[4]
    // belongs to the hidden opening label and heights[5] to the chain number.
    for (int tag : {11, 12}) {
        for (engine::Node* node : layer->getChildByTag(tag)->children()) {
            EXPECT_EQ(node->zOrder(), 10);
            EXPECT_EQ(node->tag(), 23);
            const bool label = dynamic_cast<engine::LabelBMFont*>(node) != nullptr;
            seen.push_back(at(tag, label, node->positionX(), node->positionY()));
            heights.push_back(node->contentSize().height);
        }
    }
    ASSERT_EQ(heights.size(), 7u);
    const float openerY = 690 + blastHeight + heights[4];
    const float chainY = 690 + 0.25f * blastHeight + heights[5];
    // The expected offsets use the size of the word picture, taken from a sprite made of the
    // batch's whole texture.
    const auto wordSize = [](engine::SpriteBatchNode* batch) {
        return engine::Sprite::createWithTexture(batch->texture())->contentSize();
    };
    const engine::Size comboWord = wordSize(layer->comboTextBatch);
    const engine::Size chainWord = wordSize(layer->chainTextBatch);
    const std::vector<std::string> expected{
        // Combos 4 and 5: the number at (enemy x, hitter y), the word beside it.
        at(11, true, 300, 690),
        at(11, false, 300 + 0.9f * comboWord.width, 690 + 0.5f * comboWord.height),
        at(11, true, 400, 690),
        at(11, false, 400 + 0.9f * comboWord.width, 690 + 0.5f * comboWord.height),
        // The first blast hit opens the window with a hidden label; the second shows chain 2
        // above the blast, its word beside the enemy.
        at(12, true, 300, openerY),
        at(12, true, 310, chainY),
        at(12, false, 400 + 0.8f * chainWord.width, chainY),
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(layer->getChildByTag(12)->children()[0]->isVisible());
}

TEST_F(HitsTest, ComboVoicesPlayOnlyAtTheirCounts) {
    struct Case {
        int comboBefore;
        int voices;
        const char* file;
    };
    // The hit itself raises the combo, so a start of 149 reaches 150 and speaks, while a start of
    // 150 reaches 151 and stays silent.
    const Case cases[] = {
        {149, 1, "voice_combo_01_06.mp3"}, {150, 0, nullptr}, {4, 1, "voice_combo_01_01.mp3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comboBefore);
        GameScene* layer = start();
        EnemySprite* enemy = place(layer, kEnemy01, 0.5f * kW, 0.6f * kH);
        layer->combo = c.comboBefore;
        layer->comboAlive = true;
        // Sounds made while the battle started must not be counted as part of the hit.
        platform->audio().clearRecords();

        layer->bombHit(enemy, enemy);

        EXPECT_EQ(layer->combo, c.comboBefore + 1);
        EXPECT_EQ(effectsStartingWith("voice_combo_"), c.voices);
        if (c.file != nullptr) {
            EXPECT_EQ(effectsStartingWith(c.file), 1);
        }
    }
}

TEST_F(HitsTest, AChainOfExactlyFiveGivesOneItem) {
    GameScene* layer = start();
    engine::Sprite* blast = blastAt(layer, 0.5f * kW, 0.6f * kH);
    std::vector<EnemySprite*> enemies;
    // The six enemies stand at x = 128 to 448 in steps of 64. Their distance from the blast does
    // not matter, because bombHit is called directly.
    for (int i = 0; i < 6; ++i) {
        enemies.push_back(place(layer, kEnemy01, 0.1f * kW * (i + 2), 0.7f * kH));
    }
    // The sum over the five stocks shows that a gift was given whichever kind was drawn.
    const auto items = [layer] {
        return layer->goldCount + layer->bigCount + layer->sweepCount + layer->remoteCount +
               layer->energyCount;
    };
    const int before = items();
    const int bigBefore = layer->bigCount;

    for (int i = 0; i < 4; ++i) {
        layer->bombHit(enemies[i], blast);
    }
    EXPECT_EQ(layer->chain, 4);
    EXPECT_EQ(items(), before);

    // The fifth link draws the gift: 1 modulo 5 is the Big bomb.
    director()->random().queue({1});
    // The number is queued just before this hit so that no earlier hit can use it up.
    layer->bombHit(enemies[4], blast);
    EXPECT_EQ(layer->chain, 5);
    EXPECT_EQ(items(), before + 1);
    EXPECT_EQ(layer->bigCount, bigBefore + 1);
    EXPECT_EQ(layer->bigCountLabel->string(), std::to_string(bigBefore + 1));

    // A sixth link must give nothing more: the gift belongs to the count of five, not to five and
    // above.
    layer->bombHit(enemies[5], blast);
    EXPECT_EQ(layer->chain, 6);
    EXPECT_EQ(layer->maxChain, 6);
    EXPECT_EQ(items(), before + 1);
}

TEST_F(HitsTest, ChainEndsWhenNoBlastHitCameForASecond) {
    GameScene* layer = start();
    engine::Sprite* blast = blastAt(layer, 0.5f * kW, 0.6f * kH);
    layer->bombHit(place(layer, kEnemy01, 100, 900), blast);
    layer->bombHit(place(layer, kEnemy01, 200, 900), blast);
    EXPECT_EQ(layer->chain, 2);
    // 61 frames are just over one second, so the chain has lapsed and the next blast hit starts
    // again at 1. maxChain keeps the earlier 2.
    frames(61);
    layer->bombHit(place(layer, kEnemy01, 300, 900), blast);
    EXPECT_EQ(layer->chain, 1);
    EXPECT_EQ(layer->maxChain, 2);
}

TEST_F(HitsTest, ScoreAddsTheComboAndChainBonuses) {
    struct Case {
        int enemyScore, combo, chain, gained;
    };
    // The rows fit a combo bonus of 0.1 from combo 2, plus 0.1 for each full ten, and a chain
    // bonus of 0.1 for each link after the first. With 500 points at combo 100 and chain 9 that is
    // 500 × (1 + 1.1 + 0.8) = 1450.
    const Case cases[] = {
        {10, 12, 3, 14},
        {10, 1, 1, 10},
        {10, 2, 1, 11},
        {10, 9, 1, 11},
        {10, 10, 1, 12},
        {10, 1, 2, 11},
        {20, 25, 5, 34},
        {500, 100, 9, 1450},
        // A bonus of 0.7 is rounded to float first, just below 0.7: the sum truncates to 16.
        {10, 60, 1, 16},
        {10, 1, 8, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enemyScore << " at combo " << c.combo << " chain " << c.chain);
        GameScene* layer = start();
        EnemySprite* enemy = place(layer, kEnemy01, 0.5f * kW, 0.6f * kH);
        enemy->setScore(c.enemyScore);
        // A start above zero shows that the gain is added to the score and does not replace it.
        layer->score = 100;
        layer->combo = c.combo;
        layer->chain = c.chain;
        // Called directly because bombHit would first raise the combo that the row has set.
        layer->beatEnemyControl(enemy);
        EXPECT_EQ(layer->score, 100 + c.gained);
    }
}

TEST_F(HitsTest, ScoreDisplayBlanksLeadingZerosAndStopsAtSixNines) {
    struct Case {
        int score;
        const char* digits[6];  // hundred-thousands first
    };
    const Case cases[] = {
        {0, {"", "", "", "", "", "0"}},
        {1234, {"", "", "1", "2", "3", "4"}},
        {100, {"", "", "", "1", "0", "0"}},
        {999999, {"9", "9", "9", "9", "9", "9"}},
        {1234567, {"9", "9", "9", "9", "9", "9"}},
        {-5, {"", "", "", "", "", "0"}},
    };
    GameScene* layer = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        layer->score = c.score;
        layer->setScoreNumber();
        for (int i = 0; i < 6; ++i) {
            // The labels are stored with the ones first and the rows are written with the highest
            // digit first, hence 5 - i. For 1234 the "1" at i = 2 is label 3, the thousands.
            EXPECT_EQ(layer->scoreDigitLabels[5 - i]->string(), c.digits[i]) << "digit " << i;
        }
    }
}

TEST_F(HitsTest, BossIgnoresBlastsButKeepsTheComboAlive) {
    GameScene* layer = start();
    EnemySprite* boss = place(layer, kEnemy71, 0.5f * kW, 0.6f * kH);
    const int hp = boss->getHP();
    // Cleared beforehand so that the true value below can come from this hit alone.
    layer->comboAlive = false;
    layer->bombHit(boss, blastAt(layer, 0.5f * kW, 0.6f * kH));
    EXPECT_EQ(boss->getHP(), hp);
    // The blast takes no HP from the boss but still counts as a hit for the combo.
    EXPECT_EQ(layer->combo, 1);
    EXPECT_TRUE(layer->comboAlive);

    // The frame scan finds the blast on the boss and does nothing to it either.
    frames(5);
    EXPECT_EQ(boss->getHP(), hp);
}

TEST_F(HitsTest, GoldBombHurtsABossOncePerFrameOfOverlap) {
    GameScene* layer = start();
    EnemySprite* boss = place(layer, kEnemy71, 0.5f * kW, 0.6f * kH);
    const int hp = boss->getHP();
    layer->goldCount = 1;
    layer->selectedBomb = kBomb01;
    // The bomb in the hand was made before the choice was changed, so a new one of the chosen kind
    // has to be created.
    layer->createBomb();
    engine::WeakRef<BombSprite> gold = layer->currentBomb.get();
    throwTo(layer, 0.5f * kW, 0.9f * kH);

    int overlapping = 0;
    int guard = 0;
    // The loop ends when the gold bomb is destroyed. The guard turns a bomb that never goes away
    // into a failure instead of an endless loop.
    while (gold) {
        // The contact test uses the bomb as it is when the frame begins.
        if (gold->boundingBox().intersectsRect(boss->boundingBox()) && gold->positionY() >= 0.25f * kH) {
            ++overlapping;
        }
        frames(1);
        ASSERT_LT(++guard, 500);
    }
    // Without this check the next one would also hold for a bomb that missed the boss altogether.
    EXPECT_GT(overlapping, 5);
    EXPECT_EQ(boss->getHP(), hp - overlapping);
}

TEST_F(HitsTest, BigBombHurtsABossFiveOnce) {
    GameScene* layer = start();
    EnemySprite* boss = place(layer, kEnemy71, 0.5f * kW, 0.6f * kH);
    const int hp = boss->getHP();
    layer->bigCount = 1;
    layer->selectedBomb = kBomb02;
    layer->createBomb();
    engine::WeakRef<BombSprite> big = layer->currentBomb.get();
    throwTo(layer, 0.5f * kW, 0.9f * kH);
    frames(40);
    // Unlike the gold bomb, which goes on through the boss, the Big bomb is used up by the
    // contact, so its damage cannot repeat on the next frame.
    EXPECT_FALSE(big);
    EXPECT_EQ(boss->getHP(), hp - 5);
    EXPECT_EQ(layer->bigCount, 0);
    EXPECT_TRUE(layer->usedBig);
}

TEST_F(HitsTest, ABossFallsAtZeroAndIsCredited) {
    GameScene* layer = start();
    engine::WeakRef<EnemySprite> boss = place(layer, kEnemy71, 0.5f * kW, 0.6f * kH);
    // One point is left because a hit by the normal bomb in the hand takes a single HP.
    boss->setHP(1);
    layer->bombHit(boss.get(), layer->currentBomb.get());
    EXPECT_FALSE(boss);
    // This is the first hit of the battle, so the combo is 1 and adds no bonus to the boss's 100.
    EXPECT_EQ(layer->score, 100);
    EXPECT_EQ(layer->beatCount, 1);
    EXPECT_TRUE(layer->beatFlags[5]);
    EXPECT_EQ(effectsStartingWith("voice_clear_01_"), 1);
}

TEST_F(HitsTest, BlastsChainIntoNearbyEnemies) {
    GameScene* layer = start();
    engine::WeakRef<EnemySprite> hit = place(layer, kEnemy01, 0.5f * kW, 0.7f * kH);
    // Its blast's centre lies inside this one's box.
    engine::WeakRef<EnemySprite> neighbour = place(layer, kEnemy01, 0.5f * kW + 40, 0.7f * kH + 40);
    throwTo(layer, 0.5f * kW, 0.9f * kH);
    frames(40);
    EXPECT_FALSE(hit);
    EXPECT_FALSE(neighbour);
    // The thrown bomb's direct hit does not count as a link; the neighbour caught by the blast is
    // the first one. Both enemies count as beaten.
    EXPECT_EQ(layer->chain, 1);
    EXPECT_EQ(layer->beatCount, 2);
}

TEST_F(HitsTest, ADirectHitAddsNoBlastToAFullBlastLayer) {
    struct Case {
        int kind;
        int blastsBefore;
        bool added;
    };
    // A normal bomb still adds its blast with six in the layer but not with seven; for the Big
    // bomb the limit is one lower.
    const Case cases[] = {{kBomb00, 6, true}, {kBomb00, 7, false}, {kBomb02, 5, true}, {kBomb02, 6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " with " << c.blastsBefore << " blasts");
        GameScene* layer = start();
        for (int i = 0; i < c.blastsBefore; ++i) {
            // The filler blasts stand in a corner, away from the enemy and the bomb's path, so
            // they add to the count without hitting anything.
            blastAt(layer, 50, 1250);
        }
        layer->bigCount = 1;
        layer->selectedBomb = c.kind;
        layer->createBomb();
        engine::WeakRef<EnemySprite> enemy = place(layer, kEnemy01, 0.5f * kW, 0.6f * kH);
        // With a live combo a normal blast always sounds the same.
        layer->comboAlive = true;
        platform->audio().clearRecords();
        throwTo(layer, 0.5f * kW, 0.9f * kH);
        int guard = 0;
        // Stepping one frame at a time stops right after the hit, before the blasts could run out
        // and change the count.
        while (enemy) {
            frames(1);
            ASSERT_LT(++guard, 200);
        }
        EXPECT_EQ(layer->blastLayer->childCount(), static_cast<size_t>(c.blastsBefore + (c.added ? 1 : 0)));
        // Shown or not, the blast is heard.
        EXPECT_EQ(effectsStartingWith(c.kind == kBomb02 ? "se_bomb_02" : "se_bomb_01"), 1);
    }
}

TEST_F(HitsTest, ANormalBlastSoundsByTheComboAndStaysQuietInASweep) {
    struct Case {
        int chara;
        bool comboAlive;
        bool sweeping;
        int draw;  // the next random number
        const char* sound;
    };
    // With a live combo the sound is fixed. With a dead one the queued number decides between a
    // voice of the chosen character and silence: 10 and 20 speak, 3 does not.
    const Case cases[] = {
        {0, true, false, 0, "se_bomb_01.mp3"},
        {0, false, false, 10, "voice_hit_01_01.mp3"},
        {1, false, false, 20, "voice_hit_02_01.mp3"},
        {0, false, false, 3, nullptr},
        {0, true, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chara " << c.chara << " alive " << c.comboAlive << " sweeping "
                                        << c.sweeping << " draw " << c.draw);
        GameScene* layer = start(c.chara);
        EnemySprite* enemy = place(layer, kEnemy01, 0.5f * kW, 0.6f * kH);
        layer->comboAlive = c.comboAlive;
        layer->sweeping = c.sweeping;
        // Counted after the enemy is placed and before the blast is made, so the difference below
        // is the blast alone.
        const size_t onLayer = layer->childCount();
        // Queued last, so that nothing in the setup can take the number meant for createBlast.
        director()->random().queue({c.draw});
        platform->audio().clearRecords();

        layer->createBlast(enemy);

        EXPECT_EQ(effects(),
                  c.sound != nullptr ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
        // A sweep's blasts go on the battle layer, where they set nothing off.
        EXPECT_EQ(layer->blastLayer->childCount(), c.sweeping ? 0u : 1u);
        EXPECT_EQ(layer->childCount(), onLayer + (c.sweeping ? 1 : 0));
    }
}

TEST_F(HitsTest, AScanLeavesTheBlastCountForHitsOutsideIt) {
    struct Case {
        int blastsBefore;
        bool remoteHitAddsBlast;
    };
    // The chain hit of the scan adds its blast in mid-walk; the walk counts it too.
    const Case cases[] = {{5, true}, {6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blastsBefore);
        GameScene* layer = start();
        blastAt(layer, 0.5f * kW, 0.6f * kH);
        // Starts at 1 because the blast standing on the enemy is already the first of the count.
        for (int i = 1; i < c.blastsBefore; ++i) {
            blastAt(layer, 50, 1250);
        }
        engine::WeakRef<EnemySprite> caught = place(layer, kEnemy01, 0.5f * kW, 0.6f * kH);
        frames(1);
        ASSERT_FALSE(caught);
        EXPECT_EQ(layer->blastScanCount, c.blastsBefore + 1);

        // A Remote touch between frames goes by what the last scan counted.
        EnemySprite* touched = place(layer, kEnemy01, 0.3f * kW, 0.8f * kH);
        // The touched enemy is its own hitter, as no bomb flies in a Remote hit. No frame runs in
        // between, so blastScanCount is still that of the last scan.
        layer->bombHit(touched, touched);
        EXPECT_EQ(layer->blastLayer->childCount(),
                  static_cast<size_t>(c.blastsBefore + 1 + (c.remoteHitAddsBlast ? 1 : 0)));
    }
}

TEST_F(HitsTest, StagesChangeAtTheirDefeatCounts) {
    struct Case {
        int beatBefore;
        kEnemy kind;
        int stage, maxEnemies;
    };
    // The defeat being credited completes the count, so 59 before means the sixtieth. The stage
    // follows from the total alone: 149 leads straight from stage 1 to 3.
    const Case cases[] = {
        {59, kEnemy01, 2, 3},
        {149, kEnemy01, 3, 4},
        {219, kEnemy02, 4, 4},
        {359, kEnemy71, 5, 4},
        {469, kEnemy01, 6, 5},
        {559, kEnemy01, 7, 5},
        {679, kEnemy01, 8, 5},
        // No milestone, and minions or the UFO do not count.
        {60, kEnemy01, 1, 3},
        {59, kEnemy31, 1, 3},
        {59, kEnemy99, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.beatBefore << " then kind " << c.kind);
        GameScene* layer = start();
        layer->beatCount = c.beatBefore;
        // Starting at 60 gives 61 and changes nothing, since a stage begins at its exact count.
        // With a minion or the UFO the total stays at 59.
        layer->beatEnemyControl(place(layer, c.kind, 0.5f * kW, 0.6f * kH));
        EXPECT_EQ(layer->stage, c.stage);
        EXPECT_EQ(layer->maxEnemies, c.maxEnemies);
        // A stage change also sets a spawn pause of 10; rows that stay in stage 1 leave it at 0.
        EXPECT_EQ(layer->spawnPause, c.stage == 1 ? 0 : 10);
    }
}

}  // namespace
