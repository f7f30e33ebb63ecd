#pragma once

namespace engine {

// A decimal number that fills [begin, end) exactly, as std::from_chars reads one: an optional
// '-', digits with an optional fraction and exponent, or "inf"/"nan"; no blanks, no '+', no
// hexadecimal. Every standard library the engine is built with (the browser's too) has it; not
// all have the floating-point std::from_chars. False, and `out` untouched, for anything else.
bool parseDecimal(const char* begin, const char* end, double& out);
bool parseDecimal(const char* begin, const char* end, float& out);

}  // namespace engine
