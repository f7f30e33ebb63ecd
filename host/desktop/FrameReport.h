#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// `--frame-report FILE`: how each window frame kept its budget. A line of JSON for every frame
// whose work (the game's step plus drawing and presenting) went over the budget or that was shown
// after its slot had passed (the pacer missed it: a late wake-up or a slow frame before), with the
// frame's number, game time and what was on screen; lines for what the player did and where the
// game went (a throw, a new stage); at the end one line with the distribution of all frames.
// Times are milliseconds of wall time.
class FrameReport {
public:
    struct Frame {
        int64_t number = 0;      // frames the game has stepped, this one included
        double gameSeconds = 0;  // game time at the frame, number / 60 s
        std::string scene;       // the running layer's class, and its stage where it has one
        double lateMs = 0;       // how long after its slot's start the frame began (0: on time)
        double stepMs = 0;       // the game's step (director and scheduler)
        double drawMs = 0;       // drawing the scene and presenting it
    };
    struct Summary {
        int64_t frames = 0;
        int64_t overBudget = 0;
        int64_t missed = 0;
        double medianMs = 0;  // of step + draw
        double p99Ms = 0;
        double p999Ms = 0;
        double maxMs = 0;
    };

    // Null with the reason in *error when FILE cannot be written.
    static std::unique_ptr<FrameReport> create(const std::string& path, double budgetMs, std::string* error);
    // Writes into `out` (not owned; must outlive the report), for tests.
    FrameReport(std::ostream* out, double budgetMs);

    void frame(const Frame& frame);
    // Something that happened at frame `number`, e.g. "throw" or "stage 2".
    void event(int64_t number, double gameSeconds, const std::string& what);
    Summary summary() const;
    // Writes the summary line and flushes; the report takes nothing after it.
    void finish();

private:
    std::unique_ptr<std::ofstream> file_;  // owned; null when writing into a stream of the caller
    std::ostream* out_;                    // file_ or the caller's stream
    double budgetMs_;
    std::vector<float> workMs_;  // step + draw of every frame, in order
    int64_t overBudget_ = 0;
    int64_t missed_ = 0;
    bool finished_ = false;
};
