/*
 * Settings entries are encoded to one string and decoded back, and the result must match in order,
 * key, type and value text. Malformed strings must make decode return false without changing the
 * caller's vector. An empty string is not malformed: it decodes to no entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/web/StoredEntries.h"

using engine::SettingsStore;
using engine::StoredEntries;

namespace {

bool same(const std::vector<SettingsStore::Entry>& a, const std::vector<SettingsStore::Entry>& b) {
    // Checked first because the loop indexes b by a's size and would read past a shorter b.
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].type != b[i].type || a[i].value != b[i].value) {
            return false;
        }
    }
    return true;
}

TEST(StoredEntries, EveryKeyAndValueComesBackAsItWentIn) {
    const std::vector<SettingsStore::Entry> entries = {
        {"initKey", SettingsStore::Type::Bool, "false"},
        {"playCount_01", SettingsStore::Type::Int, "-12"},
        {"saveDay", SettingsStore::Type::String, "20270104"},
        {"a:b", SettingsStore::Type::String, "3:x"},            // colons and lengths inside
        {"line", SettingsStore::Type::String, "one\ntwo\r\n"},  // line ends
        {"empty", SettingsStore::Type::String, ""},
        {"名前", SettingsStore::Type::String, "ピコ"},  // lengths are bytes, not characters
    };
    std::vector<SettingsStore::Entry> back;
    ASSERT_TRUE(StoredEntries::decode(StoredEntries::encode(entries), back));
    EXPECT_TRUE(same(back, entries));
    // back still holds the seven entries decoded above, so this passes only if decode replaces the
    // vector's contents instead of appending.
    ASSERT_TRUE(StoredEntries::decode("", back));
    EXPECT_TRUE(back.empty());
}

TEST(StoredEntries, DamagedItemsAreRefusedWholeAndLeaveTheOutputAlone) {
    const std::string good = StoredEntries::encode({{"k", SettingsStore::Type::Int, "1"}});
    const char* cases[] = {
        "x1:k1:1",           // unknown type letter
        "i1:k",              // value missing
        "i1:k5:1",           // value shorter than its length
        "i:k1:1",            // no key length
        "i0:1:1",            // empty key
        "i1:k1:1i",          // a record cut short
        "i9999999999:k1:1",  // a length past any item
        "i-1:k1:1",          // a negative length
        "garbage from elsewhere",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Filled anew for each case, so a decode that clears or appends before failing is caught.
        // In "i1:k1:1i" the fault comes only after one whole record.
        std::vector<SettingsStore::Entry> out = {{"kept", SettingsStore::Type::Bool, "true"}};
        EXPECT_FALSE(StoredEntries::decode(text, out));
        // Stops the test here if out is empty, before out[0] is read.
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].key, "kept");
    }
    std::vector<SettingsStore::Entry> out;
    // Shows that the refusals above do not come from a decoder that refuses everything.
    EXPECT_TRUE(StoredEntries::decode(good, out));
}

}  // namespace
