#pragma once

#include <string>
#include <vector>

#include "SimCommand.h"

// Reads the words of one script line into a command, checking the command's name, its number of
// words and every number, coordinate and path in it.
class ScriptParser {
public:
    // False with a message in *error when the line is not a valid command. An empty line is
    // never passed in.
    static bool parse(const std::vector<std::string>& words, SimCommand* command, std::string* error);

    // One line per command, for --help.
    static const char* usage();
};
