/*
 * Appends one line per call under a local time stamp, reopening the file each time, and reports on
 * stderr only the first failure an object sees.
 */
#include "AnalyticsLog.h"

#include <ctime>
#include <fstream>
#include <iostream>

void AnalyticsLog::append(const std::string& line) {
    std::ofstream out(path_, std::ios::app);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    out << stamp << ' ' << line << '\n';
    if (!out && !reportedFailure_) {
        reportedFailure_ = true;
        std::cerr << "zelvoria: cannot append to " << path_ << "\n";
    }
}
