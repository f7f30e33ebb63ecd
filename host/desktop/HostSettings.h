#pragma once

#include <map>
#include <string>

// The publisher's values on this desktop (ad keys, store link, web pages, server URL): lines
// "key = value" of settings.ini in the data folder. Every value defaults to empty; the game and
// the host treat an empty value as "not configured" and skip what needs it.
class HostSettings {
public:
    // A missing file is normal (nothing configured). Malformed lines are reported on stderr with
    // their number and skipped.
    static HostSettings load(const std::string& path);
    static HostSettings parse(const std::string& text, const std::string& sourceName);

    std::string value(const std::string& key) const;

    // The name the ranking board shows: `player_name`, else the login name, cut to what the
    // board takes (16 characters, no control characters); "player" when neither gives one.
    std::string playerName() const;

private:
    std::map<std::string, std::string> values_;
};
