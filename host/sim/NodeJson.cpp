/*
 * Walks a node tree depth first and builds one nested JSON object from it. Common properties come
 * first, then those found by dynamic_cast, then whatever the node writes through JsonFieldWriter,
 * and last the children, each described by the same function.
 */
#include "NodeJson.h"

#include "JsonFieldWriter.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItem.h"
#include "engine/core/Node.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"

SimJson NodeJson::describe(const engine::Node& node) {
    SimJson out = SimJson::object();
    out["class"] = node.className();
    out["tag"] = node.tag();
    out["z"] = node.zOrder();
    out["x"] = jsonNumber(node.positionX());
    out["y"] = jsonNumber(node.positionY());
    // A node that ignores its anchor for positioning is reported with anchor 0, 0, whatever
    // anchorPoint() holds.
    engine::Vec2 anchor = node.isIgnoreAnchorPointForPosition() ? engine::Vec2{0, 0} : node.anchorPoint();
    out["ax"] = jsonNumber(anchor.x);
    out["ay"] = jsonNumber(anchor.y);
    out["w"] = jsonNumber(node.contentSize().width);
    out["h"] = jsonNumber(node.contentSize().height);
    out["sx"] = jsonNumber(node.scaleX());
    out["sy"] = jsonNumber(node.scaleY());
    out["visible"] = node.isVisible();
    out["opacity"] = node.opacity();
    // These casts are separate tests rather than an else chain, so a node matching several kinds
    // gets the keys of each.
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        out["frame"] = sprite->frameName();
    }
    if (auto* label = dynamic_cast<const engine::LabelBMFont*>(&node)) {
        out["text"] = label->string();
    }
    if (auto* label = dynamic_cast<const engine::LabelTTF*>(&node)) {
        out["text"] = label->string();
    }
    if (auto* item = dynamic_cast<const engine::MenuItem*>(&node)) {
        out["enabled"] = item->isEnabled();
    }
    if (auto* menu = dynamic_cast<const engine::Menu*>(&node)) {
        out["enabled"] = menu->isEnabled();
    }
    if (auto* bar = dynamic_cast<const engine::ProgressTimer*>(&node)) {
        out["percent"] = jsonNumber(bar->percentage());
    }
    out["actions"] = node.numberOfRunningActions();
    // The writer assigns by key into the same object, so a field named like an earlier key, such
    // as "x", replaces that value.
    JsonFieldWriter writer(&out);
    node.dumpFields(writer);
    SimJson children = SimJson::array();
    for (const engine::Node* child : node.children()) {
        children.push_back(describe(*child));
    }
    out["children"] = std::move(children);
    return out;
}

SimJson NodeJson::fields(const engine::Node& node) {
    SimJson out = SimJson::object();
    JsonFieldWriter writer(&out);
    node.dumpFields(writer);
    return out;
}
