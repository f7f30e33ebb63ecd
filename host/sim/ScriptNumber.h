#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Strict number reading for script words: the whole word must be the number, nothing before or
// after it, and no infinities or NaNs.
class ScriptNumber {
public:
    static std::optional<int64_t> integer(std::string_view word);
    static std::optional<double> real(std::string_view word);
};
