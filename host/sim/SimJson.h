#pragma once

#include <nlohmann/json.hpp>

// The runner's JSON: keys stay in the order they were written, so that a query prints its
// fields in a fixed, readable order.
using SimJson = nlohmann::ordered_json;

// A measured value as the runner prints it: rounded to thousandths so that float noise
// (345.6000061) does not reach the output, and whole values printed without a fraction.
SimJson jsonNumber(double value);

// One line of JSON, with non-ASCII text kept as UTF-8.
std::string jsonLine(const SimJson& value);
