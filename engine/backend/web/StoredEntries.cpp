/*
 * Turns a list of settings into one string and back. encode appends a type letter and two
 * length-prefixed fields per entry; decode walks one position forward through the same order, with
 * field moving it past each key and value. Because bytes are counted, nothing needs escaping.
 */
#include "engine/backend/web/StoredEntries.h"

#include <charconv>

namespace engine {

namespace {

char typeLetter(SettingsStore::Type type) {
    return type == SettingsStore::Type::Bool ? 'b' : type == SettingsStore::Type::Int ? 'i' : 's';
}

// One "<length>:<bytes>" field at `pos`; false when the text does not hold one.
bool field(const std::string& text, size_t& pos, std::string& out) {
    const size_t colon = text.find(':', pos);
    // At most nine digits, so the length fits even a 32-bit size_t.
    if (colon == std::string::npos || colon == pos || colon - pos > 9) {
        return false;
    }
    size_t length = 0;
    const auto [end, ec] = std::from_chars(text.data() + pos, text.data() + colon, length);
    // Digits must reach right up to the colon, and the length is compared with the bytes left
    // after it, so no sum can overflow.
    if (ec != std::errc() || end != text.data() + colon || length > text.size() - colon - 1) {
        return false;
    }
    out = text.substr(colon + 1, length);
    pos = colon + 1 + length;
    return true;
}

}  // namespace

// A true Bool named "sound" becomes "b5:sound4:true"; decode reads the key from byte 3, goes on at
// 8 and ends at 14.
std::string StoredEntries::encode(const std::vector<SettingsStore::Entry>& entries) {
    std::string text;
    for (const SettingsStore::Entry& entry : entries) {
        text += typeLetter(entry.type);
        text += std::to_string(entry.key.size()) + ":" + entry.key;
        text += std::to_string(entry.value.size()) + ":" + entry.value;
    }
    return text;
}

bool StoredEntries::decode(const std::string& text, std::vector<SettingsStore::Entry>& out) {
    std::vector<SettingsStore::Entry> entries;
    size_t pos = 0;
    while (pos < text.size()) {
        SettingsStore::Entry entry;
        const char letter = text[pos++];
        if (letter == 'b') {
            entry.type = SettingsStore::Type::Bool;
        } else if (letter == 'i') {
            entry.type = SettingsStore::Type::Int;
        } else if (letter == 's') {
            entry.type = SettingsStore::Type::String;
        } else {
            return false;
        }
        // An empty value is accepted, an empty key is not.
        if (!field(text, pos, entry.key) || !field(text, pos, entry.value) || entry.key.empty()) {
            return false;
        }
        entries.push_back(std::move(entry));
    }
    out = std::move(entries);
    return true;
}

}  // namespace engine
