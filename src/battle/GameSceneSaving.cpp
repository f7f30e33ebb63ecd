#include "app/SavedState.h"
#include "battle/GameScene.h"

// Closing a battle writes back what it changed: the item counts, the end of the spent heart and,
// when a continue was paid, the souls. The results file of the progression takes this over once
// the end-of-battle dialogs exist.
void GameScene::savingData() {
    SavedState::set(SavedState::bombGoldKey, goldCount);
    SavedState::set(SavedState::bombBigKey, bigCount);
    SavedState::set(SavedState::bombSweepKey, sweepCount);
    SavedState::set(SavedState::bombRemoteKey, remoteCount);
    SavedState::set(SavedState::bombEnergyKey, energyCount);
    SavedState::set(SavedState::gameKey, false);
    if (soulsChanged) {
        SavedState::set(SavedState::soulKey, soulCount);
    }
    SavedState::flush();
}

// The pause dialog and the results' shop menu belong to the progression; until they are built
// their buttons do nothing.
void GameScene::buttonPauseCallback(engine::Ref* /*sender*/) {}
void GameScene::buttonItemshopCloseCallback(engine::Ref* /*sender*/) {}
void GameScene::buttonPurchaseSoulCallback(engine::Ref* /*sender*/) {}
void GameScene::buttonPurchaseBombCallback(engine::Ref* /*sender*/) {}
