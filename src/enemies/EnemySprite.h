#pragma once

#include <string>

#include "enemies/kEnemy.h"
#include "engine/assets/Texture.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Sprite.h"

namespace engine {
class FieldWriter;
}  // namespace engine

// One enemy of the battle or the tutorial: a sprite carrying its kind, hit points, score value and
// flags. `create` gives it its picture, start position and values from the catalogue of kinds and
// starts its movement pattern.
class EnemySprite : public engine::Sprite {
public:
    // A new enemy of `type`. `speedLevel` (spawns since the battle's start or last continue) only
    // shortens the patterns of kinds 1001..1005; everyone else passes 0. The caller adds the enemy
    // to a node, which owns it from then on. Null when the kind is not in the catalogue or its
    // picture is missing from the sprite-frame cache (the engine reports the missing frame).
    static engine::RefPtr<EnemySprite> create(kEnemy type, int speedLevel);

    // The factor that scales the pattern durations of kinds 1001..1005: 1 at level 0, falling by
    // 0.0003 per level, held at 0.55 from level 1500 on.
    static float speedFactor(int speedLevel);

    virtual int getHP() const { return hp; }
    virtual void setHP(int value) { hp = value; }
    virtual int getScore() const { return score; }
    virtual void setScore(int value) { score = value; }
    // True for multi-hit enemies: direct hits take hit points, blasts and sweeps do nothing.
    virtual bool getBossFlag() const { return bossFlag; }
    virtual void setBossFlag(bool value) { bossFlag = value; }
    // True while the enemy can be hit and can steal; cleared when it is destroyed.
    virtual bool getExistFlag() const { return existFlag; }
    virtual void setExistFlag(bool value) { existFlag = value; }
    virtual kEnemy getType() const { return type; }
    virtual void setType(kEnemy value) { type = value; }
    // kBomb value of the bomb or blast that hit it last.
    virtual int getBombed() const { return bombed; }
    virtual void setBombed(int value) { bombed = value; }
    // Sprite-frame name of its picture; the theft effect builds its fleeing copy from it.
    virtual const std::string& getName() const { return name; }
    virtual void setName(const std::string& value) { name = value; }
    // Alternative pictures (only kind 1077 has them): its own and its angry one. The enemy keeps
    // a reference on each, so they outlive a purge of the texture cache.
    virtual engine::Texture* getTextureType1() const { return textureType1.get(); }
    virtual void setTextureType1(engine::Texture* value) {
        textureType1 = engine::RefPtr<engine::Texture>(value);
    }
    virtual engine::Texture* getTextureType2() const { return textureType2.get(); }
    virtual void setTextureType2(engine::Texture* value) {
        textureType2 = engine::RefPtr<engine::Texture>(value);
    }

    const char* className() const override { return "EnemySprite"; }
    void dumpFields(engine::FieldWriter& out) const override;

private:
    int hp = 0;
    int score = 0;
    bool bossFlag = false;
    bool existFlag = false;
    kEnemy type = kEnemy00;
    int bombed = 0;
    std::string name;
    engine::RefPtr<engine::Texture> textureType1;
    engine::RefPtr<engine::Texture> textureType2;
};
