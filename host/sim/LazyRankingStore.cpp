/*
 * Puts off opening the real ranking store until a call needs it, then forwards every call to it.
 */
#include "LazyRankingStore.h"

RankingStore* LazyRankingStore::store(std::string* error) {
    // The lock covers the opening alone; the forwarded calls run outside it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!opened_) {
        // Set before the attempt, so a failed open is not tried again.
        opened_ = true;
        store_ = RankingStore::open(where_, &failure_);
    }
    if (!store_ && error != nullptr) {
        *error = failure_;
    }
    return store_.get();
}

bool LazyRankingStore::submitAll(const std::vector<RankingSubmission>& batch,
                                 std::vector<RankingOutcome>* outcomes, std::string* error) {
    RankingStore* opened = store(error);
    return opened != nullptr && opened->submitAll(batch, outcomes, error);
}

bool LazyRankingStore::top(int chara, int limit, std::vector<RankingEntry>* entries, std::string* error) {
    RankingStore* opened = store(error);
    return opened != nullptr && opened->top(chara, limit, entries, error);
}
