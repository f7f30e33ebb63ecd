#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/SavedState.h"
#include "battle/GameScene.h"
#include "engine/backend/headless/HeadlessPlatform.h"
#include "engine/core/Director.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Menu.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/View.h"

namespace {

// The battle's copy of the hearts, on a results frame of its own: the game server is not asked
// here (no base URL), so every load and save runs on the device clock.
class BattleLifeTest : public testing::Test {
protected:
    void SetUp() override {
        platform = std::make_unique<engine::HeadlessPlatform>(ZELVORIA_ASSET_DIR);
        engine::View::shared()->setFrameSize(640, 1280);
        engine::View::shared()->setDesignResolutionSize(640, 1280, engine::ResolutionPolicy::NoBorder);
        engine::Director::instance()->setContentScaleFactor(1);
    }
    void TearDown() override {
        // The headless texture cache reads sizes from PNG headers only, so the battle's JPEG
        // background goes missing here; the hearts' and the dialogs' pictures must not.
        for (const std::string& name : platform->missing()) {
            EXPECT_TRUE(name.ends_with(".jpg")) << name;
        }
        platform.reset();
    }

    long long now() const { return platform->clock().now(); }
    void frames(int n) { platform->loop().advanceFrames(n); }

    // A battle whose play never starts, with the results frame and menu the hearts go with, and
    // the saved hearts as given, last saved `sinceSave` seconds ago.
    GameScene* results(int lifeCount, int leftTime, long long sinceSave) {
        SavedState::set(SavedState::lifeCount, lifeCount);
        SavedState::set(SavedState::leftTime, leftTime);
        SavedState::set(SavedState::localTime, static_cast<int>(now() - sinceSave));
        auto scene = GameScene::sceneWithParam(0, 9);
        engine::Director::instance()->runWithScene(scene);
        frames(1);
        auto* layer = dynamic_cast<GameScene*>(scene->children().at(0));
        layer->unschedule(&GameScene::startGame);
        auto frame = engine::Sprite::create("daialog_frame_02.png");
        layer->addChild(frame.get(), 12);
        layer->resultFrame = frame.get();
        auto menu = engine::Menu::create();
        frame->addChild(menu.get());
        layer->resultMenu = menu.get();
        layer->loadGameLife();
        return layer;
    }

    static std::string timerText(const GameScene* layer) {
        std::string text;
        for (const auto& digit : layer->hearts.timerDigitLabels) {
            text += digit->string();
        }
        return text;
    }

