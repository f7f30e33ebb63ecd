#include "HostSettings.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

HostSettings HostSettings::load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return {};
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

HostSettings HostSettings::parse(const std::string& text, const std::string& sourceName) {
    HostSettings settings;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#' || content[0] == ';') {
            continue;
        }
        const auto equals = content.find('=');
        const std::string key = equals == std::string::npos ? std::string() : trim(content.substr(0, equals));
        if (key.empty()) {
            std::cerr << "zelvoria: " << sourceName << ":" << number << ": expected 'key = value', skipped\n";
            continue;
        }
        settings.values_[key] = trim(content.substr(equals + 1));
    }
    return settings;
}

std::string HostSettings::value(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}
