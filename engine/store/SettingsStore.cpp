/*
 * Names each value type; SqliteStore writes these names to its table and matches them when
 * reading.
 */
#include "engine/store/SettingsStore.h"

namespace engine {

const char* SettingsStore::typeName(Type type) {
    switch (type) {
        case Type::Bool:
            return "bool";
        case Type::Int:
            return "int";
        case Type::String:
            return "string";
    }
    return "string";
}

}  // namespace engine
