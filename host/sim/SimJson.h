#pragma once

#include <nlohmann/json.hpp>

// The runner's JSON: keys stay in the order they were written, so that a query prints its
// fields in a fixed, readable order.
using SimJson = nlohmann::ordered_json;

// A measured value as the runner prints it: a whole value as an integer, any other as the
// shortest decimal that reads back to the same value of its own type, so that two runs that
// differ by a single bit print differently; a value that is not finite as null. A float is
// printed as a float (345.6f as 345.6, not as the double it widens to).
SimJson jsonNumber(double value);
SimJson jsonNumber(float value);

// The shortest decimal that reads back as this float (of the nearest ones, the nearest to it):
// the same digits as the C++ library's to_chars, on every platform.
std::string shortestDecimal(float value);

// One line of JSON, with non-ASCII text kept as UTF-8.
std::string jsonLine(const SimJson& value);
