/*
 * Turns "key = value" text into a map and answers lookups from it. Loading reads the file and
 * hands its text to the parser, which fills a fresh object; nothing here changes the values
 * afterwards. The player's name is built on the same lookup, and the configured name and the login
 * name pass through one filter.
 */
#include "HostSettings.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "RegularFile.h"

namespace {

// Stripping \r lets files with Windows line endings read the same. Text of blanks alone comes back
// empty.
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
    // A settings file of a publisher's few keys is a few hundred bytes.
    constexpr std::size_t kLimit = 1 << 20;
    std::string text;
    std::string why;
    switch (RegularFile::read(path, kLimit, &text, &why)) {
        case RegularFile::Outcome::Read:
            return parse(text, path);
        case RegularFile::Outcome::Missing:
            return {};
        case RegularFile::Outcome::Refused:
            break;
    }
    // Reached only for a refused file: `why` is printed and the caller gets an empty object, just
    // as for a missing one.
    std::cerr << "zelvoria: " << path << " " << why << "; nothing is configured\n";
    return {};
}

HostSettings HostSettings::parse(const std::string& text, const std::string& sourceName) {
    HostSettings settings;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        // Counted before anything is skipped, so the reported number matches the line in an
        // editor.
        ++number;
        const std::string content = trim(line);
        if (content.empty() || content[0] == '#' || content[0] == ';') {
            continue;
        }
        // The first '=' splits the line, so a value may hold more of them: "a = b=c" gives key "a"
        // and value "b=c". A line without '=' gets an empty key and is skipped below.
        const auto equals = content.find('=');
        const std::string key = equals == std::string::npos ? std::string() : trim(content.substr(0, equals));
        if (key.empty()) {
            std::cerr << "zelvoria: " << sourceName << ":" << number << ": expected 'key = value', skipped\n";
            continue;
        }
        // A repeated key keeps its last value. A '#' after the value is part of it.
        settings.values_[key] = trim(content.substr(equals + 1));
    }
    return settings;
}

std::string HostSettings::value(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

namespace {

// At most 16 characters of UTF-8 text, without control characters.
std::string boardName(const std::string& text) {
    std::string name;
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Bytes of the form 10xxxxxx continue a character; every other byte begins one and is
        // counted.
        const bool starts = (byte & 0xC0) != 0x80;
        const bool c1 =
            byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
        if (byte < 0x20 || byte == 0x7F || c1) {
            if (c1) {
                ++i;  // its second byte goes with it
            }
            continue;
        }
        // Stopping at the start of the 17th character keeps the 16th whole: twenty two-byte
        // letters are cut to 16 letters, 32 bytes.
        if (starts && ++characters > 16) {
            break;
        }
        name += text[i];
    }
    return name;
}

}  // namespace

std::string HostSettings::playerName() const {
    std::string name = boardName(value("player_name"));
    // A configured name made up only of control characters is empty by now and also falls back to
    // the login name.
    if (name.empty()) {
        const passwd* user = getpwuid(getuid());
        const char* login = std::getenv("USER");
        // USER is consulted only when the user database has no entry for this user id.
        name = boardName(user != nullptr ? user->pw_name : (login != nullptr ? login : ""));
    }
    return name.empty() ? "player" : name;
}
