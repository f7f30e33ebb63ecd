/*
 * Exposes the battle scene's private state by name. dumpFields writes plain values to a
 * FieldWriter as name and value pairs, and fieldNode turns a name into the live node behind it.
 * Labels, menus and layers appear in the dump only as present or absent; some of them can then be
 * fetched through fieldNode for a closer look. Both methods are const and change nothing in the
 * scene, so they can be called at any point between its updates.
 */
#include <cstdio>

#include "battle/GameScene.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"

void GameScene::dumpFields(engine::FieldWriter& out) const {
    char size[48];
    // %g drops trailing zeros, so a window of 640 by 960 is written as "640x960". Two such numbers
    // and the x fit the 48 characters with room to spare.
    std::snprintf(size, sizeof size, "%gx%g", winSize.width, winSize.height);
    out.field("winSize", std::string(size));
    out.field("soundOn", soundOn);
    out.field("playing", playing);
    out.field("chara", chara);
    out.field("gameMode", gameMode);
    out.field("score", score);
    out.field("sweepFrameCount", sweepFrameCount);
    out.field("maxEnemies", maxEnemies);
    out.field("spawnCount", spawnCount);
    out.field("beatCount", beatCount);
    out.field("speedLevel", speedLevel);
    out.field("spawnInterval", spawnInterval);
    out.field("treasureCount", treasureCount);
    out.field("goldCount", goldCount);
    out.field("bigCount", bigCount);
    out.field("sweepCount", sweepCount);
    out.field("remoteCount", remoteCount);
    out.field("energyCount", energyCount);
    out.field("bombSpeed", bombSpeed);
    out.field("continueCost", continueCost);
    out.field("soulCount", soulCount);
    out.field("selectedBomb", selectedBomb);
    out.field("maxCombo", maxCombo);
    out.field("maxChain", maxChain);
    out.field("combo", combo);
    out.field("chain", chain);
    out.field("feverWave", feverWave);
    out.field("stage", stage);
    out.field("ufoCountdown", ufoCountdown);
    out.field("placedBombCount", placedBombCount);
    out.field("blastScanCount", blastScanCount);
    out.field("spawnPause", spawnPause);
    out.field("sweeping", sweeping);
    out.field("skillSweeping", skillSweeping);
    out.field("skillBossDamageReady", skillBossDamageReady);
    out.field("comboAlive", comboAlive);
    out.field("chainAlive", chainAlive);
    out.field("fever", fever);
    out.field("soulsChanged", soulsChanged);
    // One character per kind 1001..1005, 1071..1079.
    std::string flags;
    // The string follows the array's order, so a reader finds a kind by its position; reordering
    // beatFlags changes the meaning of the output.
    for (bool flag : beatFlags) {
        flags += flag ? '1' : '0';
    }
    out.field("beatFlags", flags);
    out.field("usedGold", usedGold);
    out.field("usedBig", usedBig);
    out.field("usedSweep", usedSweep);
    out.field("usedRemote", usedRemote);
    out.field("usedEnergy", usedEnergy);
    out.field("usedSkill1", usedSkill1);
    out.field("usedSkill2", usedSkill2);
    // The two heart values live in a nested object but are written flat, beside the scene's own
    // fields.
    out.field("lifeCount", hearts.lifeCount);
    out.field("leftTime", hearts.leftTime);
    // From here on pointers are reduced to true or false: the dump tells whether the object
    // exists, not what it shows.
    out.field("currentBomb", static_cast<bool>(currentBomb));
    out.field("comboLabel", static_cast<bool>(comboLabel));
    out.field("chainLabel", static_cast<bool>(chainLabel));
    out.field("resultFrame", static_cast<bool>(resultFrame));
    out.field("resultMenu", static_cast<bool>(resultMenu));
    // The null test comes first, so a missing menu reads as false, the same as a disabled one; the
    // field above tells the two apart.
    out.field("resultMenuEnabled", resultMenu && resultMenu->isEnabled());
    out.field("continueMenu", static_cast<bool>(continueMenu));
    out.field("soulCountLabel", static_cast<bool>(soulCountLabel));
    out.field("shopLayer", static_cast<bool>(shopLayer));
    out.field("restartPending", restartPending);
}

// Names must match exactly, including case. A null result means either an unknown name or a known
// node that does not exist at the moment, such as the result menu before it is made. The caller
// gets a plain pointer and no ownership.
engine::Node* GameScene::fieldNode(const std::string& name) const {
    if (name == "enemyLayer") {
        return enemyLayer;
    }
    if (name == "bombLayer") {
        return bombLayer;
    }
    if (name == "blastLayer") {
        return blastLayer;
    }
    if (name == "currentBomb") {
        return currentBomb.get();
    }
    if (name == "girl") {
        return girl;
    }
    if (name == "pauseMenu") {
        return pauseMenu;
    }
    if (name == "background1") {
        return background1;
    }
    if (name == "background2") {
        return background2;
    }
    if (name == "resultFrame") {
        return resultFrame.get();
    }
    if (name == "resultMenu") {
        return resultMenu.get();
    }
    if (name == "continueMenu") {
        return continueMenu.get();
    }
    if (name == "soulCountLabel") {
        return soulCountLabel.get();
    }
    if (name == "shopLayer") {
        return shopLayer.get();
    }
    return nullptr;
}
