/*
 * Builds one enemy from a fixed catalogue row and sets it moving. create draws a random number,
 * looks the kind up, loads its picture, works out the start position, starts the movement pattern
 * and finally copies the boss flag, hit points and score. Two switches over the kind do the work
 * that differs: the first replaces start positions, the second picks the pattern and receives the
 * position the first one settled. An unlisted kind or an absent picture ends the build early with
 * a null result.
 */
#include "enemies/EnemySprite.h"

#include <cstdio>

#include "app/Animation.h"
#include "battle/kBomb.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/Texture.h"
#include "engine/assets/TextureCache.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Random.h"

using engine::Vec2;

namespace {

// The catalogue: picture, hit points, score, boss flag, and the start position as fractions of
// the window for the kinds that always start at the same spot (the others draw theirs).
struct Entry {
    kEnemy kind;
    // Serves both as the key into the sprite-frame cache and as the enemy's name, so it must match
    // a cached frame.
    const char* frame;
    // Fractions may exceed 1: y = 1.3 on a window 480 high is 624, which is above the top edge.
    float x;
    float y;
    int hp;
    int score;
    bool boss;
};

// A 0 coordinate here is a placeholder that create overwrites: both coordinates for kEnemy01 to
// kEnemy05, x alone for kEnemy76, kEnemy77 and kEnemy99. A new row with such a 0 also needs a case
// in the first switch, or it starts at the window's edge.
constexpr Entry kCatalogue[] = {
    {kEnemy00, "bomb_alpha.png", 0.5f, 1.5f, 1, 0, false},
    {kEnemy01, "robot_01.png", 0, 0, 1, 10, false},
    {kEnemy02, "robot_02.png", 0, 0, 1, 10, false},
    {kEnemy03, "robot_03.png", 0, 0, 1, 20, false},
    {kEnemy04, "robot_04.png", 0, 0, 1, 20, false},
    {kEnemy05, "robot_05.png", 0, 0, 1, 20, false},
    {kEnemy11, "robot_01.png", 0.4f, 0.7f, 1, 0, false},
    {kEnemy12, "robot_01.png", 0.5f, 0.6f, 1, 0, false},
    {kEnemy13, "robot_01.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy14, "robot_01.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy15, "robot_01.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy16, "robot_05.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy17, "robot_05.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy18, "robot_02.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy19, "robot_02.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy21, "robot_01.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy22, "robot_01.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy23, "robot_05.png", 0.5f, 0.8f, 1, 0, false},
    {kEnemy24, "robot_76.png", 0.5f, 0.6f, 50, 0, true},
    {kEnemy25, "robot_03.png", 0.5f, 0.9f, 1, 0, false},
    {kEnemy26, "robot_04.png", 0.5f, 1.1f, 1, 0, false},
    {kEnemy27, "robot_04.png", 0.5f, 1.1f, 1, 0, false},
    {kEnemy31, "robot_31.png", 0.5f, 0.7f, 1, 10, false},
    {kEnemy32, "robot_32.png", 0.5f, 0.7f, 1, 0, true},
    {kEnemy33, "robot_33.png", 0.5f, 0.7f, 1000, 0, true},
    {kEnemy34, "robot_34.png", 0.5f, 0.7f, 1, 10, false},
    {kEnemy35, "robot_35.png", 0.5f, 0.7f, 1, 10, false},
    {kEnemy36, "robot_36.png", 0.5f, 0.7f, 1, 10, false},
    {kEnemy37, "robot_37.png", 0.5f, 0.7f, 1, 10, false},
    {kEnemy61, "robot_71.png", 0.75f, 0.8f, 15, 0, true},
    {kEnemy71, "robot_71.png", 0.5f, 1.3f, 21, 100, true},
    {kEnemy72, "robot_72.png", 0.75f, 1.1f, 25, 150, true},
    {kEnemy73, "robot_73.png", 0.5f, 0.9f, 26, 200, true},
    {kEnemy74, "robot_74.png", 0.5f, 1.1f, 12, 250, true},
    {kEnemy75, "robot_75.png", 0.5f, 0.9f, 71, 300, true},
    {kEnemy76, "robot_76.png", 0, 0.7f, 36, 350, true},
    {kEnemy77, "robot_77.png", 0, 0.8f, 28, 400, true},
    {kEnemy78, "robot_78.png", 0.5f, 0.92f, 35, 450, true},
    {kEnemy79, "robot_79.png", 0.5f, 0.9f, 35, 500, true},
    {kEnemy99, "robot_ufo.png", 0, 0.95f, 1, 50, false},
};

// The result points into the static table, so it stays valid and must not be freed. A kind listed
// twice would use its first row.
const Entry* findEntry(kEnemy kind) {
    for (const Entry& entry : kCatalogue) {
        if (entry.kind == kind) {
            return &entry;
        }
    }
    return nullptr;
}

// Each call advances the director's shared generator, so adding, dropping or reordering draws
// changes the results of the later ones.
int nextRandom() {
    return engine::Director::instance()->random().next();
}

// `n` percent of `length`; the random spots are drawn as whole percentages.
float percent(int n, float length) {
    return length * static_cast<float>(n) / 100.0f;
}

// Start of kinds 1003 and 1005, which enter from the top (side 0), the left (1) or the right (2).
// From the top x is drawn from `topRange` whole percents above `topBase`; from a side x is drawn
// before y.
Vec2 sideStart(int side, float w, float h, int topRange, int topBase) {
    // The arguments 70 and 15 give 15 to 84 percent of the width; 80 and 10 give 10 to 89.
    if (side == 0) {
        return {percent(nextRandom() % topRange + topBase, w), 1.1f * h};
    }
    // The left side gives -15 to -6 percent and the right side 105 to 114, both outside the
    // window. The height then falls between 70 and 94 percent.
    const float x = side == 1 ? percent(nextRandom() % 10 - 15, w) : percent(nextRandom() % 10 + 105, w);
    return {x, percent(nextRandom() % 25 + 70, h)};
}

}  // namespace

float EnemySprite::speedFactor(int speedLevel) {
    // Without this floor the line below would keep falling and turn negative from level 3334. The
    // join is smooth: level 1499 gives 0.5503, level 1500 gives 0.55. Level 1000 gives 0.7.
    if (speedLevel > 1499) {
        return 0.55f;
    }
    return static_cast<float>(1.0 - 0.0003 * speedLevel);
}

engine::RefPtr<EnemySprite> EnemySprite::create(kEnemy type, int speedLevel) {
    auto* director = engine::Director::instance();
    const engine::Size win = director->winSize();
    const float w = win.width;
    const float h = win.height;
    // The pointer takes over the new object's reference, so the early returns below release the
    // half-built enemy.
    auto enemy = engine::RefPtr<EnemySprite>::adopt(new EnemySprite());

    // One draw for every kind: its remainder by 3 is the entry side of 1003 and 1005, its lowest
    // bit the left (even) or right start of 1076, 1077 and 1099.
    const int r = nextRandom();
    // Side and parity come from the same number: r = 7 means side 1 and odd. The draw happens
    // before the lookup, so a kind that fails still uses up one number.
    const int side = r % 3;
    const bool even = (r & 1) == 0;

    enemy->setType(type);
    // The field's own default of 0 is not a kBomb value, so a fresh enemy is marked with the
    // normal bomb before anything hits it.
    enemy->setBombed(kBomb00);
    enemy->setExistFlag(true);
    const float f = speedFactor(speedLevel);

    const Entry* entry = findEntry(type);
    if (entry == nullptr) {
        std::fprintf(stderr, "enemies: no enemy kind %d in the catalogue\n", static_cast<int>(type));
        return {};
    }
    enemy->setName(entry->frame);
    engine::SpriteFrame* frame = director->spriteFrameCache().spriteFrameByName(entry->frame);
    if (frame == nullptr) {
        director->diagnostics().reportMissing(entry->frame);
        return {};
    }
    if (!enemy->initWithSpriteFrame(frame)) {
        return {};
    }

    // Holds as it stands for the kinds that have no case below.
    Vec2 start{entry->x * w, entry->y * h};
    switch (type) {
        case kEnemy01:
            // From -5 to 104 percent of the width, so it can start slightly beyond either side.
            start = {percent(nextRandom() % 110 - 5, w), 1.05f * h};
            break;
        case kEnemy02: {
            const float x = percent(nextRandom() % 50 + 25, w);
            // From 95 to 109 percent of the height, so some start just inside the top edge and
            // others above it.
            start = {x, percent(nextRandom() % 10 + 95, h)};
            break;
        }
        case kEnemy03:
            start = sideStart(side, w, h, 70, 15);
            break;
        case kEnemy04: {
            const float x = percent(nextRandom() % 70 + 15, w);
            start = {x, percent(nextRandom() % 15 + 95, h)};
            break;
        }
        case kEnemy05:
            start = sideStart(side, w, h, 80, 10);
            break;
        case kEnemy76:
            // Only x changes here and in the next two cases; y keeps the catalogue's fraction.
            start.x = (even ? 0.1f : 0.9f) * w;
            break;
        case kEnemy77:
            start.x = (even ? 0.22f : 0.78f) * w;
            break;
        case kEnemy99:
            start.x = (even ? -0.05f : 1.05f) * w;
            break;
        default:
            break;
    }
    // The patterns below are given this same start point, so a change to the position has to be
    // made before here.
    enemy->setPosition(start);

    EnemySprite* self = enemy.get();
    switch (type) {
        case kEnemy00:
            enemy->setVisible(false);
            break;
        case kEnemy01:
            enemy->runAction(Animation::robot01Animation(self, start, f));
            break;
        case kEnemy02:
            enemy->runAction(Animation::robot02Animation(self, start, f));
            break;
        case kEnemy03:
            // The side must be the one sideStart used, so that the pattern and the start position
            // agree on where the enemy enters.
            enemy->runAction(Animation::robot03Animation(self, start, side, f));
            break;
        case kEnemy04:
            enemy->runAction(Animation::robot04Animation(self, start, f));
            break;
        case kEnemy05:
            enemy->runAction(Animation::robot05Animation(self, start, side, f));
            break;
        case kEnemy11:
            enemy->runAction(Animation::robot00Animation(self, start));
            break;
        case kEnemy34:
        case kEnemy35:
            // These four minions get no start point: dropMinions moves them to the boss's edges
            // after create has returned.
            enemy->runAction(Animation::robot34Animation());
            break;
        case kEnemy36:
        case kEnemy37:
            enemy->runAction(Animation::robot36Animation());
            break;
        case kEnemy72:
            enemy->runAction(Animation::robot72Animation(self, start));
            break;
        case kEnemy73:
            enemy->runAction(Animation::robot73Animation(self, start));
            break;
        case kEnemy75:
            enemy->runAction(Animation::robot75Animation(self, start));
            break;
        case kEnemy76:
            enemy->runAction(Animation::robot76Animation(self, start));
            break;
        case kEnemy77: {
            // The second texture is what angryBoss falls back on when the sprite-frame cache has
            // no angry frame.
            auto& textures = director->textureCache();
            enemy->setTextureType1(textures.addImage("robot_77.png"));
            enemy->setTextureType2(textures.addImage("robot_33.png"));
            enemy->runAction(Animation::robot77Animation(self));
            break;
        }
        case kEnemy78:
            enemy->runAction(Animation::robot78Animation(self, start));
            break;
        case kEnemy79:
            enemy->runAction(Animation::robot79Animation(self, start));
            break;
        default:
            // Bosses 1071 and 1074, the UFO and the minions of 1072 and 1074 are moved by the
            // battle's boss actions and spawn tick; the tutorial moves its own robots.
            break;
    }

    // Set after the pattern has been built, so code called by the switch above still sees the
    // defaults: no boss flag, 0 hit points and 0 score.
    enemy->setBossFlag(entry->boss);
    enemy->setHP(entry->hp);
    enemy->setScore(entry->score);
    return enemy;
}

void EnemySprite::dumpFields(engine::FieldWriter& out) const {
    out.field("type", static_cast<int>(type));
    out.field("hp", hp);
    out.field("score", score);
    out.field("bossFlag", bossFlag);
    out.field("existFlag", existFlag);
    out.field("bombed", bombed);
    out.field("name", name);
    // Kinds without alternative pictures write an empty string, so the set of fields is the same
    // for every enemy.
    out.field("textureType1", textureType1 != nullptr ? textureType1->name() : std::string());
    out.field("textureType2", textureType2 != nullptr ? textureType2->name() : std::string());
}
