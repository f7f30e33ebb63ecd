#pragma once

#include <map>
#include <string>

// The desktop's stand-in for the online ranking: the best value per board, kept in a small text
// file ("board value" per line) so that it outlives the session.
class RankingBoard {
public:
    explicit RankingBoard(std::string path);

    // Keeps `value` when it beats the stored best of `board`; writes the file at once (through a
    // temporary file and a rename, so a crash never leaves half a board).
    void submit(const std::string& board, int value);
    const std::map<std::string, int>& best() const { return best_; }
    // The text the ranking message box shows.
    std::string summary() const;

private:
    void read();
    void write() const;

    std::string path_;
    std::map<std::string, int> best_;
};
