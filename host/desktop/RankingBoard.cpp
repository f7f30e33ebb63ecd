/*
 * Keeps scores on disk and posts them as JSON from one worker thread. submit records a score in
 * outbox_ and local_, saves both, sets dirty_ and wakes run, which copies the front entry, sends
 * it with mutex_ released and pops the front once send returns true. dirty_, busy_ and stopping_
 * are the flags the two condition variables wait on, and they change under mutex_ once the thread
 * runs. The constructor loads the files before it starts the thread, which is why loadFiles takes
 * no lock.
 */
#include "RankingBoard.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "app/CurlLibrary.h"

namespace {

constexpr size_t kLocalBest = 10;
// A submission's answer waits for the board to play its replay again.
constexpr long kSendTimeoutMs = 30000;
// Submissions kept while offline at most (each with a replay of up to a megabyte).
constexpr size_t kMaxOutbox = 20;

// A file that cannot be opened reads as empty text, which loadFiles treats like a first start.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Through a temporary file and a rename, so that a crash never leaves half a file.
void writeFile(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Buffered bytes may fail only when they reach the disk, so the flush comes before the
        // check. On failure the old file at `path` stays as it was.
        out.flush();
        if (!out) {
            std::cerr << "zelvoria: ranking: cannot write " << temporary << "\n";
            return;
        }
    }
    // The block above has closed the stream, so a finished file is what gets renamed.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::cerr << "zelvoria: ranking: cannot replace " << path << "\n";
    }
}

std::string newPlayerId() {
    std::random_device entropy;
    std::string id;
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) {
        id += digits[entropy() % 16];
    }
    return id;
}

// An empty or damaged id file fails here, and loadFiles then makes a new id and saves it.
bool validPlayerId(const std::string& id) {
    return !id.empty() && id.size() <= 64 &&
           id.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_") ==
               std::string::npos;
}

// libcurl prints the answer to stdout when it has no callback, and takes any return value other
// than the number of bytes given as a write error.
size_t discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

}  // namespace

RankingBoard::RankingBoard(std::string serverUrl, std::string dataDir, std::string name)
    : serverUrl_(std::move(serverUrl)), dataDir_(std::move(dataDir)), name_(std::move(name)) {
    loadFiles();
    // Set before the thread starts, so run's first wait passes at once when an earlier session
    // left entries.
    dirty_ = !outbox_.empty();
    sender_ = std::thread([this] { run(); });
}

RankingBoard::~RankingBoard() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, or run could test its condition, miss the notification and sleep on
        // while join waits for it.
        stopping_ = true;
    }
    wake_.notify_all();
    // run looks at stopping_ only between sends, so this lasts as long as the request under way.
    sender_.join();
}

void RankingBoard::loadFiles() {
    const std::string idPath = dataDir_ + "/ranking_player";
    std::string id = readFile(idPath);
    // The id is saved with a line end, which must come off before the check because validPlayerId
    // takes no such character.
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) {
        id.pop_back();
    }
    if (!validPlayerId(id)) {
        id = newPlayerId();
        writeFile(idPath, id + "\n");
    }
    player_ = id;

    // With exceptions off, empty or broken JSON gives a discarded value that is neither array nor
    // object, so the file counts as holding nothing. An entry without a chara or score gets -1 and
    // is skipped.
    const auto outbox = nlohmann::json::parse(readFile(dataDir_ + "/ranking_outbox.json"), nullptr, false);
    if (outbox.is_array()) {
        for (const auto& item : outbox) {
            const int chara = item.value("chara", -1);
            const int64_t score = item.value("score", int64_t{-1});
            if ((chara == 0 || chara == 1) && score >= 0) {
                outbox_.push_back(
                    {chara, score, item.value("combo", int64_t{-1}), item.value("replay", std::string())});
            }
        }
    }
    const auto local = nlohmann::json::parse(readFile(dataDir_ + "/ranking_local.json"), nullptr, false);
    for (int chara = 0; chara < 2 && local.is_object(); ++chara) {
        const auto list = local.find(std::to_string(chara));
        if (list == local.end() || !list->is_array()) {
            continue;
        }
        for (const auto& score : *list) {
            if (score.is_number_unsigned() && local_[chara].size() < kLocalBest) {
                local_[chara].push_back(score.get<int64_t>());
            }
        }
        // Sorting through reverse iterators puts the best first, the order upper_bound in submit
        // relies on.
        std::sort(local_[chara].rbegin(), local_[chara].rend());
    }
}

void RankingBoard::submit(int chara, int64_t score, int64_t combo, std::string replay) {
    if ((chara != 0 && chara != 1) || score < 0) {
        std::cerr << "zelvoria: ranking: score " << score << " of heroine " << chara << " refused\n";
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        outbox_.push_back({chara, score, combo, std::move(replay)});
        if (outbox_.size() > kMaxOutbox) {
            // Offline for long: the oldest give way, so that the outbox never grows without end.
            outbox_.pop_front();
        }
        std::vector<int64_t>& best = local_[chara];
        // upper_bound places a score after its equals: 700 into 900, 700, 500 gives 900, 700, 700,
        // 500. When ten are held, a score that beats none lands at the end and is dropped again
        // just below.
        best.insert(std::upper_bound(best.begin(), best.end(), score, std::greater<int64_t>()), score);
        if (best.size() > kLocalBest) {
            best.pop_back();
        }
        // On disk before anything is sent: a crash or a quit now loses nothing.
        saveOutbox();
        saveLocal();
        dirty_ = true;
    }
    wake_.notify_all();
}

