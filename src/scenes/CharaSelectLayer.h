#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

// Character select: the player picks a heroine, spends a heart and starts her battle.
// (Stand-in until the screen is built: it goes straight into heroine 1's battle.)
class CharaSelectLayer : public engine::Layer {
public:
    static engine::RefPtr<CharaSelectLayer> createWithParam(int chara, int gameMode);
    static engine::RefPtr<engine::Scene> sceneWithParam(int chara, int gameMode);
    static engine::RefPtr<engine::Scene> scene();
    virtual bool initWithParam(int chara, int gameMode);
    void onEnterTransitionDidFinish() override;
    const char* className() const override { return "CharaSelectLayer"; }

    int gameMode = 0;
};
