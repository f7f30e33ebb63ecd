#include "FrameReport.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "SimJson.h"

namespace {

// To the microsecond: finer is noise.
double millis(double value) {
    return std::round(value * 1000) / 1000;
}

// The value below which `fraction` of the sorted samples lie (nearest rank).
double rank(const std::vector<float>& sorted, double fraction) {
    if (sorted.empty()) {
        return 0;
    }
    const auto at = static_cast<size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<size_t>(at, 1)) - 1];
}

}  // namespace

std::unique_ptr<FrameReport> FrameReport::create(const std::string& path, double budgetMs,
                                                 std::string* error) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*file) {
        *error = "cannot write " + path + " (" + std::strerror(errno) + ")";
        return nullptr;
    }
    auto report = std::make_unique<FrameReport>(file.get(), budgetMs);
    report->file_ = std::move(file);
    return report;
}

FrameReport::FrameReport(std::ostream* out, double budgetMs) : out_(out), budgetMs_(budgetMs) {
    // An hour of frames, so that the list never grows inside a frame of the first hour.
    workMs_.reserve(60 * 3600);
}

void FrameReport::frame(const Frame& frame) {
    if (finished_) {
        return;
    }
    const double work = frame.stepMs + frame.drawMs;
    workMs_.push_back(static_cast<float>(work));
    const bool over = work > budgetMs_;
    // Shown after its slot ended: it began late, or worked so long that it ran past it.
    const bool late = frame.lateMs + work > budgetMs_;
    if (!over && !late) {
        return;
    }
    overBudget_ += over ? 1 : 0;
    missed_ += late ? 1 : 0;
    const SimJson line = {{"frame", frame.number},
                          {"game_s", millis(frame.gameSeconds)},
                          {"scene", frame.scene},
                          {"why", over ? "over budget" : "missed"},
                          {"late_ms", millis(frame.lateMs)},
                          {"step_ms", millis(frame.stepMs)},
                          {"draw_ms", millis(frame.drawMs)}};
    *out_ << jsonLine(line) << "\n";
}

void FrameReport::event(int64_t number, double gameSeconds, const std::string& what) {
    if (finished_) {
        return;
    }
    const SimJson line = {{"event", what}, {"frame", number}, {"game_s", millis(gameSeconds)}};
    *out_ << jsonLine(line) << "\n";
    // Events are few; a script that watches the file sees each one as it happens.
    out_->flush();
}

FrameReport::Summary FrameReport::summary() const {
    Summary summary;
    summary.frames = static_cast<int64_t>(workMs_.size());
    summary.overBudget = overBudget_;
    summary.missed = missed_;
    std::vector<float> sorted = workMs_;
    std::sort(sorted.begin(), sorted.end());
    summary.medianMs = rank(sorted, 0.5);
    summary.p99Ms = rank(sorted, 0.99);
    summary.p999Ms = rank(sorted, 0.999);
    summary.maxMs = sorted.empty() ? 0 : sorted.back();
    return summary;
}

void FrameReport::finish() {
    if (finished_) {
        return;
    }
    const Summary s = summary();
    const SimJson line = {{"summary",
                           {{"frames", s.frames},
                            {"budget_ms", millis(budgetMs_)},
                            {"over_budget", s.overBudget},
                            {"missed", s.missed},
                            {"median_ms", millis(s.medianMs)},
                            {"p99_ms", millis(s.p99Ms)},
                            {"p999_ms", millis(s.p999Ms)},
                            {"max_ms", millis(s.maxMs)}}}};
    *out_ << jsonLine(line) << "\n";
    out_->flush();
    finished_ = true;
}
