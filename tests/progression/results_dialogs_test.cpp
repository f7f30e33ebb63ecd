/*
 * Plays battles in the headless engine up to a defeat, a retirement or a continue, and checks what
 * the player sees, what is stored and what reaches the host. A test usually starts a battle,
 * writes the score, combo or flags straight into the layer, then calls lose(), which saves and
 * opens the dialogs at once. The results are read back from the node tree by tag and picture name,
 * from SavedState, and from the records of the message box, the audio and the fake host. Random
 * draws are queued just before the defeat wherever the tip's text matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/HostServices.h"
#include "app/SavedState.h"
#include "battle/GameScene.h"
#include "enemies/EnemySprite.h"
#include "engine/assets/TextureCache.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Menu.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"

namespace {

// Stands in for the device's services and keeps what the battle sends: each method name in order,
// plus the ranking entries and the shared texts in lists of their own.
class Host : public HostServices {
public:
    // std::get throws when an argument has another type than expected, so a changed argument list
    // fails the test instead of recording nonsense.
    void call(const std::string& method, const std::vector<Arg>& args) override {
        calls.push_back(method);
        if (method == "sendRanking") {
            ranked.push_back(std::get<std::string>(args[0]) + "=" + std::to_string(std::get<int>(args[1])));
        } else if (method == "line" || method == "tweet") {
            shared.push_back(std::get<std::string>(args[0]));
        }
    }
    // The store link is the one setting with a value; any other name reads as an empty string.
    std::string setting(const std::string& name) const override {
        return name == "store_link" ? "https://example.test/zelvoria" : std::string();
    }
    std::vector<std::string> calls;
    std::vector<std::string> ranked;
    std::vector<std::string> shared;
};

// A battle on a 640 x 1280 device in the headless engine with the real pack, and no game server
// (the base URL is empty, so every request fails at once as without a network).
class ResultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform = std::make_unique<engine::HeadlessPlatform>(ZELVORIA_ASSET_DIR);
        engine::View::shared()->setFrameSize(640, 1280);
        engine::View::shared()->setDesignResolutionSize(640, 1280, engine::ResolutionPolicy::NoBorder);
        engine::Director::instance()->setContentScaleFactor(1);
        // The fixture owns the host and registers only its address, so TearDown has to take it
        // back before the fixture is destroyed.
        setHostServices(&host);
    }
    void TearDown() override {
        // Without a decoding backend only PNG sizes can be read: the battle's JPEG background
        // is the one picture this program cannot load. Everything else must be in the pack.
        std::vector<std::string> missing;
        // The list of missing files belongs to the platform, so it is read before the reset.
        // Gathering the names first lets one failure show them all.
        for (const std::string& name : platform->missing()) {
            if (!name.ends_with(".jpg")) {
                missing.push_back(name);
            }
        }
        EXPECT_EQ(missing, std::vector<std::string>{});
        setHostServices(nullptr);
        platform.reset();
    }

    // The tests count 60 frames to the second: 120 frames are 2.0 s.
    void frames(int n) { platform->loop().advanceFrames(n); }

    // A battle in play for `chara`, with the spawn tick stopped.
    GameScene* start(int chara = 0) {
        // The battle layer is the scene's first child, and 62 frames are enough for play to have
        // begun. Stopping the spawn tick afterwards keeps new enemies from changing the scores and
        // hits a test sets up.
        auto scene = GameScene::sceneWithParam(chara, 9);
        engine::Director::instance()->runWithScene(scene);
        frames(62);
        auto* layer = dynamic_cast<GameScene*>(scene->children().at(0));
        EXPECT_TRUE(layer != nullptr && layer->playing);
        layer->unschedule(&GameScene::showEnemyControl);
        return layer;
    }

    // The battle as the defeat leaves it, then the end-of-battle dialogs.
    static void lose(GameScene* layer) {
        // Goes straight to the end of the battle without the one-second wait that follows the last
        // treasure's loss, so the results frame and the quest dialog can be examined without
        // advancing a frame.
        layer->playing = false;
        layer->savingData();
        layer->gameOver(0);
    }

    static engine::Node* resultFrame(GameScene* layer) { return layer->resultFrame.get(); }

    // The text of the label inside the plate showing `plate` on the results frame.
    static std::string plateText(GameScene* layer, const std::string& plate) {
        // The plate is found by its picture, since the text is a label inside it and must be its
        // first child. The fallback string makes a missing plate readable in the failure message.
        for (engine::Node* child : resultFrame(layer)->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite != nullptr && sprite->frameName() == plate && !sprite->children().empty()) {
                return dynamic_cast<engine::LabelTTF*>(sprite->children()[0])->string();
            }
        }
        return "(no plate)";
    }
    // Looks at direct children only; a picture nested deeper is not found. The parent must not be
    // null.
    static bool hasPicture(engine::Node* parent, const std::string& name) {
        for (engine::Node* child : parent->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite != nullptr && sprite->frameName() == name) {
                return true;
            }
        }
        return false;
    }
    // The quest dialog's frame (the first frame under the layer of tag 16).
    static engine::Node* questFrame(GameScene* layer) {
        // Gives null while no quest dialog is open, so a test can assert on it before reading the
        // text.
        engine::Node* dialog = layer->getChildByTag(16);
        return dialog != nullptr && !dialog->children().empty() ? dialog->children()[0] : nullptr;
    }
    static std::string questText(GameScene* layer) {
        // Needs an open quest dialog. The first text label in the frame is taken as its message,
        // whatever pictures come before it.
        for (engine::Node* child : questFrame(layer)->children()) {
            if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
                return label->string();
            }
        }
        return "(no label)";
    }

    std::unique_ptr<engine::HeadlessPlatform> platform;
    Host host;
};

// Groups after the first keep their zeros: 20007009 is 20, 007 and 009. The cases also stand on
// both sides of each new comma, such as 999 and 1000.
TEST_F(ResultsTest, ScoresAreShownWithThousandsSeparators) {
    const struct {
        int score;
        const char* shown;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {10050, "10,050"},
        {123456, "123,456"},
        {999999, "999,999"},
        {1000000, "1,000,000"},
        {1234567, "1,234,567"},
        {20007009, "20,007,009"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameScene::formatScore(c.score), c.shown) << c.score;
    }
    GameScene* layer = start();
    layer->score = 1234567;
    layer->maxCombo = 42;
    // The score on the plate gets separators, so the direct write of 1234567 must come out
    // formatted.
    lose(layer);
    EXPECT_EQ(plateText(layer, "label_score.png"), "1,234,567");
    EXPECT_EQ(plateText(layer, "label_combo.png"), "42");
}

TEST_F(ResultsTest, OnlyABetterScoreIsANewRecord) {
    // The comparison is strict: 500 against a stored 500 is no record, 501 is. A first battle with
    // 0 points sets none either.
    const struct {
        int stored;
        int score;
        bool record;
        int kept;
    } cases[] = {{500, 500, false, 500}, {500, 501, true, 501}, {500, 499, false, 500}, {0, 0, false, 0}};
    for (const auto& c : cases) {
        SavedState::set(SavedState::highscore, c.stored);
        GameScene* layer = start();
        layer->score = c.score;
        lose(layer);
        EXPECT_EQ(hasPicture(resultFrame(layer), "label_newrecored.png"), c.record) << c.score;
        EXPECT_EQ(SavedState::get(SavedState::highscore), c.kept) << c.score;
    }
}

// The results, the continue offer and the quest dialog open a second after the last treasure is
// taken; every picture they show is loaded when it is taken, so their frame decodes none.
TEST_F(ResultsTest, TheLastTreasuresLossLoadsEveryPictureTheDefeatShows) {
    // Both rounds run because a new record shows one picture more. The stored 500 makes 10 an
    // ordinary result and 501 a record.
    for (const bool record : {false, true}) {
        SavedState::set(SavedState::highscore, 500);
        GameScene* layer = start();
        layer->score = record ? 501 : 10;
        layer->treasuresLost();
        // The count is taken right after the loss and compared after 70 frames, ten more than the
        // second the dialogs wait. A picture first loaded when the dialogs open would raise it.
        const std::size_t loaded = engine::Director::instance()->textureCache().count();
        frames(70);
        ASSERT_NE(resultFrame(layer), nullptr) << record;
        ASSERT_NE(questFrame(layer), nullptr) << record;
        EXPECT_EQ(hasPicture(resultFrame(layer), "label_newrecored.png"), record);
        EXPECT_EQ(engine::Director::instance()->textureCache().count(), loaded) << record;
    }
}

// The results frame, popped up, leaves the battle's score display whole or hides all of it, on the
// tall and the short window alike: never a digit or two sticking out beside the frame.
TEST_F(ResultsTest, TheResultsFrameHidesAllOfTheBattlesScoreOrNoneOfIt) {
    for (float height : {1280.0f, 960.0f}) {
        SCOPED_TRACE(height);
        engine::View::shared()->setFrameSize(640, height);
        engine::View::shared()->setDesignResolutionSize(640, height, engine::ResolutionPolicy::NoBorder);
        GameScene* layer = start();
        layer->score = 1234567;
        // The score was written directly into the layer, so the digit labels have to be brought up
        // to date before they are measured.
        layer->setScoreNumber();
        lose(layer);
        // The frame pops up, so its corners are measured only after a second, when it stands at
        // its final size.
        frames(60);
        engine::Node* frame = resultFrame(layer);
        ASSERT_NE(frame, nullptr);
        // World coordinates include the scale of the frame and of its parents, so the corners are
        // right on the short window too, where a frame may have been shrunk.
        const engine::Vec2 low = frame->convertToWorldSpace({0, 0});
        const engine::Vec2 high =
            frame->convertToWorldSpace({frame->contentSize().width, frame->contentSize().height});
        std::string hidden;  // one letter a digit: 'h' behind the frame, 's' shown whole
        for (engine::LabelBMFont* digit : layer->scoreDigitLabels) {
            if (digit == nullptr || digit->string().empty()) {
                continue;
            }
            // A bounding box is given in the parent's coordinates, hence the conversion through
            // the parent and not through the digit itself.
            const engine::Rect box = digit->boundingBox();
            const engine::Vec2 a = digit->parent()->convertToWorldSpace({box.origin.x, box.origin.y});
            const engine::Vec2 b = digit->parent()->convertToWorldSpace(
                {box.origin.x + box.size.width, box.origin.y + box.size.height});
            // A digit may touch the frame's edge and still count as inside or outside; only one
            // that the edge cuts through is neither.
            const bool inside = a.x >= low.x && b.x <= high.x && a.y >= low.y && b.y <= high.y;
            const bool outside = b.x <= low.x || a.x >= high.x || b.y <= low.y || a.y >= high.y;
            EXPECT_TRUE(inside || outside) << digit->string() << " from " << a.x << ", " << a.y << " to "
                                           << b.x << ", " << b.y << " on the edge of the frame";
            hidden += inside ? 'h' : 's';
        }
        // Whole digits are not enough, they must also agree: "hhhhhhh" and "sssssss" pass,
        // "sshhhhh" would leave two digits beside the frame.
        EXPECT_TRUE(hidden.find('h') == std::string::npos || hidden.find('s') == std::string::npos) << hidden;
    }
}

TEST_F(ResultsTest, WithoutNetworkTheResultsTellThePlayerAndRankNothing) {
    GameScene* layer = start();
    layer->score = 700;
    lose(layer);
    ASSERT_NE(resultFrame(layer), nullptr);
    // Exactly one box may appear, and the assertion also guards the index 0 used below.
    ASSERT_EQ(platform->messageBox().records().size(), 1u);
    EXPECT_EQ(platform->messageBox().records()[0].text,
              "ネットワークを有効にすると\nスコアを記録することができます。");
    EXPECT_EQ(platform->messageBox().records()[0].title, "ネットワーク未接続");
    // The failed request must keep the score from reaching the host's ranking, while the record on
    // the device does not depend on the network.
    EXPECT_TRUE(host.ranked.empty());
    // The record is still kept on the device, and the banner is up.
    EXPECT_EQ(SavedState::get(SavedState::highscore), 700);
    EXPECT_EQ(host.calls.back(), "viewAdmob");
}

TEST_F(ResultsTest, ShareTextsCarryScoreComboAndTheHostsStoreLink) {
    GameScene* layer = start();
    layer->score = 1500;
    layer->maxCombo = 12;
    lose(layer);
    layer->buttonLineCallback(nullptr);
    layer->buttonTwitterCallback(nullptr);
    // The texts arrive in the order of the two button calls: LINE first, then the tweet with its
    // hashtag. Here the score is plain, "1500", without the separator the results plate would
    // show.
    ASSERT_EQ(host.shared.size(), 2u);
    EXPECT_EQ(
        host.shared[0],
        "スマホアプリ『ゼルボリア』無料配信中！ スコア:1500点 最大コンボ数:12 https://example.test/zelvoria");
    EXPECT_EQ(host.shared[1],
              "スマホアプリ『ゼルボリア』無料配信中！ スコア:1500点 最大コンボ数:12 "
              "https://example.test/zelvoria ＃ゼルボリア");
}

// A key's name holds set, heroine and level, so quest_voice_04_00_03 is level 3 of set 4 for
// heroine 0. The scores 7776 and 7777 stand on either side of the threshold for set 4's last
// level. In the last case the chain stays at 0, and set 3 is the one set that remains locked.
TEST_F(ResultsTest, VoiceQuestsUnlockAtTheirThresholdsForTheBattlesHeroineOnly) {
    const struct {
        int chara;
        int score;
        int maxCombo;
        int maxChain;
        std::vector<std::string> unlocked;
    } cases[] = {
        {0,
         7777,
         0,
         0,
         {"quest_voice_04_00_01", "quest_voice_04_00_02", "quest_voice_04_00_03", "quest_voice_04_00_04"}},
        {0, 7776, 0, 0, {"quest_voice_04_00_01", "quest_voice_04_00_02", "quest_voice_04_00_03"}},
        {1, 0, 12, 0, {"quest_voice_01_01_01", "quest_voice_01_01_02"}},
        {1,
         0,
         0,
         9,
         {"quest_voice_03_01_01", "quest_voice_03_01_02", "quest_voice_03_01_03", "quest_voice_03_01_04"}},
        {0,
         40000,
         250,
         0,
         {"quest_voice_01_00_01", "quest_voice_01_00_02", "quest_voice_01_00_03", "quest_voice_01_00_04",
          "quest_voice_02_00_01", "quest_voice_02_00_02", "quest_voice_02_00_03", "quest_voice_02_00_04",
          "quest_voice_04_00_01", "quest_voice_04_00_02", "quest_voice_04_00_03", "quest_voice_04_00_04",
          "quest_voice_05_00_01", "quest_voice_05_00_02", "quest_voice_05_00_03", "quest_voice_05_00_04"}},
    };
    for (const auto& c : cases) {
        // A fresh store for each case.
        platform.reset();
        // The old platform is destroyed first; assigning over it would build the new engine while
        // the old one still existed, and tear the old one down afterwards.
        SetUp();
        GameScene* layer = start(c.chara);
        layer->score = c.score;
        layer->maxCombo = c.maxCombo;
        layer->maxChain = c.maxChain;
        lose(layer);
        std::vector<std::string> unlocked;
        // All 40 keys are read, both heroines' included, so an unlock for the wrong heroine shows
        // up as an extra name. The expected lists must follow this order: set, heroine, level.
        for (int set = 1; set <= 5; ++set) {
            for (int heroine = 0; heroine <= 1; ++heroine) {
                for (int level = 1; level <= 4; ++level) {
                    const SavedState::IntKey key = SavedState::questVoice(set, heroine, level);
                    // 1 marks a clip that is unlocked but not yet heard; 2, used in the tests
                    // below, marks one already heard.
                    if (SavedState::get(key) == 1) {
                        unlocked.push_back(key.name);
                    }
                }
            }
        }
        EXPECT_EQ(unlocked, c.unlocked) << c.chara << " " << c.score << " " << c.maxCombo;
        EXPECT_TRUE(hasPicture(questFrame(layer), "text_quest.png"));
        EXPECT_EQ(questText(layer), "達成したクエストがあります！\nギャラリーページで確認してね！");
    }
}

// A combo of 5 reaches the first level of set 1 again. Writing 1 over the stored 2 would turn a
// heard clip back into a new one and would bring up the quest message instead of a tip.
TEST_F(ResultsTest, AVoiceClipAlreadyHeardStaysHeardAndIsNoNewQuest) {
    SavedState::set(SavedState::questVoice(1, 0, 1), 2);
    GameScene* layer = start();
    layer->maxCombo = 5;
    platform->messageBox().clearRecords();
    // Queued after start(), so that no draw made while the battle opens can use up the value meant
    // for the tip.
    engine::Director::instance()->random().queue({3});
    lose(layer);
    EXPECT_EQ(SavedState::get(SavedState::questVoice(1, 0, 1)), 2);
    EXPECT_TRUE(hasPicture(questFrame(layer), "text_tips.png"));
    EXPECT_EQ(questText(layer), "コンボで敵を倒した方が\nスコアが増えるよ！");
}

TEST_F(ResultsTest, IllustrationsAndMusicUnlockFromTheBattlesEventsAndShowATip) {
    GameScene* layer = start();
    // beatFlagIndex turns an enemy's kind number into its place in beatFlags; the kind itself is
    // not an index.
    layer->beatFlags[GameScene::beatFlagIndex(1078)] = true;
    layer->beatFlags[GameScene::beatFlagIndex(1079)] = true;
    layer->beatFlags[GameScene::beatFlagIndex(1002)] = true;
    layer->usedSkill2 = true;
    layer->usedSweep = true;
    layer->usedEnergy = true;
    // An unlock of an earlier battle is never taken back.
    SavedState::set(SavedState::questIllust(9), true);
    engine::Director::instance()->random().queue({17});
    lose(layer);
    std::vector<int> illust;
    // Every illustration and, below, every piece of music is read, so one unlocked by mistake
    // fails the comparison as surely as one left out.
    for (int n = 1; n <= 17; ++n) {
        if (SavedState::get(SavedState::questIllust(n))) {
            illust.push_back(n);
        }
    }
    std::vector<int> music;
    for (int n = 1; n <= 7; ++n) {
        if (SavedState::get(SavedState::questBgm(n))) {
            music.push_back(n);
        }
    }
    // 9 was stored before the defeat and survives it; 2, 6 and 17 and the music 5 and 7 come from
    // this battle's flags. None of them counts as a quest for the dialog, which therefore shows a
    // tip.
    EXPECT_EQ(illust, (std::vector<int>{2, 6, 9, 17}));
    EXPECT_EQ(music, (std::vector<int>{5, 7}));
    EXPECT_TRUE(hasPicture(questFrame(layer), "text_tips.png"));
    // 17 mod 10: general tip 7.
    EXPECT_EQ(questText(layer), "ときどき出現するUFOを倒すと\nフィーバータイムになるよ！");
}

// The same draw of 9 gives two different tips, because 10001 chooses from the high-score tips and
// exactly 10000 still from the general ones.
TEST_F(ResultsTest, ScoresAboveTenThousandGetTheHighScoreTips) {
    const struct {
        int score;
        int draw;
        const char* tip;
    } cases[] = {
        {10001, 9, "ピコは特に醤油で煮た豚足を\n好んで食べるぞ！"},
        {10000, 9, "爆発ドリンクを飲むと\nスキルゲージが満タンになるよ！"},
    };
    for (const auto& c : cases) {
        // Every voice clip heard already: no quest message can take the tip's place.
        for (int set = 1; set <= 5; ++set) {
            for (int level = 1; level <= 4; ++level) {
                // The battle is played with heroine 0, so marking her clips as heard is enough.
                SavedState::set(SavedState::questVoice(set, 0, level), 2);
            }
        }
        GameScene* layer = start();
        layer->score = c.score;
        engine::Director::instance()->random().queue({c.draw});
        lose(layer);
        EXPECT_EQ(questText(layer), c.tip) << c.score;
    }
}

// The first continue costs 1 and leaves 2 of 3 souls, the second costs 2 and leaves 0, and the
// third would cost 3 and is refused. A refusal leaves the price at 3.
TEST_F(ResultsTest, ContinuingCostsOneMoreSoulEachTimeAndIsPaidAtOnce) {
    SavedState::set(SavedState::soulKey, 3);
    GameScene* layer = start();
    const struct {
        int soulsAfter;
        int nextCost;
        bool paid;
    } steps[] = {{2, 2, true}, {0, 3, true}, {0, 3, false}};
    for (const auto& step : steps) {
        // A defeat normally comes with no treasure left; the payment must bring all five back.
        layer->treasureCount = 0;
        lose(layer);
        ASSERT_TRUE(layer->continueMenu);
        layer->buttonContinue(nullptr);
        EXPECT_EQ(layer->continueCost, step.nextCost);
        if (!step.paid) {
            // The notice comes and the offer stays.
            EXPECT_FALSE(layer->playing);
            EXPECT_NE(layer->getChildByTag(17), nullptr);
            break;
        }
        EXPECT_EQ(layer->soulCount, step.soulsAfter);
        EXPECT_TRUE(layer->soulsChanged);
        // Paid in the store at once, not when the battle closes again.
        EXPECT_EQ(SavedState::get(SavedState::soulKey), step.soulsAfter);
        EXPECT_EQ(layer->treasureCount, 5);
        EXPECT_EQ(layer->getChildByTag(18), nullptr);
        // Play resumes 3.0 s after the countdown, which begins 2.0 s after the payment.
        frames(120 + 179);
        EXPECT_TRUE(layer->restartPending);
        frames(1);
        EXPECT_FALSE(layer->restartPending);
        EXPECT_TRUE(layer->pauseMenu->isVisible());
        EXPECT_EQ(layer->getChildByTag(17), nullptr);
        EXPECT_EQ(layer->getChildByTag(16), nullptr);
        // The restart sets the spawn tick going again, so it is stopped once more before the next
        // defeat is staged.
        layer->unschedule(&GameScene::showEnemyControl);
        // The next defeat leaves them as they were paid.
        layer->savingData();
        EXPECT_EQ(SavedState::get(SavedState::soulKey), step.soulsAfter);
    }
}

// The score of 8000 and the combo of 60 would earn voice quests and a record in a defeat, as the
// tests above show. Leaving through the pause dialog must keep only the item counts, clear gameKey
// and send no ranking.
TEST_F(ResultsTest, RetiringSavesTheItemsAndUnlocksNothing) {
    GameScene* layer = start();
    SavedState::set(SavedState::gameKey, true);
    layer->goldCount = 2;
    layer->remoteCount = 1;
    layer->score = 8000;
    layer->maxCombo = 60;
    layer->usedGold = true;
    layer->beatFlags[0] = true;
    layer->buttonPauseCallback(nullptr);
    EXPECT_FALSE(layer->playing);
    layer->buttonRetiredCallback(nullptr);
    layer->buttonExitCallback(nullptr);
    EXPECT_EQ(SavedState::get(SavedState::bombGoldKey), 2);
    EXPECT_EQ(SavedState::get(SavedState::bombRemoteKey), 1);
    EXPECT_FALSE(SavedState::get(SavedState::gameKey));
    EXPECT_FALSE(SavedState::get(SavedState::questIllust(5)));
    EXPECT_FALSE(SavedState::get(SavedState::questBgm(3)));
    EXPECT_EQ(SavedState::get(SavedState::questVoice(4, 0, 1)), 0);
    EXPECT_EQ(SavedState::get(SavedState::highscore), 0);
    EXPECT_TRUE(host.ranked.empty());
    frames(2);
    frames(70);
    // className returns a C string, so the text is compared and not the pointer.
    EXPECT_STREQ(engine::Director::instance()->runningScene()->children().at(0)->className(), "Title");
}

}  // namespace

namespace {

// The skill button's callback is called directly, as if a tap had come through during the pause.
// It must do nothing then, yet leave the button usable, so that the same call opens the cut-in
// after the resume.
TEST_F(ResultsTest, APausedBattleIgnoresTheSkillButtonAndKeepsItForLater) {
    GameScene* layer = start();
    layer->skillButton();
    auto* skillMenu = dynamic_cast<engine::Menu*>(layer->getChildByTag(35));
    ASSERT_NE(skillMenu, nullptr);
    EXPECT_TRUE(skillMenu->isVisible());
    layer->buttonPauseCallback(nullptr);
    layer->skillButtonCallBack(nullptr);
    // No cut-in, and the pause dialog is the only thing that changed.
    EXPECT_EQ(layer->getChildByTag(27), nullptr);
    EXPECT_FALSE(layer->pauseMenu->isVisible());
    EXPECT_TRUE(skillMenu->isVisible() && skillMenu->isEnabled());
    layer->buttonResumeCallback(nullptr);
    EXPECT_TRUE(layer->playing);
    layer->skillButtonCallBack(nullptr);
    // The node tagged 27 is the cut-in. Its presence, with the button hidden, shows that the skill
    // was spent this time and not during the pause.
    EXPECT_NE(layer->getChildByTag(27), nullptr);
    EXPECT_FALSE(skillMenu->isVisible());
}

}  // namespace

namespace {

TEST_F(ResultsTest, ARestartGivesBossesTheirActionsBackAndClearsKind1033) {
    GameScene* layer = start();
    const auto place = [layer](kEnemy kind, float x) {
        auto enemy = EnemySprite::create(kind, 0);
        // Without its actions the enemy stays where it is put, so the hits counted below do not
        // depend on its movement. The kind also serves as the tag.
        enemy->stopAllActions();
        enemy->setPosition(x, 900);
        layer->enemyLayer->addChild(enemy.get(), 4, kind);
        // The enemy layer holds the node from here on, so the plain pointer stays valid after the
        // local reference goes, for as long as the enemy remains a child.
        return enemy.get();
    };
    EnemySprite* boss = place(kEnemy72, 200);
    place(kEnemy33, 400);
    layer->enemySkillAction(boss);
    SavedState::set(SavedState::soulKey, 1);
    lose(layer);
    // The defeat has to stop the boss's scheduled action, or it would go on acting behind the
    // dialogs.
    EXPECT_FALSE(layer->isScheduled(&GameScene::kEnemy72Action));
    layer->buttonContinue(nullptr);
    // Payment and countdown take 300 frames. At 299 neither the boss nor the spawn tick may be
    // running; the next frame starts both.
    frames(299);
    EXPECT_FALSE(layer->isScheduled(&GameScene::kEnemy72Action));
    EXPECT_FALSE(layer->isScheduled(&GameScene::showEnemyControl));
    frames(1);
    // The payment's hit took 1 of the boss's 25 hit points and the sweep 10 more; 1033 is gone and
    // the boss acts again.
    ASSERT_EQ(layer->enemyLayer->childCount(), 1u);
    EXPECT_EQ(layer->enemyLayer->children()[0], boss);
    // 25 - 1 - 10 = 14.
    EXPECT_EQ(boss->getHP(), 14);
    EXPECT_TRUE(layer->isScheduled(&GameScene::kEnemy72Action));
    EXPECT_TRUE(layer->isScheduled(&GameScene::showEnemyControl));
    EXPECT_FALSE(boss->isSchedulerPaused());
    // The treasures, tagged 100 to 104, are all on show again once play resumes.
    for (int tag = 100; tag < 105; ++tag) {
        EXPECT_TRUE(layer->getChildByTag(tag)->isVisible());
    }
}

}  // namespace

namespace {

// Every channel of a text colour that stands out on the dialogs' dark frame interior.
bool isLight(engine::Color3B c) {
    // The weakest channel decides: 200, 200, 200 is light, while a full yellow of 255, 255, 0 is
    // not.
    return c.r >= 200 && c.g >= 200 && c.b >= 200;
}

TEST_F(ResultsTest, TheQuestTextAndTheSoulNoticeAreReadableOnTheirDarkFrames) {
    GameScene* layer = start();
    lose(layer);
    engine::LabelTTF* tip = nullptr;
    for (engine::Node* child : questFrame(layer)->children()) {
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) {
            tip = label;
        }
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(isLight(tip->color()));

    // No souls: "yes" brings the notice, a frame of the same kind with its text at the centre.
    layer->buttonContinue(nullptr);
    // The notice has no tag to look for here, so it is recognised by its frame's picture among the
    // layer's direct children, with the text as the frame's first child.
    engine::LabelTTF* notice = nullptr;
    for (engine::Node* child : layer->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite != nullptr && sprite->frameName() == "daialog_frame_04.png" &&
            !sprite->children().empty()) {
            notice = dynamic_cast<engine::LabelTTF*>(sprite->children()[0]);
        }
    }
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->string(), "少女魂が不足しています。\n少女魂を購入して下さい。");
    EXPECT_TRUE(isLight(notice->color()));
}

TEST_F(ResultsTest, ADefeatInFeverTimeEndsTheFeverAndKeepsTheResultsQuiet) {
    GameScene* layer = start();
    layer->startFever();
    frames(60);
    ASSERT_TRUE(layer->fever);
    auto& audio = platform->audio();
    // Dropping the sounds of the battle and the fever's start leaves only what the defeat itself
    // plays.
    audio.clearRecords();
    lose(layer);
    EXPECT_FALSE(layer->fever);
    EXPECT_FALSE(layer->isScheduled(&GameScene::createFever));
    // The fever's music (an effect) stops before the game-over voice starts.
    std::vector<std::string> effects;
    for (const auto& record : audio.records()) {
        if (record.op == "stopAllEffects" || record.op == "playEffect") {
            effects.push_back(record.op + " " + record.file);
        }
    }
    ASSERT_GE(effects.size(), 2u);
    // The order matters: stopping all effects after the voice had started would cut the voice off
    // as well. A stop names no file, hence the trailing space in the expected string.
    EXPECT_EQ(effects[0], "stopAllEffects ");
    EXPECT_EQ(effects[1], "playEffect voice_gameover_01.mp3");
    // Cleared once more, because the stop during the defeat was wanted and any later one is not.
    audio.clearRecords();
    // Well past the fever's last wave: the battle music stays off, the game-over voice uncut.
    frames(8 * 60);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    for (const auto& record : audio.records()) {
        EXPECT_NE(record.op, "playBackgroundMusic") << record.file;
        EXPECT_NE(record.op, "stopAllEffects");
    }
}

}  // namespace
