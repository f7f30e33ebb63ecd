/*
 * Prints what the battle scene does in a few set situations: label layout after hits, voices and
 * sounds for given draws, where side throws end, and a blast at the steal line. Nothing here is
 * asserted, so the printed lines have to be read to learn anything from a run. Random draws are
 * queued and the audio records cleared before the call under study, which keeps each line tied to
 * its own inputs.
 */
#include "BattleFixture.h"
#include "engine/core/LabelBMFont.h"

namespace {
class Probe : public BattleTest {};

TEST_F(Probe, ComboLabelPositions) {
    GameScene* layer = start();
    EnemySprite* e = place(layer, kEnemy01, 300, 700);
    auto blast = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png");
    blast->setPosition(310, 690);
    layer->blastLayer->addChild(blast.get(), 8, 20);
    layer->comboAlive = true;
    layer->combo = 3;
    // The hit is called directly, without running a frame, so the labels are printed as the call
    // leaves them.
    layer->bombHit(e, blast.get());
    for (auto* n : layer->getChildByTag(11)->children()) {
        printf("combo child %s at %g %g size %g %g z %d tag %d\n", n->className(), n->positionX(), n->positionY(),
               n->contentSize().width, n->contentSize().height, n->zOrder(), n->tag());
    }
    for (auto* n : layer->getChildByTag(12)->children()) {
        printf("chain child %s at %g %g size %g %g vis %d\n", n->className(), n->positionX(), n->positionY(),
               n->contentSize().width, n->contentSize().height, n->isVisible());
    }
    printf("blast size %g %g\n", blast->contentSize().width, blast->contentSize().height);
    EnemySprite* e2 = place(layer, kEnemy01, 400, 700);
    // A second hit by the same blast on another enemy, to compare the chain children with the
    // first printout.
    layer->bombHit(e2, blast.get());
    for (auto* n : layer->getChildByTag(12)->children()) {
        printf("chain child %s at %g %g size %g %g vis %d\n", n->className(), n->positionX(), n->positionY(),
               n->contentSize().width, n->contentSize().height, n->isVisible());
    }
    printf("blastLayer %zu\n", layer->blastLayer->childCount());
}

TEST_F(Probe, ThrowVoice) {
    for (int combo : {2, 12, 3, 1, 22}) {
        GameScene* layer = start();
        layer->combo = combo;
        platform->audio().clearRecords();
        // The same odd draw for each combo, so differences between the lines come from the combo
        // alone.
        director()->random().queue({1});
        throwTo(layer, 320, 900);
        printf("combo %d:", combo);
        for (auto& f : effects()) printf(" %s", f.c_str());
        printf("\n");
    }
}

TEST_F(Probe, BlastSound) {
    for (int alive = 0; alive < 2; ++alive) {
        for (int r : {0, 10, 3}) {
            GameScene* layer = start();
            EnemySprite* e = place(layer, kEnemy01, 300, 700);
            layer->comboAlive = alive;
            platform->audio().clearRecords();
            director()->random().queue({r});
            // The enemy stands in for the blast as well, so both arguments share one position.
            layer->bombHit(e, e);
            printf("alive %d r %d:", alive, r);
            for (auto& f : effects()) printf(" %s", f.c_str());
            printf("\n");
        }
    }
}

TEST_F(Probe, SideRetire) {
    for (float x : {0.f, 640.f}) {
        GameScene* layer = start();
        layer->comboAlive = true;
        engine::WeakRef<BombSprite> b = layer->currentBomb.get();
        throwTo(layer, x, 0.26f * kH);
        int n = 0;
        float lastx = 0, lasty = 0;
        // The position is stored before each frame, because the bomb can no longer be asked once
        // it is gone. The count ends the loop at 501 frames if it never retires.
        while (b) { lastx = b->positionX(); lasty = b->positionY(); frames(1); ++n; if (n > 500) break; }
        printf("x %g retired after %d frames at %g %g, combo alive %d\n", x, n, lastx, lasty, layer->comboAlive);
    }
}

TEST_F(Probe, DestroyedNearLineNotStolen) {
    GameScene* layer = start();
    engine::WeakRef<EnemySprite> e = place(layer, kEnemy01, 320, 0.26f * kH + 60);
    auto blast = engine::Sprite::createWithSpriteFrameName("bomb_alpha.png");
    blast->setPosition(320, 0.26f * kH + 60);
    // Enemy and blast are both moved from y 392.8 down to 332.8 before the frame runs, so only the
    // second position matters.
    e->setPosition(320, 0.26f*kH);
    blast->setPosition(320, 0.26f*kH);
    layer->blastLayer->addChild(blast.get(), 8, 20);
    frames(1);
    printf("enemy alive %d treasures %d beat %d\n", (bool)e, layer->treasureCount, layer->beatCount);
}
}  // namespace
