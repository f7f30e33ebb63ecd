#pragma once

#include "SimJson.h"

namespace engine {
class Node;
}

// A node and its subtree as the `tree` query prints them: the engine's common properties, what
// its kind shows (frame, text, enabled, percent), the game class's own fields, then its children
// in drawing order.
class NodeJson {
public:
    static SimJson describe(const engine::Node& node);
    // The game class's own fields alone, for the `state` query.
    static SimJson fields(const engine::Node& node);
};
