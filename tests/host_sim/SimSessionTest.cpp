#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ScriptParser.h"
#include "ScriptTokenizer.h"
#include "SimJson.h"
#include "SimSession.h"
#include "app/AppLifecycle.h"
#include "app/HostServices.h"
#include "app/ServerClock.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"

namespace {

// A session on the real engine, game library and embedded server, driven line by line as the
// runner's main loop drives it.
class SimSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SimOptions options;
        options.assetDir = ZELVORIA_ASSET_DIR;
        session_ = std::make_unique<SimSession>(options, out_, engine::makeSdlBackend());
        std::string error;
        ASSERT_TRUE(session_->start(&error)) << error;
    }
    void TearDown() override {
        // Finish the session before the app state is reset. The finished object itself stays in
        // session_ until the next SetUp() assigns a new one over it.
        session_->finish();
        resetAppForTests();
    }

    // Runs script lines, expecting each to succeed.
    void run(const std::vector<std::string>& lines) {
        // A failed ASSERT leaves only this helper, not the test that called it; the test goes on
        // with its next statement.
        for (const std::string& line : lines) {
            ASSERT_EQ(execute(line), "") << line;
        }
    }
    // Runs one line; the error message, or empty when it succeeded.
    std::string execute(const std::string& line) {
        std::vector<std::string> words;
        std::string error;
        SimCommand command;
        // The "parse: " prefix tells a line that could not be read from a command that was read
        // but failed, whose message is returned as it is.
        if (!ScriptTokenizer::split(line, &words, &error) || !ScriptParser::parse(words, &command, &error)) {
            return "parse: " + error;
        }
        return session_->execute(command, &error) == SimSession::Outcome::Done ? "" : error;
    }
    // Runs a query and reads the one line it printed.
    SimJson query(const std::string& line) {
        // Empty the stream first, because the parse below accepts exactly one JSON value and
        // earlier output would break it.
        out_.str("");
        EXPECT_EQ(execute(line), "") << line;
        return SimJson::parse(out_.str());
    }

    std::ostringstream out_;
    std::unique_ptr<SimSession> session_;
};

// The script runs first, then path is requested. The body is compared only when ok is true.
struct ServerCase {
    const char* name;
    std::vector<std::string> script;
    const char* path;
    bool ok;
    std::string body;
};

// What the game's own client gets from the embedded server after the script's commands.
TEST_F(SimSessionTest, ServerCommandsShapeWhatTheGameReceives) {
    // The default clock is 1767225600, midnight UTC on 1 January 2026, and replies carry whole
    // seconds: after "run 2.5" the answer is 1767225602. In the zone case 1767193200 is 32400
    // seconds, or nine hours, earlier. That is still 31 December in UTC, so the expected 20260101
    // shows that the server's day is reckoned nine hours ahead.
    const std::vector<ServerCase> cases = {
        {"device clock by default", {}, kServerTimePath, true, "1767225600"},
        {"device clock follows simulated time", {"run 2.5"}, kServerTimePath, true, "1767225602"},
        {"device clock set by the script",
         {"clock 1800000000", "run 1"},
         kServerTimePath,
         true,
         "1800000001"},
        {"device clock set between two seconds waits a whole second",
         {"run 0.5", "clock 1800000000", "run 0.9"},
         kServerTimePath,
         true,
         "1800000000"},
        {"server time runs apart from the device clock",
         {"server time 2000000000", "clock 5", "run 1.5"},
         kServerTimePath,
         true,
         "2000000001"},
        {"day in the server's zone", {"clock 1767193200"}, kServerDayPath, true, "20260101"},
        {"day given by the script", {"server day 20260314"}, kServerDayPath, true, "20260314"},
        {"reply with an error status is still an answer",
         {"server reply /zelvo/unixtime.php 500 \"Internal error\""},
         kServerTimePath,
         true,
         "Internal error"},
        {"empty reply fails", {"server reply /zelvo/date.php 200 \"\""}, kServerDayPath, false, ""},
        {"server time drops its path's reply",
         {"server reply /zelvo/unixtime.php 200 x", "server time 42"},
         kServerTimePath,
         true,
         "42"},
        {"server time keeps the other path's reply",
         {"server reply /zelvo/date.php 200 x", "server time 42"},
         kServerDayPath,
         true,
         "x"},
        {"server on drops every reply",
         {"server reply /zelvo/date.php 200 x", "server on"},
         kServerDayPath,
         true,
         "20260101"},
        {"server off refuses", {"server off"}, kServerTimePath, false, ""},
        {"server on listens again", {"server off", "server on"}, kServerTimePath, true, "1767225600"},
        {"server silent lets the client give up", {"server silent"}, kServerTimePath, false, ""},
    };
    for (const ServerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh session, since clocks, replies and the server's on or off state
        // would carry over. The first pass closes the session the fixture opened, and the
        // fixture's own TearDown() closes the last.
        TearDown();
        SetUp();
        run(c.script);
        std::vector<char> buffer;
        // The result says whether an answer with a body arrived, not whether its status was good:
        // a 500 with text gives true, a 200 with an empty body gives false.
        bool ok = getServerDate(serverUrl(c.path), buffer);
        EXPECT_EQ(ok, c.ok);
        if (c.ok) {
            EXPECT_EQ(std::string(buffer.begin(), buffer.end()), c.body);
        }
    }
}

