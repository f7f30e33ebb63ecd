/*
 * Reads decimal numbers through the C library and refuses extra spellings it would accept. Both
 * overloads go through one template: a check of the characters, a conversion, then a test that the
 * conversion used up the whole text.
 */
#include "engine/assets/DecimalText.h"

#include <cstdlib>
#include <string>

namespace engine {

namespace {

// The C library's readers take blanks, a '+' and hexadecimal too; those are refused first.
bool plainDecimal(const char* begin, const char* end) {
    if (begin == end) {
        return false;
    }
    const char* p = begin[0] == '-' ? begin + 1 : begin;
    // After an optional '-' a digit, a point or the first letter of inf or nan must follow; a lone
    // "-" is refused.
    if (p == end ||
        !((*p >= '0' && *p <= '9') || *p == '.' || *p == 'i' || *p == 'I' || *p == 'n' || *p == 'N')) {
        return false;
    }
    for (const char* c = p; c != end; ++c) {
        if (*c == 'x' || *c == 'X' || *c == 'p' || *c == 'P' || *c == ' ' || *c == '\t' || *c == '\n' ||
            *c == '\r' || *c == '\f' || *c == '\v' || *c == '\0') {
            return false;
        }
    }
    return true;
}

template <typename Number, typename Reader>
bool read(const char* begin, const char* end, Number& out, Reader reader) {
    if (!plainDecimal(begin, end)) {
        return false;
    }
    const std::string text(begin, end);  // the readers want an ended string
    char* stop = nullptr;
    const Number value = reader(text.c_str(), &stop);
    // "1.5abc" stops after three of its six characters, so it is refused before `out` is written.
    if (stop != text.c_str() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace

bool parseDecimal(const char* begin, const char* end, double& out) {
    return read(begin, end, out, [](const char* text, char** stop) { return std::strtod(text, stop); });
}

bool parseDecimal(const char* begin, const char* end, float& out) {
    return read(begin, end, out, [](const char* text, char** stop) { return std::strtof(text, stop); });
}

}  // namespace engine
