#pragma once

#include <typeinfo>

namespace engine {

// dynamic_cast<T*> with a fast path for a node whose class is exactly T: the battle's frame step
// casts every bomb and enemy it walks, thousands of times a second of game time, and a full
// dynamic_cast walks the class hierarchy each time. Same answer as dynamic_cast for every node.
template <typename T, typename From>
T* nodeCast(From* node) {
    if (node == nullptr) {
        return nullptr;
    }
    if (typeid(*node) == typeid(T)) {
        return static_cast<T*>(node);
    }
    return dynamic_cast<T*>(node);
}

}  // namespace engine
