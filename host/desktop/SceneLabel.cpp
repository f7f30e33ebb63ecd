/*
 * Names what is running for the frame report, taking the first child of the shown scene as its
 * layer. read has the layer dump its fields into this object, and field picks out the stage on the
 * way.
 */
#include "SceneLabel.h"

#include <cstring>

#include "NodeJson.h"
#include "SimJson.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"

namespace {

// The scene the player sees, or the one coming in during a transition.
engine::Scene* shownScene() {
    engine::Scene* scene = engine::Director::instance()->runningScene();
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene)) {
        scene = transition->inScene();
    }
    return scene;
}

}  // namespace

// Gives "{}" when there is no scene or it has no children.
std::string SceneLabel::runningLayerFields() {
    engine::Scene* scene = shownScene();
    if (!scene || scene->children().empty()) {
        return "{}";
    }
    return jsonLine(NodeJson::fields(*scene->children().front()));
}

std::string SceneLabel::read() {
    engine::Scene* scene = shownScene();
    if (!scene || scene->children().empty()) {
        return scene ? scene->className() : "none";
    }
    const engine::Node& layer = *scene->children().front();
    // Cleared on each read: a layer without a stage never sets it, and the previous layer's number
    // would stay in the label. A negative stage is left out too.
    stage_ = -1;
    layer.dumpFields(*this);
    std::string label = layer.className();
    if (stage_ >= 0) {
        label += " stage " + std::to_string(stage_);
    }
    return label;
}

void SceneLabel::field(const char* name, int value) {
    if (std::strcmp(name, "stage") == 0) {
        stage_ = value;
    }
}
