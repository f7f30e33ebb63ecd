#pragma once

#include <string>

#include "engine/store/MemoryStore.h"
#include "engine/store/SettingsStore.h"

namespace engine {

// The settings in the browser's localStorage, under one key: read whole when the store opens,
// written whole at each flush (localStorage writes are synchronous, so a flush that returned is
// kept). In a private window or with site data blocked the browser refuses: the store then lives
// in memory only, reports that once through `kept()`, and every flush answers false.
class BrowserStore : public SettingsStore {
public:
    // `storageKey` names the localStorage item ("zelvoria.settings").
    explicit BrowserStore(std::string storageKey);

    // False when the browser keeps nothing for this page.
    bool kept() const { return kept_; }
    // False when the stored item was there but unreadable (it was left as it is, and the game
    // starts from a fresh store, as the desktop does with a damaged file).
    bool readCleanly() const { return readCleanly_; }

    bool getBool(const std::string& key, bool defaultValue) const override;
    int getInt(const std::string& key, int defaultValue) const override;
    std::string getString(const std::string& key, const std::string& defaultValue) const override;
    void setBool(const std::string& key, bool value) override;
    void setInt(const std::string& key, int value) override;
    void setString(const std::string& key, const std::string& value) override;
    bool flush() override;
    std::vector<Entry> entries() const override;

private:
    std::string storageKey_;
    MemoryStore values_;
    bool kept_ = true;
    bool readCleanly_ = true;
};

}  // namespace engine
