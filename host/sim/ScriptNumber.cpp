/*
 * Reads a script word as an integer or a real, and gives no value unless the whole word was
 * consumed.
 */
#include "ScriptNumber.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

std::optional<int64_t> ScriptNumber::integer(std::string_view word) {
    // from_chars does not accept a leading plus, so "+5" is passed on as "5".
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
    }
    int64_t value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // Overflow is reported in ec, while "12x" stops early at the x.
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ScriptNumber::real(std::string_view word) {
    // strtod would also take "inf", "nan" and hexadecimal floats: only plain decimals get through.
    if (word.empty() || word.find_first_not_of("+-.0123456789eE") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string text(word);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // "1e999" overflows to infinity and is refused here.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}
