#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One value of an Apple XML property list. Numbers, dates and data keep their text; dicts keep
// their keys in file order.
struct PlistValue {
    enum class Kind { String, Integer, Real, Bool, Date, Data, Array, Dict };

    // Defined where PlistValue is complete: the members hold PlistValues themselves, which not
    // every standard library takes in an inline special member.
    PlistValue();
    ~PlistValue();
    PlistValue(const PlistValue&);
    PlistValue(PlistValue&&) noexcept;
    PlistValue& operator=(const PlistValue&);
    PlistValue& operator=(PlistValue&&) noexcept;

    Kind kind = Kind::String;
    std::string text;
    bool boolean = false;
    std::vector<PlistValue> array;
    std::vector<std::pair<std::string, PlistValue>> dict;

    // The value under `key` in a dict, or null (also for non-dicts).
    const PlistValue* find(std::string_view key) const;
    bool isDict() const { return kind == Kind::Dict; }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Real; }
    // Integer or real as a number; false for anything else or unparsable text.
    bool number(double& out) const;

    // Parses a whole document (<plist> with one value inside). False with a reason in `error`.
    static bool parse(const std::string& xml, PlistValue& out, std::string& error);
};

}  // namespace engine
