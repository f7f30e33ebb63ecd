#pragma once

#include <string>

namespace engine {

// Receives a node's own fields by name, for the headless runner's inspection.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual void field(const char* name, bool value) = 0;
    virtual void field(const char* name, int value) = 0;
    // A float stays a float, so that a reader can print it with the precision it has.
    virtual void field(const char* name, float value) = 0;
    virtual void field(const char* name, double value) = 0;
    virtual void field(const char* name, const std::string& value) = 0;
    // Keeps literals from choosing the bool overload.
    void field(const char* name, const char* value) { field(name, std::string(value)); }
};

}  // namespace engine
