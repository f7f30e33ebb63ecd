#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/backend/headless/RecordingAudioEngine.h"
#include "engine/backend/headless/RecordingMessageBox.h"
#include "engine/core/ManualClock.h"
#include "engine/store/MemoryStore.h"

namespace engine {

class SettingsStore;

// Everything a test or the scripted runner needs to run the engine without a window: it resets the
// director and installs a settings store, the recording sound engine and message box, a manual
// wall clock, a diagnostics sink that collects what went missing, and the asset root. The director
// keeps the engine's own Random. The reset also removes any image decoder or font rasterizer, so a
// backend installs those after creating the platform. On destruction the director is reset again,
// so nothing points at the services this object owns.
class HeadlessPlatform {
public:
    // 2026-01-01 00:00:00 UTC: the wall clock's start unless a test sets another.
    static constexpr std::int64_t kStartTime = 1767225600;

    // `store` is not owned and must outlive the platform; null gives a fresh MemoryStore.
    explicit HeadlessPlatform(std::string assetRoot = {}, SettingsStore* store = nullptr);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    RecordingAudioEngine& audio() { return audio_; }
    RecordingMessageBox& messageBox() { return messageBox_; }
    ManualClock& clock() { return clock_; }
    SettingsStore& store() { return *store_; }
    HeadlessLoop& loop() { return loop_; }
    // Every missing-asset report, in the order they came (each name once).
    const std::vector<std::string>& missing() const { return missing_; }

private:
    RecordingAudioEngine audio_;
    RecordingMessageBox messageBox_;
    ManualClock clock_;
    std::unique_ptr<MemoryStore> ownStore_;  // the store when none was given
    SettingsStore* store_;                   // ownStore_ or the caller's
    HeadlessLoop loop_;
    std::vector<std::string> missing_;
    std::string previousAssetRoot_;
};

}  // namespace engine
