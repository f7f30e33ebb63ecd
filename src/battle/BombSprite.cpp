/*
 * Builds bomb sprites from the picture of their kind, sets their starting state and writes that
 * state out by field name. The kind's frame is looked up by name, so the bomb atlas has to be in
 * the sprite-frame cache before create is called.
 */
#include "battle/BombSprite.h"

#include "engine/core/FieldWriter.h"

const char* BombSprite::frameName(int type) {
    switch (type) {
        case kBomb01:
            return "bomb_gold.png";
        case kBomb02:
            return "bomb_big.png";
        case kBomb03:
            return "bomb_sweep.png";
        case kBomb04:
            return "bomb_remote.png";
        case kBomb06:
            return "bomb_energy.png";
        case kBomb09:
            return "bomb_normal2.png";
        default:
            return "bomb_normal.png";
    }
}

engine::RefPtr<BombSprite> BombSprite::create(int type) {
    auto bomb = engine::RefPtr<BombSprite>::adopt(new BombSprite());
    if (!bomb->initWithSpriteFrameName(frameName(type))) {
        return {};
    }
    // An unknown kind keeps its own number here, although frameName gave it the normal bomb's
    // picture.
    bomb->setType(type);
    bomb->setIsMoving(false);
    bomb->setIsSkill(false);
    bomb->setBombDx(0);
    bomb->setBombDy(0);
    bomb->setExistFlag(true);
    return bomb;
}

void BombSprite::dumpFields(engine::FieldWriter& out) const {
    out.field("type", type);
    out.field("isMoving", isMoving);
    out.field("isSkill", isSkill);
    out.field("bombDx", bombDx);
    out.field("bombDy", bombDy);
    out.field("existFlag", existFlag);
}
