#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Layer;
class Touch;

// Single-touch dispatch. Handlers are kept by priority (lower first), equal priorities in order of
// adding. At a touch's start they are asked in turn; the first that claims it gets its moves and
// its end, and no one else does. Changes made during a dispatch take effect after it.
class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    void addHandler(Layer* handler, int priority);
    void removeHandler(Layer* handler);
    void setPriority(Layer* handler, int priority);
    bool hasHandler(const Layer* handler) const;
    void removeAllHandlers();

    // Points, origin at the bottom left.
    void touchesBegan(float x, float y);
    void touchesMoved(float x, float y);
    void touchesEnded(float x, float y);
    void touchesCancelled(float x, float y);

    // The handler holding the current touch, or null.
    Layer* claimer() const { return claimer_.get(); }
    // Off (during a transition): no touch starts or moves, and a touch held from before ends as
    // cancelled.
    void setDispatchEvents(bool on) { enabled_ = on; }
    bool isDispatchEvents() const { return enabled_; }

private:
    struct Handler {
        RefPtr<Layer> layer;
        int priority = 0;
        unsigned long order = 0;
    };
    struct Change {
        bool add = false;
        RefPtr<Layer> layer;
        int priority = 0;
    };
    void apply(const Change& change);
    void finishDispatch();
    // Hands the touch's last position to its claimer's ended or cancelled hook and forgets both.
    void endTouch(float x, float y, void (Layer::*hook)(Touch*));
    void insert(Layer* layer, int priority);

    std::vector<Handler> handlers_;
    std::vector<Change> pending_;
    unsigned long nextOrder_ = 0;
    bool dispatching_ = false;
    bool enabled_ = true;
    RefPtr<Layer> claimer_;
    RefPtr<Touch> touch_;
    int nextTouchId_ = 0;
};

}  // namespace engine
