#pragma once

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

// Builds a fresh scene from its name and arguments, for the hosts' start-up flag and the runner's
// "scene" command: splash, title, chara-select MODE, battle CHARA MODE, tutorial, gallery-illust,
// gallery-voice, voice-set N, gallery-bgm, comic N; and, for testing and screenshots only, soul-shop
// and bomb-shop (an empty screen with that shop opened on top). Unknown names and bad arguments yield null
// with a message in *error.
namespace SceneCatalog {
engine::RefPtr<engine::Scene> create(const std::vector<std::string>& words, std::string* error);
// The names, for --help texts.
const std::vector<std::string>& names();
}  // namespace SceneCatalog
