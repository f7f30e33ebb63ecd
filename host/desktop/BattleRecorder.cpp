#include "BattleRecorder.h"

#include <cstring>
#include <vector>

#include "FrameClock.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/core/WallClock.h"
#include "engine/store/SettingsStore.h"

namespace {

// The saved keys a battle starts from: the item counts and souls it loads, and the sound.
const char* const kStartKeys[] = {"bombGoldKey",   "bombBigKey", "bombSweepKey", "bombRemoteKey",
                                  "bombEnergyKey", "soulKey",    "soundKey"};

// The two fields of the battle layer a recording's `scene battle` line needs.
class BattleFields : public engine::FieldWriter {
public:
    void field(const char* name, int value) override {
        if (std::strcmp(name, "chara") == 0) {
            chara = value;
        } else if (std::strcmp(name, "gameMode") == 0) {
            mode = value;
        }
    }
    void field(const char*, bool) override {}
    void field(const char*, float) override {}
    void field(const char*, double) override {}
    void field(const char*, const std::string&) override {}

    int chara = 0;
    int mode = 0;
};

engine::Node* battleOf(engine::Scene* scene) {
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene) || scene->children().empty()) {
        return nullptr;
    }
    engine::Node* layer = scene->children().front();
    return std::strcmp(layer->className(), "GameScene") == 0 ? layer : nullptr;
}

// The battle layer of the scene that runs in the next frame, once a transition into it is over;
// null otherwise. A transition that has ended hands its scene over at the start of the next frame,
// where the battle hears that it has arrived: that frame is the first of its recording, as the
// first frame after a `scene battle` is in the runner.
engine::Node* runningBattle() {
    engine::Director* director = engine::Director::instance();
    if (engine::Scene* next = director->nextScene()) {
        return battleOf(next);
    }
    return battleOf(director->runningScene());
}

}  // namespace

BattleRecorder::BattleRecorder(int frameWide, int frameHigh)
    : recorder_(SessionRecorder::createInMemory(kMaxBytes)), frameWide_(frameWide), frameHigh_(frameHigh) {}

void BattleRecorder::poll(FrameClock* clock, const engine::WallClock& wall, SessionRecorder* session) {
    engine::Node* battle = runningBattle();
    if (battle == battle_.get()) {
        return;
    }
    battle_ = battle;
    recorder_->clear();
    if (!battle) {
        return;  // the battle was left: nothing is recorded until the next one
    }
    BattleFields fields;
    battle->dumpFields(fields);
    chara_ = fields.chara;
    // The device clock starts the battle's recording at a whole second of its own, as the
    // runner's `clock` does; it is the wall clock again, however far the frames had drifted.
    const int64_t epoch = wall.now();
    if (session) {
        session->command("clock " + std::to_string(epoch));
    }
    clock->set(epoch);
    std::vector<engine::SettingsStore::Entry> start;
    for (const engine::SettingsStore::Entry& entry : engine::Director::instance()->store().entries()) {
        for (const char* key : kStartKeys) {
            if (entry.key == key) {
                start.push_back(entry);
            }
        }
    }
    recorder_->begin(frameWide_, frameHigh_, epoch, start,
                     {"battle", std::to_string(fields.chara), std::to_string(fields.mode)});
}

std::string BattleRecorder::replayToThisFrame() const {
    if (!recorder_->recording() || recorder_->overflowed()) {
        return {};
    }
    return recorder_->text(1);
}
