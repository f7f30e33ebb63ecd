#pragma once

#include <map>

#include "engine/store/SettingsStore.h"

namespace engine {

// A store that lives only as long as the object: tests and the headless runner.
class MemoryStore : public SettingsStore {
public:
    bool getBool(const std::string& key, bool defaultValue) const override;
    int getInt(const std::string& key, int defaultValue) const override;
    std::string getString(const std::string& key, const std::string& defaultValue) const override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool flush() override;
    std::vector<Entry> entries() const override;

    int flushCount() const { return flushes_; }

private:
    std::map<std::string, Entry> values_;
    int flushes_ = 0;
};

}  // namespace engine
