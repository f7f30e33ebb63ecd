#include "battle/GameScene.h"

// Fever time (stars, fever bombs, the fever music) is completed with the fever rule; until then a
// destroyed UFO starts nothing.
void GameScene::startFever() {}
