/*
 * Holds the in-memory store and the SQLite store to one contract: defaults for absent keys, exact
 * values, strict types and a sorted listing. The fixture makes a fresh store for each case and the
 * tests see only the SettingsStore interface, so another store is covered by one more row in the
 * table at the end. Reads go to the same open store that took the writes; nothing here is about
 * reopening a file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/store/MemoryStore.h"
#include "engine/store/SqliteStore.h"

namespace fs = std::filesystem;
using engine::SettingsStore;

namespace {

// Each store under test, made fresh; the SQLite one in its own temporary folder.
struct StoreKind {
    const char* name;
    // Gives the caller ownership of the store. The folder exists and is empty at the call, and a
    // store without files may ignore it.
    std::function<std::unique_ptr<SettingsStore>(const fs::path& dir)> make;
};

void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

class StoreValues : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        // A parameterised test's name ends in "/N": taken as it is, the folder removed at the end
        // would be a child of the one made here.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        dir_ = fs::temp_directory_path() / ("zelvoria-store-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Comes last because the SQLite kind opens its file in the folder just made.
        store_ = GetParam().make(dir_);
    }
    void TearDown() override {
        // The store goes before its folder: closing it may still touch the file inside.
        store_.reset();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    std::unique_ptr<SettingsStore> store_;
};

TEST_P(StoreValues, MissingKeysGiveTheCallersDefault) {
    // Asked with both defaults, since a store that answered a fixed value would pass one of the
    // two.
    EXPECT_TRUE(store_->getBool("absent", true));
    EXPECT_FALSE(store_->getBool("absent", false));
    EXPECT_EQ(store_->getInt("absent", 5), 5);
    EXPECT_EQ(store_->getString("absent", "0"), "0");
    // Asking for a key must not create it.
    EXPECT_TRUE(store_->entries().empty());
}

TEST_P(StoreValues, ValuesReadBackAsWritten) {
    store_->setBool("flag", true);
    store_->setBool("off", false);
    store_->setInt("negative", -42);
    store_->setInt("max", INT_MAX);
    store_->setInt("min", INT_MIN);
    store_->setString("empty", "");
    store_->setString("text", "1767225600");
    // The single quotes would end an SQL literal early if the text were pasted into a statement,
    // and the other characters take several bytes each.
    store_->setString("utf8", "ボム 'quoted' \"x\"");

    // Each default below differs from the value written, so a lost write cannot pass for a good
    // read.
    EXPECT_TRUE(store_->getBool("flag", false));
    EXPECT_FALSE(store_->getBool("off", true));
    EXPECT_EQ(store_->getInt("negative", 0), -42);
    EXPECT_EQ(store_->getInt("max", 0), INT_MAX);
    EXPECT_EQ(store_->getInt("min", 0), INT_MIN);
    EXPECT_EQ(store_->getString("empty", "default"), "");
    EXPECT_EQ(store_->getString("text", ""), "1767225600");
    EXPECT_EQ(store_->getString("utf8", ""), "ボム 'quoted' \"x\"");
}

TEST_P(StoreValues, AValueReadAsAnotherTypeGivesTheDefault) {
    store_->setInt("number", 7);
    store_->setString("digits", "5");
    store_->setBool("flag", true);

    // Nothing is converted: 7 does not read as text or as true, and "5" does not read as a number.
    EXPECT_EQ(store_->getString("number", "none"), "none");
    EXPECT_FALSE(store_->getBool("number", false));
    EXPECT_EQ(store_->getInt("digits", -1), -1);
    EXPECT_FALSE(store_->getBool("digits", false));
    EXPECT_EQ(store_->getInt("flag", -1), -1);
    EXPECT_EQ(store_->getString("flag", "none"), "none");

    // Rewriting a key with another type replaces it wholly.
    store_->setString("number", "seven");
    // The old integer must be gone, not kept beside the new text under the same key.
    EXPECT_EQ(store_->getInt("number", -1), -1);
    EXPECT_EQ(store_->getString("number", ""), "seven");
}

TEST_P(StoreValues, KeysAreExactAndEntriesListEveryOne) {
    store_->setInt("playCount_01", 3);
    // Differs from the first key only in the case of one letter and must stay a separate entry.
    store_->setInt("PlayCount_01", 4);
    store_->setBool("soundKey", false);
    store_->setString("saveDay", "2026/01/01");
    // The second write to this key replaces the first, so five writes leave four entries.
    store_->setInt("playCount_01", 9);
    EXPECT_TRUE(store_->flush());

    const auto entries = store_->entries();
    // Stops the test on a wrong size, because the loop below indexes the entries by the expected
    // count.
    ASSERT_EQ(entries.size(), 4u);
    // Sorted by the bytes of the key: capital P comes before small p, and "saveDay" before
    // "soundKey". Values are listed as text whatever their type, so the boolean appears as
    // "false".
    const std::vector<std::tuple<std::string, SettingsStore::Type, std::string>> expected = {
        {"PlayCount_01", SettingsStore::Type::Int, "4"},
        {"playCount_01", SettingsStore::Type::Int, "9"},
        {"saveDay", SettingsStore::Type::String, "2026/01/01"},
        {"soundKey", SettingsStore::Type::Bool, "false"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].key, std::get<0>(expected[i]));
        EXPECT_EQ(entries[i].type, std::get<1>(expected[i])) << entries[i].key;
        EXPECT_EQ(entries[i].value, std::get<2>(expected[i])) << entries[i].key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreValues,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&) { return std::make_unique<engine::MemoryStore>(); }},
                      StoreKind{"Sqlite",
                                [](const fs::path& dir) -> std::unique_ptr<SettingsStore> {
                                    return engine::SqliteStore::open((dir / "settings.db").string());
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
