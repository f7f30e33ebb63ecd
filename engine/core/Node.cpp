/*
 * Keeps the scene tree together: it links and unlinks children, passes stage events down, builds
 * transforms and draws. Each entry in a node's child list owns one reference, and the list stays
 * sorted by z and then by arrival, which `visit` relies on. Adding to a running parent enters the
 * child at once, while removal runs the exit hooks before the link is cut. Hooks may change the
 * tree while it is being walked, so those walks use retained snapshots and check the parent again.
 * Actions and timers are passed to the Director's action manager and scheduler, with the node as
 * the key.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/GameMath.h"
#include "engine/core/Renderer.h"

namespace engine {

namespace {

// Order of adding across the whole tree, so equal z keep the order children came in.
uint64_t nextArrival = 0;

}  // namespace

RefPtr<Node> Node::create() {
    auto node = RefPtr<Node>::adopt(new Node());
    return node->init() ? node : nullptr;
}

Node::~Node() {
    // A child may outlive this node if someone else holds it, so its parent pointer is cleared
    // before the list's reference is dropped. No exit hooks or cleanup run here.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::addChild(Node* child, int z, int tag) {
    if (!child || child == this) {
        return;
    }
    // A node has one parent; moving it keeps it alive across the move, until this parent holds
    // it (held only inside the move, a node its old parent alone held died before it arrived).
    RefPtr<Node> keep(child);
    // With cleanup off, the child's actions and timers survive the move, though it still gets its
    // exit hooks if it was running.
    if (child->parent_) {
        child->parent_->removeChild(child, false);
    }
    child->retain();
    child->zOrder_ = z;
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child);
    // Off the stage nothing is called; the child is entered later, by this node's own `onEnter`.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child) {
    child->arrival_ = ++nextArrival;
    // The newcomer has the highest arrival number, so it lands after its equals: adding z 0 to
    // children with z 0, 0, 5 puts it at index 2.
    auto at = std::upper_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    children_.insert(at, child);
    ++childrenChanges_;
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) {
        detachChild(static_cast<size_t>(it - children_.begin()), cleanup);
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = children_[index];
    // Held across the hooks: one of them may take the child out of this list (and release it).
    RefPtr<Node> keep(child);
    // The exit hooks and cleanup run while the child is still linked, so they can still reach its
    // parent.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The hooks may have changed the list, so find the child again.
    auto it = std::find(children_.begin(), children_.end(), child);
    // If a hook already removed the child, that nested call gave up the list's reference, and
    // releasing again here would be one too many.
    if (it != children_.end()) {
        children_.erase(it);
        ++childrenChanges_;
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren(bool cleanup) {
    // The size is read afresh on each pass because hooks may shorten or extend the list.
    while (!children_.empty()) {
        detachChild(children_.size() - 1, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) {
        parent_->removeChild(this, cleanup);
    }
}

// Looks at direct children only. When tags repeat, the first in drawing order is returned, so
// `removeChildByTag` takes out just that one.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) {
            return child;
        }
    }
    return nullptr;
}

std::vector<RefPtr<Node>> Node::childrenSnapshot() const {
    std::vector<RefPtr<Node>> copy;
    copy.reserve(children_.size());
    for (Node* child : children_) {
        copy.emplace_back(child);
    }
    return copy;
}

void Node::childrenSnapshot(std::vector<RefPtr<Node>>* into) const {
    into->clear();
    into->reserve(children_.size());
    for (Node* child : children_) {
        into->emplace_back(child);
    }
}

void Node::reorderChild(Node* child, int z) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) {
        return;
    }
    // The child keeps its reference and its parent and gets no hooks. `insertChild` gives it a new
    // arrival number, so it moves behind its equals even when z is unchanged.
    children_.erase(it);
    ++childrenChanges_;
    child->zOrder_ = z;
    insertChild(child);
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    for (const auto& child : childrenSnapshot()) {
        child->cleanup();
    }
}

AffineTransform Node::nodeToParentTransform() const {
    const Vec2 anchor = anchorPointInPoints();
    Vec2 at = position_;
    if (ignoreAnchor_) {
        at += anchor;
    }
    // Clockwise degrees on a y-up plane.
    const double radians = -static_cast<double>(rotation_) * std::numbers::pi / 180.0;
    const float cs = static_cast<float>(math::cos(radians));
    const float sn = static_cast<float>(math::sin(radians));
    // For a rotation of 90, cs is 0 and sn is -1, so the local x axis points down, which is
    // clockwise. For position (100, 50), size 40x20, a centred anchor and scale 2 without
    // rotation, the anchor is (20, 10) and the translation (60, 30), which puts the anchor back on
    // (100, 50).
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Scale and rotation happen about the anchor, which lands on `at`.
    t.tx = at.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = at.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor's transform is applied after those below it, so the order of the concatenation
    // matters.
    for (const Node* p = parent_; p; p = p->parent_) {
        t = t.concat(p->nodeToParentTransform());
    }
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().invert();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNodeTransform().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorldTransform().apply(local);
}

void Node::onEnter() {
    // Entering the stage resumes the node, as in the classic engines.
    paused_ = false;
    // Set before the children are visited, so a child added by a hook during the walk is entered
    // by `addChild`. The `running_` test below then keeps a child from being entered twice.
    running_ = true;
    for (const auto& child : childrenSnapshot()) {
        if (child->parent_ == this && !child->running_) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    for (const auto& child : childrenSnapshot()) {
        if (child->parent_ == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    for (const auto& child : childrenSnapshot()) {
        if (child->parent_ == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    // Cleared first, so a child that a hook adds from here on is not entered under a node that is
    // leaving.
    running_ = false;
    for (const auto& child : childrenSnapshot()) {
        if (child->parent_ == this && child->running_) {
            child->onExit();
        }
    }
}

Action* Node::runAction(RefPtr<Action> action) {
    // Read before the move, since `action` can't be relied on afterwards. The returned pointer
    // carries no reference.
    Action* raw = action.get();
    if (raw) {
        Director::instance()->actionManager().addAction(std::move(action), this);
    }
    return raw;
}

void Node::stopAllActions() {
    Director::instance()->actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    Director::instance()->actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::instance()->actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return Director::instance()->actionManager().getActionByTag(tag, this);
}

size_t Node::numberOfRunningActions() const {
    return Director::instance()->actionManager().numberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    Director::instance()->scheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    Director::instance()->scheduler().unscheduleUpdate(this);
}

void Node::schedule(const std::string& key, std::function<void(float)> fn, float interval, unsigned repeat,
                    float delay) {
    Director::instance()->scheduler().schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::unschedule(const std::string& key) {
    Director::instance()->scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::instance()->scheduler().isScheduled(this, key);
}

void Node::unscheduleAllSelectors() {
    Director::instance()->scheduler().unscheduleAllForTarget(this);
}

void Node::pauseSchedulerAndActions() {
    // Only a flag on this node, which `isSchedulerPaused` reports. `onEnter` clears it, so a pause
    // set off the stage ends on entering.
    paused_ = true;
}

void Node::resumeSchedulerAndActions() {
    paused_ = false;
}

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity) const {
    if (!visible_) {
        return;
    }
    const AffineTransform world = nodeToParentTransform().concat(parentWorld);
    // 255 acts as one: 128 under a parent's 128 gives 16384 / 255, cut to 64.
    const uint8_t shown = static_cast<uint8_t>(static_cast<unsigned>(opacity_) * parentOpacity / 255);
    // What children receive: a cascading node hands on its own opacity, others only pass through
    // what they were given (255 unless a transition fades the whole scene).
    const uint8_t down = cascadeOpacity_ ? shown : parentOpacity;
    // The sorted list puts negative z first, so one index serves both loops and `draw` falls
    // between them. This walks the live list, not a snapshot, so drawing must not add or remove
    // children.
    size_t i = 0;
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(renderer, world, down);
    }
    draw(renderer, world, shown);
    for (; i < children_.size(); ++i) {
        children_[i]->visit(renderer, world, down);
    }
}

}  // namespace engine