void RankingBoard::waitUntilTried() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Tried does not mean delivered: offline, this returns after the failed attempt with the
    // entries still in the outbox. Shutting down ends the wait too.
    tried_.wait(lock, [this] { return (!dirty_ && !busy_) || stopping_; });
}

void RankingBoard::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return dirty_ || stopping_; });
        if (stopping_) {
            break;
        }
        // Cleared before the loop, not after it: a submit during a send sets it again, and run
        // then makes another pass even if this one broke off.
        dirty_ = false;
        busy_ = true;
        while (!outbox_.empty() && !stopping_) {
            // A copy, because submit may change the deque while the lock is released; releasing it
            // keeps submit and pending from waiting on the network.
            const Submission next = outbox_.front();
            lock.unlock();
            bool delivered = false;
            const bool done = send(next, &delivered);
            lock.lock();
            if (!done) {
                break;  // offline or busy: everything stays for the next submission or start
            }
            outbox_.pop_front();
            saveOutbox();
        }
        busy_ = false;
        tried_.notify_all();
    }
    // The loop can end with dirty_ still set, so waiters are woken to see stopping_.
    tried_.notify_all();
}

// Runs without mutex_: it reads only the const members and player_, which is settled before the
// thread starts. Returning false keeps the entry and ends run's pass.
bool RankingBoard::send(const Submission& submission, bool* delivered) {
    if (serverUrl_.empty()) {
        return false;
    }
    const CurlLibrary* lib = CurlLibrary::get();
    CURL* curl = lib ? lib->easyInit() : nullptr;
    if (curl == nullptr) {
        return false;
    }
    const std::string url = serverUrl_ + "/ranking";
    nlohmann::json fields = {
        {"player", player_}, {"name", name_}, {"chara", submission.chara}, {"score", submission.score}};
    if (submission.combo >= 0) {
        fields["combo"] = submission.combo;
    }
    if (!submission.replay.empty()) {
        fields["replay"] = submission.replay;
    }
    // libcurl does not copy CURLOPT_POSTFIELDS, so `body` has to live until easyPerform returns.
    const std::string body = fields.dump();
    curl_slist* headers = lib->slistAppend(nullptr, "Content-Type: application/json");
    lib->easySetopt(curl, CURLOPT_URL, url.c_str());
    lib->easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    lib->easySetopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    lib->easySetopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    lib->easySetopt(curl, CURLOPT_TIMEOUT_MS, kSendTimeoutMs);
    // Keeps libcurl from using signals for its timeouts, which does not go with several threads.
    lib->easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->easySetopt(curl, CURLOPT_WRITEFUNCTION, discard);
    const CURLcode result = lib->easyPerform(curl);
    // Stays 0 when no HTTP answer came, which counts below as worth another try.
    long status = 0;
    lib->easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib->slistFreeAll(headers);
    lib->easyCleanup(curl);
    // The copy has no replay, so this condition cannot hold again and the recursion goes one level
    // deep at most.
    if (status == 413 && !submission.replay.empty()) {
        // A board that takes no replay this large still gets the score; one that wants replays
        // says so itself.
        Submission alone = submission;
        alone.replay.clear();
        return send(alone, delivered);
    }
    // Passing troubles keep the entry: 503 or 429 returns false. 204 counts as delivered, while
    // 400 returns true undelivered, so run drops the entry instead of letting it block those
    // behind it.
    if (result != CURLE_OK || status == 429 || status >= 500 || status == 0) {
        return false;
    }
    *delivered = status >= 200 && status < 300;
    if (!*delivered) {
        // The server refused the data itself (a name it does not take, say): sending it again
        // would be refused again.
        std::cerr << "zelvoria: ranking: the server refused a score (HTTP " << status << "); dropped\n";
    }
    return true;
}

// The caller holds mutex_. An unknown combo and an empty replay are left out, and loadFiles puts
// back -1 and the empty string for them.
void RankingBoard::saveOutbox() const {
    nlohmann::json list = nlohmann::json::array();
    for (const Submission& submission : outbox_) {
        nlohmann::json item = {{"chara", submission.chara}, {"score", submission.score}};
        if (submission.combo >= 0) {
            item["combo"] = submission.combo;
        }
        if (!submission.replay.empty()) {
            item["replay"] = submission.replay;
        }
        list.push_back(std::move(item));
    }
    writeFile(dataDir_ + "/ranking_outbox.json", list.dump() + "\n");
}

// The keys are the chara numbers as text, as loadFiles looks them up. The caller holds mutex_.
void RankingBoard::saveLocal() const {
    writeFile(dataDir_ + "/ranking_local.json",
              nlohmann::json{{"0", local_[0]}, {"1", local_[1]}}.dump() + "\n");
}

std::string RankingBoard::pageUrl() const {
    return serverUrl_.empty() ? std::string() : serverUrl_ + "/ranking.html";
}

// Counts the entry being sent as well, since it leaves the outbox only after its send.
size_t RankingBoard::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return outbox_.size();
}

std::string RankingBoard::localTopTen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // One line stands for both lists when neither has a score; if just one is empty, it keeps its
    // heading with that line under it.
    if (local_[0].empty() && local_[1].empty()) {
        return "まだ記録がありません。";
    }
    std::string text;
    const char* heroines[2] = {"ピコ", "ルル"};
    for (int chara = 0; chara < 2; ++chara) {
        text += std::string(heroines[chara]) + "\n";
        if (local_[chara].empty()) {
            text += "  まだ記録がありません。\n";
        }
        for (size_t i = 0; i < local_[chara].size(); ++i) {
            text += "  " + std::to_string(i + 1) + ". " + std::to_string(local_[chara][i]) + "\n";
        }
    }
    return text;
}
