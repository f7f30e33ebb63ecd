#pragma once

#include <string>

// Opens a web page in the desktop's browser with xdg-open. The URL is one argument of an
// argument vector (never a shell command line), so no character of it is interpreted.
// Returns false, with the reason on stderr, for an empty or non-web URL or when xdg-open cannot
// be started; the child is reaped without blocking the frame loop.
bool openUrl(const std::string& url);
