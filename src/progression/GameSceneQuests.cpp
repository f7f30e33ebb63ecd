/*
 * Turns the finished battle's flags and counters into gallery unlocks, then shows a quest notice
 * or a tip. daialogQuest runs writeQuests first, and its answer picks the title picture, the text
 * and the label's height. Unlocks are written to SavedState and never taken back here, so a later
 * battle only adds to them.
 */
#include <array>

#include "app/Dialog.h"
#include "app/SavedState.h"
#include "app/TextSize.h"
#include "battle/GameScene.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Layer.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "progression/DialogFit.h"

namespace {

constexpr int kTagQuestLayer = 16;
constexpr int kZQuestLayer = 16;

// A score above this earns the tips about the heroines and the harder tricks.
constexpr int kHighScoreTips = 10000;

// Thresholds of the voice sets 01..05, levels 1..4: sets 01 and 02 measure the best combo, set 03
// the best blast chain, sets 04 and 05 the score.
constexpr std::array<std::array<int, 4>, 5> kVoiceThresholds{{
    {5, 10, 30, 50},
    {100, 150, 200, 250},
    {3, 5, 7, 9},
    {1000, 3000, 5000, 7777},
    {10000, 20000, 30000, 40000},
}};

constexpr const char* kQuestMessage = "達成したクエストがあります！\nギャラリーページで確認してね！";

constexpr std::array<const char*, 8> kHighScoreTipTexts{
    "ピコは三度の飯より\n豚足が好きだ！",
    "ピコは特に醤油で煮た豚足を\n好んで食べるぞ！",
    "ルルは薄皮の\nたいやきが好みだぞ！",
    "ルルはクリームやチーズの\n変わり種たいやきも認めている！",
    "固いボスには貫通爆弾や\n大爆弾が有効だよ！",
    "「ダイレクト弾」で敵を倒すと\nコンボがとぎれないよ！",
    "爆発ドリンクを飲むと\nスキルゲージが満タンになるよ！",
    "コンボで敵を倒した方が\nスコアが増えるよ！",
};

constexpr std::array<const char*, 10> kGeneralTipTexts{
    "画面下のアイテム爆弾を使うと\nゲームを優位に進められるよ！",
    "色々な条件を達成して\nギャラリーを解放しよう！",
    "敵に爆弾を連続して命中させると\nコンボになるよ！",
    "コンボで敵を倒した方が\nスコアが増えるよ！",
    "爆風で５コンボすると\nアイテム爆弾がもらえるよ！",
    "固いボスには貫通爆弾や\n大爆弾が有効だよ！",
    "「ダイレクト弾」で敵を倒すと\nコンボがとぎれないよ！",
    "ときどき出現するUFOを倒すと\nフィーバータイムになるよ！",
    "ザコ一掃爆弾は\nボスには効かないよ。",
    "爆発ドリンクを飲むと\nスキルゲージが満タンになるよ！",
};

}  // namespace

// Returns true only when a voice level is newly unlocked; illustrations and music tracks are
// stored without affecting the answer.
bool GameScene::writeQuests() {
    // Illustrations 05..17: the five soldiers and the first eight bosses; boss 1079 unlocks nothing.
    for (int i = 0; i < 13; ++i) {
        if (beatFlags[i]) {
            SavedState::set(SavedState::questIllust(5 + i), true);
        }
    }
    // Illustrations 3 and 4 are absent here because buttonRetry unlocks them by play count.
    if (usedSkill1) {
        SavedState::set(SavedState::questIllust(1), true);
    }
    if (usedSkill2) {
        SavedState::set(SavedState::questIllust(2), true);
    }
    // The order fixes the track: gold unlocks 3, big 4, sweep 5, remote 6 and energy 7. Tracks 1
    // and 2 come from buttonRetry.
    const std::array<bool, 5> items{usedGold, usedBig, usedSweep, usedRemote, usedEnergy};
    for (int i = 0; i < 5; ++i) {
        if (items[i]) {
            SavedState::set(SavedState::questBgm(3 + i), true);
        }
    }

    // One measure per row of kVoiceThresholds, in the same order. A best combo of 160 reaches all
    // four levels of set 01 but only the first two of set 02 (100 and 150).
    const std::array<int, 5> measures{maxCombo, maxCombo, maxChain, score, score};
    bool achieved = false;
    for (int set = 1; set <= 5; ++set) {
        for (int level = 1; level <= 4; ++level) {
            const SavedState::IntKey key = SavedState::questVoice(set, chara, level);
            // 1 (new) and 2 (heard) stay as the voice gallery left them.
            if (SavedState::get(key) == 0 && measures[set - 1] >= kVoiceThresholds[set - 1][level - 1]) {
                SavedState::set(key, 1);
                achieved = true;
            }
        }
    }
    SavedState::flush();
    return achieved;
}

void GameScene::daialogQuest() {
    // Stored before anything is drawn, so a missing frame picture costs the dialog but not the
    // unlocks.
    const bool achieved = writeQuests();

    auto layer = engine::Layer::create();
    addChild(layer.get(), kZQuestLayer, kTagQuestLayer);
    engine::RefPtr<engine::Sprite> frame = Dialog::createPopUpFrame("daialog_frame_04.png");
    if (!frame) {
        return;
    }
    DialogFit::addFrame(layer.get(), frame.get(), {0.5f * winSize.width, 0.35f * winSize.height},
                        DialogFit::offerScale(winSize.height));

    const char* text = kQuestMessage;
    if (!achieved) {
        // The remainder by the table's own size keeps the index inside it when tips are added or
        // removed: a draw of 13 picks index 5 of the eight high-score tips or index 3 of the ten
        // general ones. A score of exactly 10000 still gets a general tip.
        const int draw = engine::Director::instance()->random().next();
        text = score > kHighScoreTips ? kHighScoreTipTexts[draw % kHighScoreTipTexts.size()]
                                      : kGeneralTipTexts[draw % kGeneralTipTexts.size()];
    }
    if (auto title = Dialog::createPicture(achieved ? "text_quest.png" : "text_tips.png")) {
        Dialog::addAt(frame.get(), title.get(), 0.5f, 0.7f);
    }
    auto label = engine::LabelTTF::create(text, "HiraKakuProN-W6", TextSize::forBase(48));
    Dialog::addAt(frame.get(), label.get(), 0.5f, achieved ? 0.35f : 0.3f);
}
