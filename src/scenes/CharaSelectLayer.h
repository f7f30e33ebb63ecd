#pragma once

#include <array>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/core/WeakRef.h"
#include "progression/HeartTimer.h"

namespace engine {
class FieldWriter;
class LabelBMFont;
class LabelTTF;
class Menu;
class Ref;
class Sprite;
}  // namespace engine

// Character select: the two heroines side by side and the hearts with their recovery timer.
// Touching a heroine spends a heart, counts her play, plays her short presentation and starts her
// battle; without a heart the refill dialog opens instead. The back button returns to the title.
//
// Pointer fields name children and do not own them; they read empty once the node is gone (the
// dialog closes, or the layer leaves the stage and drops its children).
class CharaSelectLayer : public engine::Layer {
public:
    // Null when the layer cannot be built.
    static engine::RefPtr<CharaSelectLayer> createWithParam(int chara, int gameMode);
    // A scene holding the layer as its only child (an empty scene if the layer failed).
    static engine::RefPtr<engine::Scene> sceneWithParam(int chara, int gameMode);
    static engine::RefPtr<engine::Scene> scene();

    virtual bool initWithParam(int chara, int gameMode);
    virtual void initView();
    virtual void buttonPlayer1Callback(engine::Ref* sender);
    virtual void buttonPlayer2Callback(engine::Ref* sender);
    virtual void buttonExitCallback(engine::Ref* sender);

    // The presentation's steps: the heroine's voice, then her battle.
    void skillCutInSE1();
    void skillCutInSE2();
    void skillStart1();
    void skillStart2();

    // The hearts (src/scenes/CharaSelectLayer.cpp; the shared rules in progression/GameLife, the
    // count, the labels and the heart timer in `hearts`).
    void loadGameLife();
    void saveGameLife();
    void recoveryTime(int elapsedSeconds);
    // Spends one heart; false (and the refill dialog opened) when none is left.
    bool useLife();
    // "Yes", "no" and the soul shop button of the refill dialog.
    void lifePurchase(engine::Ref* sender);
    void buttonCancelComfirmCallback(engine::Ref* sender);
    void soulPurchase(engine::Ref* sender);

    void onEnter() override;
    void onExit() override;
    const char* className() const override { return "CharaSelectLayer"; }
    void dumpFields(engine::FieldWriter& out) const override;
    engine::Node* fieldNode(const std::string& name) const override;

    // 0 = heroine 1 (ピコ), 1 = heroine 2 (ルル); set by the two buttons.
    int chara = 0;
    // Handed on unchanged to the battle.
    int gameMode = 0;
    // The hearts, their countdown, its labels and the heart timer ("lifeTimer").
    HeartTimer hearts{this, GameLife::kCharaSelect};
    bool soundOn = false;
    engine::Size winSize;
    engine::WeakRef<engine::Menu> charaMenu;
    engine::WeakRef<engine::Menu> backMenu;
    engine::WeakRef<engine::Menu> lifeDialogMenu;
    // The heart that flies to the chosen heroine (tag 0).
    engine::WeakRef<engine::Sprite> heartIcon;
    engine::WeakRef<engine::LabelTTF> soulCountLabel;

private:
    // Both heroine buttons: spend the heart, count the play, start the presentation.
    void chooseHeroine(int chosen);
    void enableMenus(bool enabled);
    void closeLifeDialog();
};
