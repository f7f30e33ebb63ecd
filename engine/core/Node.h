#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scheduler.h"

namespace engine {

class Action;
class FieldWriter;
class Renderer;

inline constexpr int kInvalidTag = -1;

// A node of the scene graph. A parent holds one reference on each child; the tree's root (the
// running scene) is held by the Director. Timers and actions of a node run only while the node is
// on the stage (between onEnter and onExit) and not paused.
class Node : public Ref {
public:
    static RefPtr<Node> create();
    Node() = default;
    ~Node() override;
    virtual bool init() { return true; }

    // Transform.
    Vec2 position() const { return position_; }
    virtual void setPosition(Vec2 p) {
        position_ = p;
        boxKnown_ = false;
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    float positionX() const { return position_.x; }
    float positionY() const { return position_.y; }
    Vec2 anchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 anchor) {
        anchor_ = anchor;
        boxKnown_ = false;
    }
    Vec2 anchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    Size contentSize() const { return contentSize_; }
    virtual void setContentSize(Size size) {
        contentSize_ = size;
        boxKnown_ = false;
    }
    // The x scale; meaningful when both scales are equal.
    float scale() const { return scaleX_; }
    void setScale(float s) {
        scaleX_ = s;
        scaleY_ = s;
        boxKnown_ = false;
    }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    void setScaleX(float s) {
        scaleX_ = s;
        boxKnown_ = false;
    }
    void setScaleY(float s) {
        scaleY_ = s;
        boxKnown_ = false;
    }
    // Degrees, clockwise.
    float rotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void ignoreAnchorPointForPosition(bool ignore) {
        ignoreAnchor_ = ignore;
        boxKnown_ = false;
    }

    // Look.
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }
    uint8_t opacity() const { return opacity_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    Color3B color() const { return color_; }
    virtual void setColor(Color3B color) { color_ = color; }
    // Whether the opacity handed down by the parent multiplies this node's own.
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }

    // Tree.
    void addChild(Node* child) {
        addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag);
    }
    void addChild(Node* child, int z) { addChild(child, z, child ? child->tag_ : kInvalidTag); }
    virtual void addChild(Node* child, int z, int tag);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    Node* getChildByTag(int tag) const;
    // Drawing order: z ascending, then order of adding. Each pointer is valid while in the tree.
    const std::vector<Node*>& children() const { return children_; }
    // A copy that keeps every child alive, for scans that add or remove children.
    std::vector<RefPtr<Node>> childrenSnapshot() const;
    // The same into *into, whose capacity a scan that runs every frame keeps.
    void childrenSnapshot(std::vector<RefPtr<Node>>* into) const;
    size_t childCount() const { return children_.size(); }
    // Counts every change to the list of children (added, removed, moved): a scan that took a
    // snapshot may keep it while this stays the same.
    uint64_t childrenChanges() const { return childrenChanges_; }
    Node* parent() const { return parent_; }
    void reorderChild(Node* child, int z);
    int zOrder() const { return zOrder_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Stops the actions and timers of this node and of its whole subtree.
    virtual void cleanup();

    // Space.
    Rect boundingBox() const;  // inline below: the battle asks it for every bomb and enemy a frame
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;

    // Life. Overrides must call the base.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();

    // Actions.
    Action* runAction(RefPtr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // Timers. A member function's pointer is its timer's identity.
    virtual void update(float) {}
    void scheduleUpdate();
    void unscheduleUpdate();
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        T* self = static_cast<T*>(this);
        schedule(
            memberKey(fn), [self, fn](float dt) { (self->*fn)(dt); }, interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*fn)(float), float delay) {
        schedule(fn, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unschedule(memberKey(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isScheduled(memberKey(fn));
    }
    void schedule(const std::string& key, std::function<void(float)> fn, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllSelectors();
    // This node's own actions and timers, not its children's.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();
    // Paused, or off the stage: either way its timers and actions wait.
    bool isSchedulerPaused() const { return paused_ || !running_; }

    // Inspection by the headless runner.
    virtual const char* className() const { return "Node"; }
    virtual void dumpFields(FieldWriter&) const {}
    // The node a game class holds in its field of that name, or null.
    virtual Node* fieldNode(const std::string&) const { return nullptr; }

    // Drawing: children with z < 0, this node, then the rest. Invisible nodes skip their subtree.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld, uint8_t parentOpacity) const;
    // `opacity` is the one to draw with: the node's own times what its parent handed down.
    virtual void draw(Renderer&, const AffineTransform&, uint8_t) const {}

    // The timer key of a member function: its bytes, so equal pointers give equal keys.
    template <class F>
    static std::string memberKey(F fn) {
        std::string key("\x01member:");
        char bytes[sizeof(F)];
        std::memcpy(bytes, &fn, sizeof(F));
        key.append(bytes, sizeof(F));
        return key;
    }

private:
    void insertChild(Node* child);
    void detachChild(size_t index, bool cleanup);

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchor_ = false;
    // The box of the fields above, kept until one of their setters runs: the battle asks an
    // enemy's box once for every bomb in a frame, and the enemy moves only between frames.
    mutable bool boxKnown_ = false;
    mutable Rect box_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool cascadeOpacity_ = false;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    uint64_t arrival_ = 0;
    Node* parent_ = nullptr;       // not owned: the parent holds this node
    std::vector<Node*> children_;  // each holds one reference
    uint64_t childrenChanges_ = 0;
    bool running_ = false;
    bool paused_ = false;
};

inline Rect Node::boundingBox() const {
    if (boxKnown_) {
        return box_;
    }
    const Size size{contentSize_.width * scaleX_, contentSize_.height * scaleY_};
    Vec2 origin = position_;
    if (ignoreAnchor_) {
        // The node's origin sits at its position; scale still works about the anchor.
        origin = position_ + anchorPointInPoints() -
                 Vec2{anchorPointInPoints().x * scaleX_, anchorPointInPoints().y * scaleY_};
    } else {
        origin = position_ - Vec2{anchorPointInPoints().x * scaleX_, anchorPointInPoints().y * scaleY_};
    }
    Rect box{origin, size};
    if (box.size.width < 0) {
        box.origin.x += box.size.width;
        box.size.width = -box.size.width;
    }
    if (box.size.height < 0) {
        box.origin.y += box.size.height;
        box.size.height = -box.size.height;
    }
    box_ = box;
    boxKnown_ = true;
    return box;
}

}  // namespace engine
