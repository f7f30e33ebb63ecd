#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LazyRankingStore.h"

namespace {

std::vector<RankingSubmission> oneSubmission(int64_t score) {
    return {RankingSubmission{"player-1", "Mika", 0, score, "2027-01-04T12:00:00Z"}};
}

// The runner's board opens at its first use and then behaves as the store it opened: a score
// submitted is on the board, a lower one leaves the best alone.
TEST(LazyRankingStore, OpensAtFirstUseAndKeepsWhatWasSubmitted) {
    const auto folder = std::filesystem::temp_directory_path() / ("lazy-board-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "board.db").string();
    LazyRankingStore store(file);
    EXPECT_FALSE(std::filesystem::exists(file)) << "opened before it was used";

    std::vector<RankingOutcome> outcomes;
    std::string error;
    ASSERT_TRUE(store.submitAll(oneSubmission(300), &outcomes, &error)) << error;
    EXPECT_TRUE(std::filesystem::exists(file));
    ASSERT_TRUE(store.submitAll(oneSubmission(200), &outcomes, &error)) << error;
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].best, 300);

    std::vector<RankingEntry> entries;
    ASSERT_TRUE(store.top(0, 10, &entries, &error)) << error;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "Mika");
    EXPECT_EQ(entries[0].score, 300);
    std::filesystem::remove_all(folder);
}

// A board that cannot be opened fails every call with the store's own message, reads and writes
// alike, and is not tried again.
TEST(LazyRankingStore, ABoardThatCannotOpenFailsEachCallWithItsMessage) {
    LazyRankingStore store("/nonexistent-folder-of-the-test/board.db");
    std::string first;
    std::vector<RankingOutcome> outcomes;
    EXPECT_FALSE(store.submitAll(oneSubmission(1), &outcomes, &first));
    EXPECT_FALSE(first.empty());
    std::string second;
    std::vector<RankingEntry> entries;
    EXPECT_FALSE(store.top(0, 10, &entries, &second));
    EXPECT_EQ(second, first);
}

}  // namespace