    std::unique_ptr<engine::HeadlessPlatform> platform;
};

TEST_F(BattleLifeTest, LoadBuildsTheDisplayOnTheResultsFrameAndCredits) {
    struct Case {
        int lifeCount, leftTime;
        long long sinceSave;
        int expectLife, expectLeft;
        bool full;
    };
    const Case cases[] = {
        {4, 600, 1000, 5, 0, true},     {3, 300, 200, 3, 100, false},
        {2, 500, 1000, 3, 400, false},  // the count shows the credited heart at once
        {2, 500, -3600, 2, 500, false}, {0, 900, 7200, 5, 0, true},
    };
    for (const Case& c : cases) {
        GameScene* layer = results(c.lifeCount, c.leftTime, c.sinceSave);
        SCOPED_TRACE(std::to_string(c.lifeCount) + " hearts, " + std::to_string(c.sinceSave) + " s");
        EXPECT_EQ(layer->hearts.lifeCount, c.expectLife);
        EXPECT_EQ(layer->hearts.leftTime, c.expectLeft);
        EXPECT_EQ(layer->hearts.heartCountLabel->string(), std::to_string(c.expectLife) + "/5");
        EXPECT_EQ(layer->hearts.heartCountLabel->parent(), layer->resultFrame.get());
        EXPECT_EQ(layer->hearts.heartCountLabel->zOrder(), 13);
        // (0.65, 0.935) of the 600 x 840 frame.
        EXPECT_FLOAT_EQ(layer->hearts.heartCountLabel->positionX(), 390);
        EXPECT_FLOAT_EQ(layer->hearts.heartCountLabel->positionY(), 785.4f);
        EXPECT_EQ(layer->hearts.fullLabel->isVisible(), c.full);
        EXPECT_EQ(layer->hearts.timerColonLabel->isVisible(), !c.full);
        EXPECT_EQ(layer->hearts.running(), !c.full);
        EXPECT_EQ(timerText(layer), "");  // the digits get their text at the first tick
    }
}

TEST_F(BattleLifeTest, TickCountsDownReturnsHeartsAndSavesEverySecond) {
    GameScene* layer = results(3, 100, 200);
    EXPECT_EQ(layer->hearts.leftTime, 0);
    frames(60);
    EXPECT_EQ(layer->hearts.lifeCount, 4);
    EXPECT_EQ(layer->hearts.leftTime, 900);
    EXPECT_EQ(layer->hearts.heartCountLabel->string(), "4/5");
    EXPECT_EQ(timerText(layer), "1500");
    EXPECT_EQ(SavedState::get(SavedState::lifeCount), 4);
    EXPECT_EQ(SavedState::get(SavedState::leftTime), 900);
    EXPECT_EQ(SavedState::get(SavedState::localTime), now());
    EXPECT_EQ(SavedState::get(SavedState::unixTime), std::to_string(now()));
    frames(60);
    EXPECT_EQ(timerText(layer), "1459");
    EXPECT_EQ(SavedState::get(SavedState::leftTime), 899);
}

TEST_F(BattleLifeTest, LastHeartStopsTheTimerAndShowsFull) {
    GameScene* layer = results(4, 2, 0);
    frames(120);
    EXPECT_EQ(layer->hearts.lifeCount, 5);
    EXPECT_EQ(layer->hearts.leftTime, 0);
    EXPECT_FALSE(layer->hearts.running());
    EXPECT_TRUE(layer->hearts.fullLabel->isVisible());
    EXPECT_FALSE(layer->hearts.timerDigitLabels[0]->isVisible());
    EXPECT_EQ(SavedState::get(SavedState::lifeCount), 5);
}

TEST_F(BattleLifeTest, BackgroundTimeIsCreditedByTheNextTick) {
    GameScene* layer = results(1, 400, 0);
    SavedState::set(SavedState::passageTime, 7200);
    frames(60);
    EXPECT_EQ(layer->hearts.lifeCount, 5);
    EXPECT_EQ(SavedState::get(SavedState::passageTime), 0);
    EXPECT_EQ(SavedState::get(SavedState::lifeCount), 5);
    EXPECT_FALSE(layer->hearts.running());
    EXPECT_EQ(layer->hearts.heartCountLabel->string(), "5/5");
}

TEST_F(BattleLifeTest, BackgroundTimeIsPaidOnce) {
    // Half an hour in the background during the battle: the load's clock credits it, and the
    // passage the host stored for the same half hour is not paid again at the first tick.
    SavedState::set(SavedState::passageTime, 1800);
    GameScene* layer = results(1, 600, 1800);
    EXPECT_EQ(layer->hearts.lifeCount, 3);
    frames(60);
    EXPECT_EQ(layer->hearts.lifeCount, 3);
    EXPECT_EQ(layer->hearts.leftTime, 599);
    EXPECT_EQ(SavedState::get(SavedState::lifeCount), 3);

    // An hour away with a full set earns nothing for the countdown a retry then starts.
    GameScene* full = results(5, 0, 0);
    SavedState::set(SavedState::passageTime, 3600);
    EXPECT_TRUE(full->useLife());
    frames(60);
    EXPECT_EQ(full->hearts.lifeCount, 4);
    EXPECT_EQ(full->hearts.leftTime, 899);
    EXPECT_EQ(SavedState::get(SavedState::passageTime), 0);
}

TEST_F(BattleLifeTest, StoredHeartsOutsideTheirRangeReadWithinIt) {
    struct Case {
        int lifeCount, leftTime;
        int expectLife, expectLeft;
    };
    const Case cases[] = {{-3, 500, 0, 500}, {9, 100, 5, 0}, {2, 5000, 2, 900}, {2, -40, 2, 0}};
    for (const Case& c : cases) {
        GameScene* layer = results(c.lifeCount, c.leftTime, 0);
        SCOPED_TRACE(std::to_string(c.lifeCount) + " hearts, " + std::to_string(c.leftTime) + " s");
        EXPECT_EQ(layer->hearts.lifeCount, c.expectLife);
        EXPECT_EQ(layer->hearts.leftTime, c.expectLeft);
    }
    // A count read as 0 asks for the refill rather than spending below it.
    GameScene* layer = results(-3, 500, 0);
    EXPECT_FALSE(layer->useLife());
    EXPECT_EQ(layer->hearts.lifeCount, 0);
}

TEST_F(BattleLifeTest, RetryFromAFullSetStartsTheCountdown) {
    GameScene* layer = results(5, 0, 0);
    EXPECT_TRUE(layer->useLife());
    EXPECT_EQ(layer->hearts.lifeCount, 4);
    EXPECT_EQ(layer->hearts.leftTime, 900);
    EXPECT_FALSE(layer->hearts.fullLabel->isVisible());
    EXPECT_TRUE(layer->hearts.timerColonLabel->isVisible());
    EXPECT_TRUE(layer->hearts.running());
    EXPECT_EQ(SavedState::get(SavedState::lifeCount), 4);
    EXPECT_EQ(SavedState::get(SavedState::leftTime), 900);
    // A second retry while recovering leaves the countdown alone.
    frames(60);
    EXPECT_TRUE(layer->useLife());
    EXPECT_EQ(layer->hearts.lifeCount, 3);
    EXPECT_EQ(layer->hearts.leftTime, 899);
}

TEST_F(BattleLifeTest, NoHeartOpensTheRefillDialogAndThreeSoulsRefill) {
    GameScene* layer = results(0, 500, 0);
    SavedState::set(SavedState::soulKey, 3);
    EXPECT_FALSE(layer->useLife());
    engine::Node* dialog = layer->getChildByTag(14);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->zOrder(), 16);
    EXPECT_FALSE(layer->resultMenu->isEnabled());
    ASSERT_TRUE(layer->lifeDialogMenu);
    EXPECT_EQ(layer->lifeDialogMenu->children().size(), 3u);
    EXPECT_EQ(layer->soulCountLabel->string(), "3");
    EXPECT_EQ(SavedState::get(SavedState::lifeCount), 0);

