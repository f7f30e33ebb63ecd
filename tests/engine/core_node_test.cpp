/*
 * Exercises the node tree: the drawing order of children, the stage hooks on entering and leaving,
 * node lifetime across removals and moves, bounding boxes and conversions between spaces. Cases
 * that need a running parent add to the fixture's scene, which fires the hooks at once; a parent
 * fresh from create() stays off the stage. RefPtr handles and parents keep nodes alive, while
 * WeakRef only watches, so lifetime cases drop the test's own handle first and then ask the weak
 * one. Where a result is kept or counted, a case compares the state before and after one step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"
#include "engine/core/WeakRef.h"

using namespace engine;

namespace {

// Keeps the order of the parent's list, so that comparing one vector checks both which children
// are there and how they are sorted.
std::vector<int> tagsOf(const Node& parent) {
    std::vector<int> tags;
    for (Node* child : parent.children()) {
        tags.push_back(child->tag());
    }
    return tags;
}

// Logs the stage hooks it hears, with a name, into a shared list.
class HookLog : public Node {
public:
    // The log is borrowed: it must outlive the node, whose hooks write through this pointer.
    HookLog(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void onEnter() override {
        // The base call hands the hook on to the children, so a child logs before its parent.
        // Logging ahead of it would turn the expected order round.
        Node::onEnter();
        log_->push_back(name_ + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        log_->push_back(name_ + ".finish");
    }
    void onExitTransitionDidStart() override {
        Node::onExitTransitionDidStart();
        log_->push_back(name_ + ".exitStart");
    }
    void onExit() override {
        Node::onExit();
        log_->push_back(name_ + ".exit");
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// A row of the box table: the state given to a node and the box wanted in its parent's space, as
// x, y, width and height.
struct BoxCase {
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY;
    Rect expected;
};

class BoundingBox : public ::testing::TestWithParam<BoxCase> {};

}  // namespace

using NodeTreeTest = EngineTest;

TEST_F(NodeTreeTest, ChildrenDrawByZThenOrderOfAdding) {
    auto parent = Node::create();
    // Each pair is {z, tag}, and the tags count the order of adding. Sorted by z, ties by arrival:
    // -1 gives 4, 0 gives 2 and 5, 2 gives 1 and 3.
    for (auto [z, tag] : {std::pair{2, 1}, {0, 2}, {2, 3}, {-1, 4}, {0, 5}}) {
        parent->addChild(Node::create().get(), z, tag);
    }
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{4, 2, 5, 1, 3}));
    // A reordered child goes after those already at its new z.
    parent->reorderChild(parent->getChildByTag(2), 2);
    // Tag 2 was added before tag 3, yet now stands behind it: at a new z the time of the reorder
    // counts, not the time of adding.
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{4, 5, 1, 3, 2}));
}

TEST_F(NodeTreeTest, GetChildByTagFindsTheFirstInDrawingOrder) {
    auto parent = Node::create();
    auto late = Node::create();
    auto early = Node::create();
    parent->addChild(late.get(), 5, 9);
    parent->addChild(early.get(), 1, 9);
    // The node with z 5 was added first, so a search in the order of adding would give the wrong
    // one.
    EXPECT_EQ(parent->getChildByTag(9), early.get());
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // Takes the same first match as the lookup and only that one; the other node with tag 9 stays
    // and becomes the answer.
    parent->removeChildByTag(9);
    EXPECT_EQ(parent->getChildByTag(9), late.get());
}

TEST_F(NodeTreeTest, ScanOverASnapshotSurvivesRemovalsAndAdditions) {
    auto layer = Node::create();
    scene->addChild(layer.get());
    std::vector<WeakRef<Node>> weak;
    for (int i = 0; i < 4; ++i) {
        // This handle goes at the end of each round, which leaves the layer as the only owner and
        // lets the weak entry show when the node dies.
        auto child = Node::create();
        layer->addChild(child.get(), 0, i);
        weak.emplace_back(child.get());
    }
    int visited = 0;
    for (const auto& child : layer->childrenSnapshot()) {
        ++visited;
        // Removing the next one while scanning: the snapshot still holds it.
        if (child->tag() == 1) {
            layer->removeChildByTag(2);
            layer->addChild(Node::create().get(), 0, 7);
        }
    }
    // The four of the start: tag 2 is still visited after its removal, and tag 7, added midway, is
    // not.
    EXPECT_EQ(visited, 4);
    EXPECT_FALSE(weak[2]) << "gone once the snapshot let go";
    EXPECT_EQ(tagsOf(*layer), (std::vector<int>{0, 1, 3, 7}));
}

TEST_F(NodeTreeTest, ANodeMovedToAnotherParentLivesOn) {
    auto from = Node::create();
    auto to = Node::create();
    from->addChild(Node::create().get(), 0, 5);  // held by its parent alone
    Node* moved = from->getChildByTag(5);
    const WeakRef<Node> weak(moved);
    // The old parent is not told beforehand: addChild takes the node out of it, and the new z and
    // tag replace the old ones.
    to->addChild(moved, 2, 6);
    // Must stop the test on failure: if the node had died in the move, the raw pointer used below
    // would dangle.
    ASSERT_TRUE(weak) << "the move let go of the node's last reference";
    EXPECT_EQ(from->childCount(), 0u);
    EXPECT_EQ(to->getChildByTag(6), moved);
    EXPECT_EQ(moved->parent(), to.get());
}

// A scan may keep its snapshot while the count of changes stays: every change to the list moves
// the count, and nothing else does.
TEST_F(NodeTreeTest, TheChangeCountMovesWithEveryChangeToTheChildrenAndNothingElse) {
    auto layer = Node::create();
    scene->addChild(layer.get());
    auto other = Node::create();
    const auto child = [&layer](int tag) { return layer->getChildByTag(tag); };
    // The steps run in this order on one layer and build on each other: tags 1 and 2 come from the
    // first two, and "remove all of none" needs the list that the step before it emptied.
    const struct {
        const char* what;
        bool changes;
        std::function<void()> step;
    } steps[] = {
        {"add", true, [&] { layer->addChild(Node::create().get(), 0, 1); }},
        {"add another", true, [&] { layer->addChild(Node::create().get(), 1, 2); }},
        {"move", false, [&] { child(1)->setPosition(5, 6); }},
        {"look up", false, [&] { EXPECT_NE(child(2), nullptr); }},
        {"snapshot", false, [&] { EXPECT_EQ(layer->childrenSnapshot().size(), 2u); }},
        {"a grandchild", false, [&] { child(1)->addChild(Node::create().get(), 0, 9); }},
        {"remove what is not a child", false, [&] { layer->removeChild(other.get()); }},
        {"reorder", true, [&] { layer->reorderChild(child(1), 3); }},
        {"taken by another parent", true, [&] { other->addChild(child(2)); }},
        {"leave", true, [&] { child(1)->removeFromParent(); }},
        {"add two", true,
         [&] {
             layer->addChild(Node::create().get(), 0, 3);
             layer->addChild(Node::create().get(), 0, 4);
         }},
        {"remove all", true, [&] { layer->removeAllChildren(); }},
        {"remove all of none", false, [&] { layer->removeAllChildren(); }},
    };
    for (const auto& step : steps) {
        const uint64_t before = layer->childrenChanges();
        // A copy, not a reference: a step said to change nothing must leave the same nodes in the
        // same order, besides leaving the count alone.
        std::vector<Node*> seen = layer->children();
        step.step();
        // Only a difference is asked for, so a step with two additions may move the count by more
        // than one.
        EXPECT_EQ(layer->childrenChanges() != before, step.changes) << step.what;
        if (!step.changes) {
            EXPECT_EQ(layer->children(), seen) << step.what;
        }
    }
}

TEST_F(NodeTreeTest, AddingToARunningParentEntersAndRemovingExits) {
    std::vector<std::string> log;
    auto outer = RefPtr<HookLog>::adopt(new HookLog("outer", &log));
    auto inner = RefPtr<HookLog>::adopt(new HookLog("inner", &log));
    outer->addChild(inner.get());
    EXPECT_TRUE(log.empty()) << "nothing is on the stage yet";
    scene->addChild(outer.get());
    // Two passes over the subtree: everything enters before the first finish hook runs, and within
    // each pass the child comes before its parent.
    EXPECT_EQ(log, (std::vector<std::string>{"inner.enter", "outer.enter", "inner.finish", "outer.finish"}));
    EXPECT_TRUE(inner->isRunning());
    log.clear();
    outer->removeFromParent();
    EXPECT_EQ(log,
              (std::vector<std::string>{"inner.exitStart", "outer.exitStart", "inner.exit", "outer.exit"}));
    EXPECT_FALSE(inner->isRunning());
}

TEST_F(NodeTreeTest, AChildThatLeavesItsParentFromItsOwnExitHookIsRemovedOnce) {
    // A dialog that takes itself down when it leaves the stage: the removal already in progress
    // must not touch it after the parent's reference went.
    struct Leaver : Node {
        // Runs while scene->removeChild below is still at work on this node, so the nested removal
        // takes the node out from under the outer one.
        void onExit() override {
            Node::onExit();
            removeFromParent();
        }
    };
    auto leaver = RefPtr<Leaver>::adopt(new Leaver());
    WeakRef<Node> weak(leaver.get());
    scene->addChild(leaver.get());
    // With this sibling, a count of 1 afterwards tells one removal from a second one that took the
    // wrong child.
    scene->addChild(Node::create().get());
    // Leaves the scene's reference as the last, so that the removal inside the hook can really
    // destroy the node.
    leaver.reset();
    scene->removeChild(weak.get());
    EXPECT_EQ(scene->childCount(), 1u);
    EXPECT_FALSE(weak);
}

TEST_F(NodeTreeTest, RemovalWithCleanupStopsTheWholeSubtree) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child.get());
    scene->addChild(parent.get());
    child->runAction(MoveBy::create(1, Vec2{10, 0}));
    child->schedule(
        "t", [](float) {}, 0.1f);
    // Without cleanup the action stays with the child. The test's handles keep both nodes alive
    // while they are off the stage.
    parent->removeFromParentAndCleanup(false);
    EXPECT_EQ(child->numberOfRunningActions(), 1u) << "kept, only waiting";
    scene->addChild(parent.get());
    // Cleanup is the default here, and it reaches the child although only its parent is removed.
    parent->removeFromParent();
    EXPECT_EQ(child->numberOfRunningActions(), 0u);
    EXPECT_FALSE(child->isScheduled("t"));
}

TEST_P(BoundingBox, IsPositionLessAnchorTimesScaledSize) {
    // Second row traced: x is 100 - 0.5 * 40 * 2 = 60, y is 50 - 0.5 * 20 * 0.5 = 45, and the size
    // is 80 by 10.
    const BoxCase& c = GetParam();
    auto node = Node::create();
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setContentSize(c.size);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    EXPECT_EQ(node->boundingBox(), c.expected);
}

// In the last row the x scale of -1 mirrors the node: its edges fall at 20 and -20, and the box
// still starts at the lower one with a positive width of 40.
INSTANTIATE_TEST_SUITE_P(
    Table, BoundingBox,
    ::testing::Values(BoxCase{{100, 50}, {0.5f, 0.5f}, {40, 20}, 1, 1, {80, 40, 40, 20}},
                      BoxCase{{100, 50}, {0.5f, 0.5f}, {40, 20}, 2, 0.5f, {60, 45, 80, 10}},
                      BoxCase{{100, 50}, {0, 0}, {40, 20}, 1.5f, 1.5f, {100, 50, 60, 30}},
                      BoxCase{{100, 50}, {1, 0}, {40, 20}, 1, 1, {60, 50, 40, 20}},
                      BoxCase{{0, 0}, {0.5f, 0.5f}, {40, 20}, -1, 1, {-20, -10, 40, 20}}));

// The box is kept between questions: each setter it depends on must give the box of the new
// state at once, the same as a node made in that state.
TEST_F(NodeTreeTest, TheBoundingBoxFollowsEverySetterItDependsOn) {
    const auto start = [](Node& node) {
        node.setPosition(10, 20);
        node.setAnchorPoint(Vec2{0.5f, 0.5f});
        node.setContentSize(Size{40, 60});
    };
    const struct {
        const char* what;
        std::function<void(Node&)> change;
    } changes[] = {
        {"position", [](Node& n) { n.setPosition(-5, 7); }},
        {"anchor",
         [](Node& n) {
             n.setAnchorPoint(Vec2{0, 1});
         }},
        {"size",
         [](Node& n) {
             n.setContentSize(Size{8, 9});
         }},
        {"scale", [](Node& n) { n.setScale(2); }},
        {"x scale", [](Node& n) { n.setScaleX(0.5f); }},
        {"y scale", [](Node& n) { n.setScaleY(3); }},
        {"anchor ignored", [](Node& n) { n.ignoreAnchorPointForPosition(true); }},
    };
    for (const auto& c : changes) {
        auto asked = Node::create();
        start(*asked);
        // Asking once before the change is what gives the node a box to keep; without it a setter
        // that forgot to drop the old box would go unnoticed.
        const Rect before = asked->boundingBox();
        c.change(*asked);
        auto fresh = Node::create();
        start(*fresh);
        c.change(*fresh);
        EXPECT_EQ(asked->boundingBox(), fresh->boundingBox()) << c.what;
        // Guards the table: a change that left the box as it was would pass the comparison above
        // even with a stale box. The size case moves it from (-10, -10, 40, 60) to (6, 15.5, 8,
        // 9).
        EXPECT_NE(asked->boundingBox(), before) << c.what << ": the case changes nothing";
    }
}

TEST_F(NodeTreeTest, LayersIgnoreTheirAnchorAndSitAtTheOrigin) {
    auto layer = Layer::create();
    EXPECT_EQ(layer->boundingBox(), (Rect{Vec2{}, director()->winSize()}));
    // With no parent and no position set, local and world points agree only if the anchor shifts
    // nothing.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2{10, 10}), (Vec2{10, 10}));
}

TEST_F(NodeTreeTest, SpaceConversionsGoThroughEveryParent) {
    auto outer = Node::create();
    outer->setPosition(100, 100);
    outer->setScale(2);
    auto inner = Sprite::create();
    inner->setContentSize(Size{10, 10});
    inner->setPosition(5, 5);  // anchor (0.5, 0.5): its origin is at (0, 0) of outer
    outer->addChild(inner.get());
    EXPECT_EQ(inner->convertToWorldSpace(Vec2{0, 0}), (Vec2{100, 100}));
    // The outer node maps (x, y) to (100 + 2x, 100 + 2y), so 10 becomes 120.
    EXPECT_EQ(inner->convertToWorldSpace(Vec2{10, 10}), (Vec2{120, 120}));
    // The way back: (110 - 100) / 2 = 5 and (104 - 100) / 2 = 2.
    EXPECT_EQ(inner->convertToNodeSpace(Vec2{110, 104}), (Vec2{5, 2}));
    outer->setRotation(90);  // clockwise: local +x points down the screen
    const Vec2 p = inner->convertToWorldSpace(Vec2{10, 0});
    // The 10 units are doubled to 20 and turned to point down, from (100, 100) to (100, 80).
    // Compared with a tolerance because the rotation is not exact in floats.
    EXPECT_NEAR(p.x, 100, 1e-4);
    EXPECT_NEAR(p.y, 80, 1e-4);
}

TEST(RectTest, TouchingEdgesDoNotIntersectButSharedPointsAreContained) {
    const Rect box{0, 0, 10, 10};
    // The two share the line x = 10 but no area.
    EXPECT_FALSE(box.intersectsRect(Rect{10, 0, 5, 5}));
    EXPECT_FALSE(box.intersectsRect(Rect{0, -5, 5, 5}));
    EXPECT_TRUE(box.intersectsRect(Rect{9.5f, 9.5f, 5, 5}));
    EXPECT_TRUE(box.intersectsRect(Rect{2, 2, 1, 1}));
    // A point on the far edges counts as inside, although a rectangle that starts on such an edge
    // does not intersect.
    EXPECT_TRUE(box.containsPoint(Vec2{10, 10}));
    EXPECT_FALSE(box.containsPoint(Vec2{10.01f, 5}));
}
