#include "battle/GameScene.h"

// Stand-ins until the hearts are built: a battle always has a heart to spend.
void GameScene::loadGameLife() {}

bool GameScene::useLife() {
    return true;
}
