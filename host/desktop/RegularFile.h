#pragma once

#include <cstddef>
#include <string>

// A file from outside that the desktop reads whole (settings.ini, a --replay script). Only a
// regular file is read, and only up to a bound: a FIFO would wait for a writer for ever, a device
// like /dev/zero never ends, and a folder reads as nothing; each of these is refused and said why.
class RegularFile {
public:
    enum class Outcome { Read, Missing, Refused };

    // Reads `path` into *text. Missing: nothing is there (often normal, the caller decides).
    // Refused: *why says what was refused, in words for the player ("is a folder", ...).
    static Outcome read(const std::string& path, std::size_t limit, std::string* text, std::string* why);
};
