#include "app/SavedState.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "engine/core/Director.h"
#include "engine/store/SettingsStore.h"

namespace SavedState {

namespace {

engine::SettingsStore& store() {
    return engine::Director::instance()->store();
}

std::string indexed(const std::string& format, int a, int b = 0, int c = 0) {
    char key[64];
    std::snprintf(key, sizeof key, format.c_str(), a, b, c);
    return key;
}

}  // namespace

BoolKey questIllust(int n) {
    assert(n >= 1 && n <= 17 && "illustrations are numbered 01 to 17");
    return BoolKey{indexed(questIllustFamily.name, n), questIllustFamily.defaultValue};
}

BoolKey questBgm(int n) {
    assert(n >= 1 && n <= 7 && "music tracks and clips are numbered 01 to 07");
    return BoolKey{indexed(questBgmFamily.name, n), questBgmFamily.defaultValue};
}

IntKey questVoice(int set, int heroine, int clip) {
    assert(set >= 1 && set <= 5 && "voice sets are numbered 01 to 05");
    assert(heroine >= 0 && heroine <= 1 && "the heroine field is 00 or 01");
    assert(clip >= 1 && clip <= 4 && "a set has clips 01 to 04");
    return IntKey{indexed(questVoiceFamily.name, set, heroine, clip), questVoiceFamily.defaultValue};
}

bool get(const BoolKey& key) {
    return store().getBool(key.name, key.defaultValue);
}
int get(const IntKey& key) {
    return store().getInt(key.name, key.defaultValue);
}
std::string get(const StringKey& key) {
    return store().getString(key.name, key.defaultValue);
}

void set(const BoolKey& key, bool value) {
    store().setBool(key.name, value);
}
void set(const IntKey& key, int value) {
    store().setInt(key.name, value);
}
void set(const StringKey& key, const std::string& value) {
    store().setString(key.name, value);
}

int add(const IntKey& key, int delta) {
    // A damaged store may hold a value near the limits; saturate instead of wrapping around.
    const int64_t sum = static_cast<int64_t>(get(key)) + delta;
    const int value = static_cast<int>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
    set(key, value);
    return value;
}

void flush() {
    // The writes stay readable for this run; only their survival of a restart is in doubt. Said
    // once: a store that cannot write will fail every flush after this one too.
    static bool reported = false;
    if (!store().flush() && !reported) {
        reported = true;
        std::cerr << "SavedState: the settings store could not be written; progress since the last save may "
                     "be lost\n";
    }
}

}  // namespace SavedState
