#pragma once

#include <string>
#include <vector>

namespace engine {

// Typed key-value settings. A value is read back only as the type it was written with; any other
// read gives the caller's default. Writes are visible to reads at once and become durable at flush.
class SettingsStore {
public:
    enum class Type { Bool, Int, String };

    struct Entry {
        std::string key;
        Type type = Type::String;
        std::string value;  // "true"/"false", decimal, or the string itself
    };

    virtual ~SettingsStore() = default;

    virtual bool getBool(const std::string& key, bool defaultValue) const = 0;
    virtual int getInt(const std::string& key, int defaultValue) const = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue) const = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    // Makes every write so far durable. False when the store could not write (the writes stay
    // readable in this run).
    virtual bool flush() = 0;
    // Every stored key, sorted by key.
    virtual std::vector<Entry> entries() const = 0;

    static const char* typeName(Type type);
};

}  // namespace engine
