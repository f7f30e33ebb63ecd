#pragma once

#include <string>

#include "engine/core/FieldWriter.h"

// The running layer's class, and its stage when it has one ("GameScene stage 2"), for the frame
// report. Reads only the stage among the layer's fields.
class SceneLabel : public engine::FieldWriter {
public:
    std::string read();

    // The running layer's own fields, as the runner's `state` prints them.
    static std::string runningLayerFields();

    void field(const char* name, int value) override;
    void field(const char*, bool) override {}
    void field(const char*, float) override {}
    void field(const char*, double) override {}
    void field(const char*, const std::string&) override {}

private:
    int stage_ = -1;
};
