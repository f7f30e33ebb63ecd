#pragma once

#include <cstddef>
#include <string>

// A file of the zone folder, read the safe way: a name in that folder may have been made by
// anyone who could write there, and a FIFO or a device behind it must neither block the server
// nor feed it without end. Only a regular file is read, and only up to a bound.
class ZoneFile {
public:
    // Zone files are a few KiB, even those that list every transition until 2037.
    static constexpr size_t kMaxBytes = 256 * 1024;

    // The whole of the file at `path` in *bytes when it is a regular file (after symbolic links)
    // of at most kMaxBytes that starts as a compiled zone file ("TZif"). False with the reason in
    // *error otherwise; a file that is not regular is never opened for reading.
    static bool read(const std::string& path, std::string* bytes, std::string* error);

    // The closing line of a zone file ("JST-9", "EST5EDT,M3.2.0,M11.1.0"), the rule that goes on
    // after the listed transitions; empty when the file has none.
    static std::string closingRule(const std::string& bytes);
};
