#include "battle/GameScene.h"

// Stand-in until the continue offer is built.
void GameScene::buttonSoulPurchase(engine::Ref* /*sender*/) {}
