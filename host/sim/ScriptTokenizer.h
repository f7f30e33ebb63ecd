#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits one line of a runner script into words: words are separated by spaces or tabs, `#`
// outside quotes starts a comment, and a word in double quotes may hold spaces and the escapes
// \n, \" and \\.
class ScriptTokenizer {
public:
    // False with a message in *error for an unterminated quote, an unknown escape or a quote that
    // does not stand on its own; *words then holds what was read before the fault.
    static bool split(std::string_view line, std::vector<std::string>* words, std::string* error);
};
