#pragma once

#include <string>

// What the page's own tests and benches read of the running game, as one line of JSON: the
// scene's running layer (its class and its own fields, as the runner's `state` lists them) or a
// stored setting. Reading changes nothing in the game.
class PageProbe {
public:
    // {"layer": CLASS, "fields": {...}}; {"layer": null} while no scene runs.
    static std::string layer();
    // {"at": [x, y], "children": [[x, y, visible], ...]}: where the node in the running layer's
    // field `name` and its children are, in world points; {"at": null} when there is none.
    static std::string placed(const std::string& name);
    // {"value": V} for the setting `key` (V null when it is not stored).
    static std::string setting(const std::string& key);
};
