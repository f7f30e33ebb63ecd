#include "RankingBoard.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

RankingBoard::RankingBoard(std::string path) : path_(std::move(path)) {
    read();
}

void RankingBoard::submit(const std::string& board, int value) {
    // A board name with blanks would break the line format; the game's boards have none.
    if (board.empty() || board.find_first_of(" \t\r\n") != std::string::npos) {
        std::cerr << "zelvoria: ranking board name '" << board << "' refused\n";
        return;
    }
    const auto it = best_.find(board);
    if (it != best_.end() && it->second >= value) {
        return;
    }
    best_[board] = value;
    write();
}

std::string RankingBoard::summary() const {
    if (best_.empty()) {
        return "まだ記録がありません。";
    }
    std::string text;
    for (const auto& [board, value] : best_) {
        text += board + ": " + std::to_string(value) + "\n";
    }
    return text;
}

void RankingBoard::read() {
    std::ifstream in(path_);
    if (!in) {
        return;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream fields(line);
        std::string board;
        long long value = 0;
        std::string rest;
        if (!(fields >> board >> value) || (fields >> rest) || value < INT32_MIN || value > INT32_MAX) {
            if (!line.empty()) {
                std::cerr << "zelvoria: " << path_ << ":" << number << ": not 'board value', skipped\n";
            }
            continue;
        }
        const auto it = best_.find(board);
        if (it == best_.end() || it->second < value) {
            best_[board] = static_cast<int>(value);
        }
    }
}

void RankingBoard::write() const {
    const std::string temporary = path_ + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [board, value] : best_) {
            out << board << ' ' << value << '\n';
        }
        out.flush();
        if (!out) {
            std::cerr << "zelvoria: cannot write the ranking to " << temporary << "\n";
            return;
        }
    }
    if (std::rename(temporary.c_str(), path_.c_str()) != 0) {
        std::cerr << "zelvoria: cannot replace " << path_ << "\n";
    }
}
