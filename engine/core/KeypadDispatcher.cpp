/*
 * Keeps the layers that listen for the keys, each at most once, and calls them over a copy of the
 * list. The copy keeps the loop valid when a handler changes the list, and its references keep
 * every listener alive until the press is over.
 */
#include "engine/core/KeypadDispatcher.h"

#include <algorithm>

#include "engine/core/Layer.h"

namespace engine {

// Defined here, where Layer is a complete type; the header only declares it.
KeypadDispatcher::KeypadDispatcher() = default;
KeypadDispatcher::~KeypadDispatcher() = default;

void KeypadDispatcher::addDelegate(Layer* layer) {
    if (layer && !hasDelegate(layer)) {
        delegates_.emplace_back(layer);
    }
}

void KeypadDispatcher::removeDelegate(Layer* layer) {
    auto it =
        std::find_if(delegates_.begin(), delegates_.end(), [&](const auto& d) { return d.get() == layer; });
    if (it != delegates_.end()) {
        // If the list held the last reference, the layer is destroyed when this one goes out of
        // scope, after erase() has finished with the vector.
        RefPtr<Layer> keep = *it;
        delegates_.erase(it);
    }
}

bool KeypadDispatcher::hasDelegate(const Layer* layer) const {
    return std::any_of(delegates_.begin(), delegates_.end(), [&](const auto& d) { return d.get() == layer; });
}

void KeypadDispatcher::removeAll() {
    // Moved out first, so a layer destroyed as the references drop finds the member list already
    // empty.
    auto dropped = std::move(delegates_);
    delegates_.clear();
}

void KeypadDispatcher::dispatchBack() {
    // A key may open or close layers; those changes apply to the next press.
    const auto listeners = delegates_;
    for (const auto& layer : listeners) {
        // Asked again for each layer, because an earlier listener of the same press may have
        // removed it.
        if (hasDelegate(layer.get())) {
            layer->keyBackClicked();
        }
    }
}

void KeypadDispatcher::dispatchMenu() {
    const auto listeners = delegates_;
    for (const auto& layer : listeners) {
        if (hasDelegate(layer.get())) {
            layer->keyMenuClicked();
        }
    }
}

}  // namespace engine