TEST_F(SimSessionTest, RequestsAreLoggedByPathWithTheirResult) {
    run({"run 0.5"});
    std::vector<char> buffer;
    getServerDate(serverUrl(kServerTimePath), buffer);
    run({"server off"});
    getServerDate(serverUrl(kServerDayPath), buffer);
    // Both entries carry t 0.5 because neither a request nor "server off" advances simulated time.
    // A refused request is logged as well, with ok false.
    EXPECT_EQ(
        jsonLine(query("log")),
        R"({"log":[{"t":0.5,"http":"/zelvo/unixtime.php","ok":true},{"t":0.5,"http":"/zelvo/date.php","ok":false}]})");
}

TEST_F(SimSessionTest, EveryEventSourceReachesTheLogInOrder) {
    run({"run 1"});
    engine::Director* director = engine::Director::instance();
    director->audio().playBackgroundMusic("bgm_play.mp3", false);
    director->audio().setBackgroundMusicVolume(0.5f);
    // Not in the pack: the runner reports it once, as the picture loaders report theirs.
    director->audio().playEffect("se_bomb.mp3");
    // Played a second time on purpose: the log gets another playEffect entry but no second
    // "missing" entry.
    director->audio().playEffect("se_bomb.mp3");
    director->messageBox("ネットワークの設定を有効にしてください。", "ネットワーク未接続");
    director->diagnostics().reportMissing("nothing.png");
    // Arguments keep their types in the log: two JSON strings and the number 3.
    hostServices()->call("sendEvent", {std::string("title"), std::string("button"), 3});
    // Three frames are 3 / 60 = 0.05 seconds, so the stop below is stamped 1.05.
    run({"frames 3"});
    director->audio().stopBackgroundMusic();
    EXPECT_EQ(
        jsonLine(query("log")),
        R"({"log":[{"t":1,"audio":"playBackgroundMusic","file":"bgm_play.mp3","loop":false},)"
        R"({"t":1,"audio":"setBackgroundMusicVolume","value":0.5},{"t":1,"audio":"playEffect","file":"se_bomb.mp3"},)"
        R"({"t":1,"missing":"se_bomb.mp3"},{"t":1,"audio":"playEffect","file":"se_bomb.mp3"},)"
        R"({"t":1,"msgbox":"ネットワークの設定を有効にしてください。","title":"ネットワーク未接続"},)"
        R"({"t":1,"missing":"nothing.png"},{"t":1,"host":"sendEvent","args":["title","button",3]},)"
        R"({"t":1.05,"audio":"stopBackgroundMusic"}]})");
    // Querying the log empties it, so a second query sees only what happened since the first.
    EXPECT_EQ(jsonLine(query("log")), R"({"log":[]})");
}

