#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The HTTP GET under the game's server calls: a service of the host, chosen by which file defines
// it (CurlTransfer.cpp on the desktop and in the runner; the web host brings the browser's own).
// Blocks for 3 s at most. Appends the body to `buffer`; true when the transfer completed and the
// buffer is not empty, whatever the HTTP status. A body over `limit` bytes fails the call.
bool serverTransfer(const std::string& url, std::vector<char>& buffer, size_t limit);
