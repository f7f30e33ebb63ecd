#pragma once

#include <string>

// `zelvoria --replay URL`: a board's replay (GET /replay/ID of a game server) fetched into a
// file of its own, which the window then plays as it plays any recording.
class ReplayDownload {
public:
    static bool isUrl(const std::string& where);
    // Fetches `url` into `path`; false with the reason in *error. Bounded in size and time: the
    // board serves a replay of a megabyte at most.
    static bool fetch(const std::string& url, const std::string& path, std::string* error);
};
