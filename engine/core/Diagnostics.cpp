/*
 * Records missing names in a set and passes a name on only when its insertion was new.
 */
#include "engine/core/Diagnostics.h"

#include <cstdio>

namespace engine {

void Diagnostics::reportMissing(const std::string& name) {
    if (!reported_.insert(name).second) {
        return;
    }
    if (sink_) {
        sink_(name);
    } else {
        std::fprintf(stderr, "missing asset: %s\n", name.c_str());
    }
}

}  // namespace engine