// Reports the class name "EnemySprite", which sets it apart from a plain Sprite when autoplay
// looks for targets. Its hp field appears in tree output beside the node's own values.
class EnemyStandIn : public engine::Sprite {
public:
    const char* className() const override { return "EnemySprite"; }
    void dumpFields(engine::FieldWriter& out) const override { out.field("hp", 3); }
};

// Just enough of a battle for the runner: a heroine inside an offset field, an enemy layer with
// enemies of several kinds, and a record of every touch.
class BattleStandIn : public engine::Layer {
public:
    struct TouchRecord {
        std::string phase;
        float x;
        float y;
    };

    bool init() override {
        if (!Layer::init()) {
            return false;
        }
        setTouchEnabled(true);
        auto field = engine::Node::create();
        // The offset makes the heroine's world position differ from her local one: (10, 20) +
        // (100, 150) = (110, 170). A touch at (100, 150) would mean the parent was ignored.
        field->setPosition(10, 20);
        addChild(field.get(), 0, 36);
        auto girl = engine::Node::create();
        girl->setPosition(100, 150);
        field->addChild(girl.get());
        girl_ = girl.get();
        auto enemies = engine::Node::create();
        // Raises every enemy by 100 points in the world, so one placed at y 300 is aimed at with y
        // 400.
        enemies->setPosition(0, 100);
        addChild(enemies.get());
        enemies_ = enemies.get();
        return true;
    }
    // A visible or hidden enemy at (x, y) in the enemy layer; `className` "Sprite" for a
    // decoration that is no enemy.
    engine::Node* addEnemy(float x, float y, bool visible, bool enemy = true, int tag = 1001) {
        engine::RefPtr<engine::Sprite> sprite =
            enemy ? engine::RefPtr<engine::Sprite>(engine::makeRef<EnemyStandIn>())
                  : engine::Sprite::create();
        sprite->setPosition(x, y);
        sprite->setVisible(visible);
        enemies_->addChild(sprite.get(), 0, tag);
        // The pointer is borrowed from the enemy layer and must not be used once that layer's
        // children are removed.
        return sprite.get();
    }

    const char* className() const override { return "BattleStandIn"; }
    // Lookup by name for the runner: throws and autoplay need "girl" and "enemyLayer". Null for
    // any other name becomes an error in a tree query, even for "score", which dumpFields() writes
    // but which is no node.
    engine::Node* fieldNode(const std::string& name) const override {
        if (name == "girl") {
            return girl_;
        }
        return name == "enemyLayer" ? enemies_ : nullptr;
    }
    // One integer, one boolean and one fraction, so the state query is checked for each kind of
    // value, in the order written here.
    void dumpFields(engine::FieldWriter& out) const override {
        out.field("score", 1200);
        out.field("playing", true);
        out.field("speed", 2.5);
    }
    bool onTouchBegan(engine::Touch* touch) override {
        touches.push_back({"down", touch->location().x, touch->location().y});
        return true;
    }
    void onTouchEnded(engine::Touch* touch) override {
        touches.push_back({"up", touch->location().x, touch->location().y});
    }

    std::vector<TouchRecord> touches;

private:
    engine::Node* girl_ = nullptr;     // not owned: a child of the field node
    engine::Node* enemies_ = nullptr;  // not owned: a child of this layer
};

// Coordinates are cut to whole points, and each touch ends in a space, which the expected strings
// include.
std::string describe(const std::vector<BattleStandIn::TouchRecord>& touches) {
    std::string text;
    for (const auto& t : touches) {
        text += t.phase + "(" + std::to_string(static_cast<int>(t.x)) + "," +
                std::to_string(static_cast<int>(t.y)) + ") ";
    }
    return text;
}

