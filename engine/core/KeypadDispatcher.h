#pragma once

#include <vector>

#include "engine/core/RefPtr.h"

namespace engine {

class Layer;

// The Android back and menu keys: every registered layer hears each press, in order of adding.
class KeypadDispatcher {
public:
    KeypadDispatcher();
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

    void addDelegate(Layer* layer);
    void removeDelegate(Layer* layer);
    bool hasDelegate(const Layer* layer) const;
    void removeAll();

    void dispatchBack();
    void dispatchMenu();

private:
    std::vector<RefPtr<Layer>> delegates_;  // each held while registered
};

}  // namespace engine
