#pragma once

#include "battle/kBomb.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Sprite.h"

// One bomb: in the heroine's hand, in flight, or placed on the field by heroine 2's skill.
// Its picture is the "bomb2.plist" frame of its kind; the flight itself is moved by the battle.
class BombSprite : public engine::Sprite {
public:
    // A bomb of the given kind, not moving, able to hit. The caller adds it to a layer, which then
    // owns it; null when the kind's frame is missing from the sprite-frame cache.
    static engine::RefPtr<BombSprite> create(int type);

    virtual int getType() const { return type; }
    virtual void setType(int value) { type = value; }
    virtual bool getIsMoving() const { return isMoving; }
    virtual void setIsMoving(bool value) { isMoving = value; }
    virtual bool getIsSkill() const { return isSkill; }
    virtual void setIsSkill(bool value) { isSkill = value; }
    virtual float getBombDx() const { return bombDx; }
    virtual void setBombDx(float value) { bombDx = value; }
    virtual float getBombDy() const { return bombDy; }
    virtual void setBombDy(float value) { bombDy = value; }
    virtual bool getExistFlag() const { return existFlag; }
    virtual void setExistFlag(bool value) { existFlag = value; }

    const char* className() const override { return "BombSprite"; }
    void dumpFields(engine::FieldWriter& out) const override;

    // The atlas frame a kind is drawn with; unknown kinds look like the normal bomb.
    static const char* frameName(int type);

private:
    int type = kBomb00;
    bool isMoving = false;
    bool isSkill = false;
    // Unit flight direction; (0, 0) until thrown.
    float bombDx = 0;
    float bombDy = 0;
    bool existFlag = true;
};