    layer->buttonLifePurchase(nullptr);
    EXPECT_EQ(SavedState::get(SavedState::soulKey), 0);
    EXPECT_EQ(layer->soulCount, 0);
    EXPECT_EQ(SavedState::get(SavedState::lifeCount), 5);
    EXPECT_EQ(SavedState::get(SavedState::passageTime), 0);
    EXPECT_EQ(layer->hearts.lifeCount, 5);
    EXPECT_EQ(layer->hearts.heartCountLabel->string(), "5/5");
    EXPECT_TRUE(layer->hearts.fullLabel->isVisible());
    EXPECT_FALSE(layer->hearts.running());
    ASSERT_EQ(platform->messageBox().records().size(), 1u);
    EXPECT_EQ(platform->messageBox().records()[0].text, "ライフが満タンになりました。");
    EXPECT_EQ(platform->messageBox().records()[0].title, "交換完了");
    EXPECT_EQ(layer->getChildByTag(14), nullptr);
    EXPECT_TRUE(layer->resultMenu->isEnabled());

    // The refilled set pays for the next retry.
    EXPECT_TRUE(layer->useLife());
    EXPECT_EQ(layer->hearts.lifeCount, 4);
}

TEST_F(BattleLifeTest, TooFewSoulsShowTheNoticeAndSpendNothing) {
    GameScene* layer = results(0, 500, 0);
    SavedState::set(SavedState::soulKey, 2);
    EXPECT_FALSE(layer->useLife());
    const size_t before = layer->children().size();
    layer->buttonLifePurchase(nullptr);
    EXPECT_EQ(SavedState::get(SavedState::soulKey), 2);
    EXPECT_EQ(layer->hearts.lifeCount, 0);
    ASSERT_NE(layer->getChildByTag(14), nullptr);
    ASSERT_EQ(layer->children().size(), before + 1);
    const engine::Node* notice = layer->children().back();
    EXPECT_EQ(notice->zOrder(), 17);
    EXPECT_EQ(dynamic_cast<const engine::Sprite*>(notice)->frameName(), "daialog_frame_04.png");
    // It goes by itself; "no" then closes the dialog and gives the results their menu back.
    frames(100);
    EXPECT_EQ(layer->children().size(), before);
    layer->buttonDismissCallback2(nullptr);
    EXPECT_EQ(layer->getChildByTag(14), nullptr);
    EXPECT_TRUE(layer->resultMenu->isEnabled());
    EXPECT_TRUE(platform->messageBox().records().empty());
}

}  // namespace
