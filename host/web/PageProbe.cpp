/*
 * Answers three queries about the game the director is running by assembling JSON text by hand.
 * Two of them take the running scene, step into the incoming one during a transition, and treat
 * its first child as the layer; the third searches the settings store instead. Text passes through
 * one escaping helper and floating-point values through one formatter, and no state is kept
 * between calls.
 */
#include "PageProbe.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/store/SettingsStore.h"

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there and be taken for control characters.
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// JSON has no NaN or infinity, so those become null.
std::string number(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char text[32];
    // Seventeen significant digits let a double be read back exactly; a float 0.1 shows its
    // widened value, 0.10000000149011612.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

class JsonFields : public engine::FieldWriter {
public:
    void field(const char* name, bool value) override { add(name, value ? "true" : "false"); }
    void field(const char* name, int value) override { add(name, std::to_string(value)); }
    void field(const char* name, float value) override { add(name, number(value)); }
    void field(const char* name, double value) override { add(name, number(value)); }
    void field(const char* name, const std::string& value) override { add(name, quoted(value)); }
    std::string text() const { return "{" + text_ + "}"; }

private:
    void add(const char* name, const std::string& value) {
        text_ += (text_.empty() ? "" : ",") + quoted(name) + ":" + value;
    }
    std::string text_;
};

}  // namespace

std::string PageProbe::layer() {
    engine::Scene* scene = engine::Director::instance()->runningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
        scene = transition->inScene();
    }
    if (!scene || scene->children().empty()) {
        return "{\"layer\":null}";
    }
    const engine::Node& layer = *scene->children().front();
    JsonFields fields;
    layer.dumpFields(fields);
    return "{\"layer\":" + quoted(layer.className()) + ",\"fields\":" + fields.text() + "}";
}

std::string PageProbe::placed(const std::string& name) {
    engine::Scene* scene = engine::Director::instance()->runningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
        scene = transition->inScene();
    }
    engine::Node* node =
        scene && !scene->children().empty() ? scene->children().front()->fieldNode(name) : nullptr;
    if (!node) {
        return "{\"at\":null}";
    }
    // A node's position is relative to its parent, so the parent converts it; a node without one
    // is taken as already in world points.
    auto world = [](const engine::Node& n) {
        return n.parent() ? n.parent()->convertToWorldSpace(n.position()) : n.position();
    };
    const engine::Vec2 at = world(*node);
    std::string children;
    for (const auto& child : node->children()) {
        const engine::Vec2 p = world(*child);
        // The first child also opens the outer array, which the return closes: two children give
        // [[1,2,true],[3,4,false]].
        children += (children.empty() ? "[[" : ",[") + number(p.x) + "," + number(p.y) + "," +
                    (child->isVisible() ? "true" : "false") + "]";
    }
    return "{\"at\":[" + number(at.x) + "," + number(at.y) +
           "],\"children\":" + (children.empty() ? "[]" : children + "]") + "}";
}

std::string PageProbe::setting(const std::string& key) {
    for (const engine::SettingsStore::Entry& entry : engine::Director::instance()->store().entries()) {
        if (entry.key == key) {
            // Entry values are held as text, so only the type tells a number 5, written bare, from
            // a string "5", written quoted.
            const bool plain = entry.type != engine::SettingsStore::Type::String;
            return "{\"value\":" + (plain ? entry.value : quoted(entry.value)) + "}";
        }
    }
    return "{\"value\":null}";
}
