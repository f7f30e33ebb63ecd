/*
 * Keeps settings in a map as text with a type beside it. Setters replace the whole entry, getters
 * check the type before turning the text back into a value, and a flush is merely counted, as
 * there is nothing to write to.
 */
#include "engine/store/MemoryStore.h"

#include <charconv>

namespace engine {

bool MemoryStore::getBool(const std::string& key, bool defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.type != Type::Bool) {
        return defaultValue;
    }
    return it->second.value == "true";
}

int MemoryStore::getInt(const std::string& key, int defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.type != Type::Int) {
        return defaultValue;
    }
    int value = defaultValue;
    const std::string& text = it->second.value;
    // Leaves value alone when the text does not parse, so the default survives.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string MemoryStore::getString(const std::string& key, const std::string& defaultValue) const {
    const auto it = values_.find(key);
    if (it == values_.end() || it->second.type != Type::String) {
        return defaultValue;
    }
    return it->second.value;
}

void MemoryStore::setBool(const std::string& key, bool value) {
    // The type is replaced too: a key that held an int now gives getInt its default.
    values_[key] = Entry{key, Type::Bool, value ? "true" : "false"};
}

void MemoryStore::setInt(const std::string& key, int value) {
    values_[key] = Entry{key, Type::Int, std::to_string(value)};
}

void MemoryStore::setString(const std::string& key, const std::string& value) {
    values_[key] = Entry{key, Type::String, value};
}

bool MemoryStore::flush() {
    ++flushes_;
    return true;
}

std::vector<SettingsStore::Entry> MemoryStore::entries() const {
    std::vector<Entry> result;
    result.reserve(values_.size());
    // The map iterates by key, which gives the sorted order the interface promises.
    for (const auto& [key, entry] : values_) {
        result.push_back(entry);
    }
    return result;
}

}  // namespace engine
