#pragma once

#include "SimJson.h"
#include "engine/core/FieldWriter.h"

// Collects a node's own fields into a JSON object under their names.
class JsonFieldWriter : public engine::FieldWriter {
public:
    // `target` is not owned and must outlive the writer; fields are added to it.
    explicit JsonFieldWriter(SimJson* target) : target_(target) {}

    void field(const char* name, bool value) override { (*target_)[name] = value; }
    void field(const char* name, int value) override { (*target_)[name] = value; }
    void field(const char* name, float value) override { (*target_)[name] = jsonNumber(value); }
    void field(const char* name, double value) override { (*target_)[name] = jsonNumber(value); }
    void field(const char* name, const std::string& value) override { (*target_)[name] = value; }
    using engine::FieldWriter::field;

private:
    SimJson* target_;
};