class SimSessionBattleTest : public SimSessionTest {
protected:
    void SetUp() override {
        SimSessionTest::SetUp();
        run({"launch"});
        battle_ = engine::makeRef<BattleStandIn>();
        ASSERT_TRUE(battle_->init());
        auto scene = engine::Scene::create();
        scene->addChild(battle_.get());
        engine::Director::instance()->replaceScene(scene);
        run({"frames 1"});
    }
    void TearDown() override {
        // Let go of the layer while the engine is still up; the base TearDown() then finishes the
        // session.
        battle_ = nullptr;
        SimSessionTest::TearDown();
    }

    // A second reference beside the scene's, so tests can read the recorded touches and add
    // enemies directly.
    engine::RefPtr<BattleStandIn> battle_;
};

TEST_F(SimSessionBattleTest, ThrowStartsOnTheHeroineInWorldPoints) {
    run({"throw 0.5w 0.8h"});
    // The finger goes down on the heroine at (110, 170). It lifts at half the width and 0.8 of the
    // height, on 640 x 1280 points: (320, 1024).
    EXPECT_EQ(describe(battle_->touches), "down(110,170) up(320,1024) ");
}

TEST_F(SimSessionBattleTest, AutoplayAimsAtTheLowestVisibleEnemyEveryQuarterSecond) {
    battle_->addEnemy(50, 100, false);        // lowest, but hidden
    battle_->addEnemy(60, 150, true, false);  // low, but no enemy
    // The lowest candidate that is both visible and an enemy. In world points it is at (70, 300 +
    // 100), so both throws of the half second end at (70, 400).
    engine::Node* low = battle_->addEnemy(70, 300, true);
    battle_->addEnemy(80, 400, true);
    run({"autoplay 0.5"});
    EXPECT_EQ(describe(battle_->touches), "down(110,170) up(70,400) down(110,170) up(70,400) ");

    battle_->touches.clear();
    // With this one hidden, the enemy at (80, 400) is the only target left, and a quarter second
    // gives one throw, to (80, 500).
    low->setVisible(false);
    run({"autoplay 0.25"});
    EXPECT_EQ(describe(battle_->touches), "down(110,170) up(80,500) ");

    battle_->touches.clear();
    // Reaches the battle layer as the scene's first child, the way it was added in SetUp().
    // Without enemies autoplay must not touch at all, not even to press on the heroine.
    engine::Director::instance()
        ->runningScene()
        ->children()
        .front()
        ->fieldNode("enemyLayer")
        ->removeAllChildren();
    run({"autoplay 1"});
    EXPECT_EQ(describe(battle_->touches), "");
}

TEST_F(SimSessionBattleTest, QueriesReadTheRunningLayer) {
    battle_->addEnemy(70, 300, true, true, 1003);
    EXPECT_EQ(jsonLine(query("state")), R"({"state":{"score":1200,"playing":true,"speed":2.5}})");

    // A path beginning with "@" starts at the node the layer returns for that name; each further
    // part picks a child by tag. That is why this enemy is given a tag of its own.
    SimJson enemy = query("tree @enemyLayer/1003")["tree"];
    EXPECT_EQ(enemy["class"], "EnemySprite");
    EXPECT_EQ(enemy["tag"], 1003);
    EXPECT_EQ(enemy["x"], 70);
    EXPECT_EQ(enemy["hp"], 3);

    // Without "@" the path starts with a tag among the layer's children: 36 is the offset field,
    // whose one child is the heroine.
    EXPECT_EQ(query("tree 36")["tree"]["children"].size(), 1u);
    EXPECT_EQ(execute("tree @score"), "tree: the running layer holds no node in its field \"score\"");
    EXPECT_EQ(execute("tree 36/5"), "tree: no child with tag 5 under \"36\"");

    SimJson log = query("log")["log"];
    // The scene change is logged under the class name of the layer in it. It is still the newest
    // entry, so neither the queries nor the failed commands above add to the log.
    EXPECT_EQ(log.back()["scene"], "BattleStandIn");
}

}  // namespace
