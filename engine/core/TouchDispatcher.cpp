/*
 * Routes one finger's touch through a priority-ordered list of layers: the start asks them in
 * turn, and moves and the end go to the one that claimed it. While a hook runs, dispatching_ is
 * up, so additions and removals wait in pending_; finishDispatch then applies them in the order
 * they were asked for. Counted references keep layers and the touch alive across the hooks.
 */
#include "engine/core/TouchDispatcher.h"

#include <algorithm>

#include "engine/core/Layer.h"
#include "engine/core/Touch.h"

namespace engine {

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addHandler(Layer* handler, int priority) {
    if (!handler) {
        return;
    }
    Change change{true, RefPtr<Layer>(handler), priority};
    if (dispatching_) {
        pending_.push_back(std::move(change));
    } else {
        apply(change);
    }
}

void TouchDispatcher::removeHandler(Layer* handler) {
    if (!handler) {
        return;
    }
    Change change{false, RefPtr<Layer>(handler), 0};
    if (dispatching_) {
        pending_.push_back(std::move(change));
    } else {
        apply(change);
    }
}

// Re-adding gives the handler a new order number, so it lands behind the others of equal priority.
// During a dispatch both steps are queued, the removal first.
void TouchDispatcher::setPriority(Layer* handler, int priority) {
    if (!hasHandler(handler)) {
        return;
    }
    removeHandler(handler);
    addHandler(handler, priority);
}

bool TouchDispatcher::hasHandler(const Layer* handler) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const Handler& h) { return h.layer.get() == handler; });
}

void TouchDispatcher::removeAllHandlers() {
    pending_.clear();
    // Moved out first: releasing a layer may run its destructor, which must find a settled list.
    auto dropped = std::move(handlers_);
    handlers_.clear();
    claimer_.reset();
    touch_.reset();
}

void TouchDispatcher::apply(const Change& change) {
    auto it = std::find_if(handlers_.begin(), handlers_.end(),
                           [&](const Handler& h) { return h.layer == change.layer; });
    if (change.add) {
        // A handler already listed keeps its old priority; setPriority is the way to change it.
        if (it == handlers_.end()) {
            insert(change.layer.get(), change.priority);
        }
        return;
    }
    if (it != handlers_.end()) {
        RefPtr<Layer> keep = it->layer;
        handlers_.erase(it);
        // A removed claimer loses its touch: later moves are dropped and the end calls no hook.
        if (claimer_ == keep) {
            claimer_.reset();
        }
    }
}

void TouchDispatcher::insert(Layer* layer, int priority) {
    Handler handler{RefPtr<Layer>(layer), priority, nextOrder_++};
    // Equal priorities stay in order of adding: with priorities 0, 0, 5 listed, a new 0 goes in at
    // index 2, just before the 5.
    auto at =
        std::upper_bound(handlers_.begin(), handlers_.end(), handler, [](const Handler& a, const Handler& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
    handlers_.insert(at, std::move(handler));
}

void TouchDispatcher::finishDispatch() {
    dispatching_ = false;
    auto changes = std::move(pending_);
    pending_.clear();
    for (const auto& change : changes) {
        apply(change);
    }
}

void TouchDispatcher::touchesBegan(float x, float y) {
    if (!enabled_) {
        return;
    }
    // A start while a touch is still held means its end was lost: that touch is cancelled.
    if (touch_) {
        const Vec2 at = touch_->location();
        touchesCancelled(at.x, at.y);
    }
    touch_ = makeRef<Touch>(nextTouchId_++, Vec2{x, y});
    dispatching_ = true;
    // The copy holds a reference to each layer and keeps the loop valid, since removeAllHandlers
    // empties handlers_ at once, even in the middle of a dispatch.
    const auto asked = handlers_;
    for (const auto& handler : asked) {
        if (handler.layer->onTouchBegan(touch_.get())) {
            claimer_ = handler.layer;
            break;
        }
    }
    finishDispatch();
}

void TouchDispatcher::touchesMoved(float x, float y) {
    if (!enabled_ || !claimer_ || !touch_) {
        return;
    }
    touch_->moveTo(Vec2{x, y});
    dispatching_ = true;
    // Local references, because the hook may reach removeAllHandlers, which resets both members.
    RefPtr<Layer> claimer = claimer_;
    RefPtr<Touch> touch = touch_;
    claimer->onTouchMoved(touch.get());
    finishDispatch();
}

void TouchDispatcher::touchesEnded(float x, float y) {
    if (!touch_) {
        return;
    }
    // Held from before a transition began: the press must not act on a scene that is leaving.
    if (!enabled_) {
        touchesCancelled(x, y);
        return;
    }
    endTouch(x, y, &Layer::onTouchEnded);
}

void TouchDispatcher::touchesCancelled(float x, float y) {
    if (!touch_) {
        return;
    }
    endTouch(x, y, &Layer::onTouchCancelled);
}

void TouchDispatcher::endTouch(float x, float y, void (Layer::*hook)(Touch*)) {
    touch_->moveTo(Vec2{x, y});
    // Both members are given up before the hook runs, so an end or cancel made from inside the
    // hook finds no touch and returns. A touch nobody claimed is just forgotten.
    RefPtr<Layer> claimer = std::move(claimer_);
    RefPtr<Touch> touch = std::move(touch_);
    if (claimer) {
        dispatching_ = true;
        (claimer.get()->*hook)(touch.get());
        finishDispatch();
    }
}

}  // namespace engine
