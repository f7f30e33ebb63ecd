#pragma once

#include <string>

// Analytics and ad calls on the desktop: one line per call appended to analytics.log in the data
// folder, with the local time, so that a session's reports can be read afterwards.
class AnalyticsLog {
public:
    explicit AnalyticsLog(std::string path) : path_(std::move(path)) {}

    void append(const std::string& line);

private:
    std::string path_;
    bool reportedFailure_ = false;
};
