#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {

class ActionManager;
class AudioEngine;
class Diagnostics;
class FileSystem;
class FontCache;
class FontRasterizer;
class ImageDecoder;
class KeypadDispatcher;
class NotificationCenter;
class Random;
class Renderer;
class Scene;
class Scheduler;
class SettingsStore;
class SpriteFrameCache;
class TextureCache;
class TouchDispatcher;
class View;
class WallClock;

// Runs the scenes and hands out the engine's services; the one singleton. The host drives it one
// frame at a time with stepFrame and draws with drawScene.
class Director {
public:
    using MessageBoxHandler = std::function<void(const std::string& text, const std::string& title)>;

    static Director* instance();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Scene changes happen at the start of the next frame.
    void runWithScene(RefPtr<Scene> scene);
    void replaceScene(RefPtr<Scene> scene);
    // The running scene leaves the stage at the start of the next frame; then isEnded().
    void end();
    bool isEnded() const { return ended_; }
    Scene* runningScene() const { return running_.get(); }
    // The scene waiting to be swapped in, or null.
    Scene* nextScene() const { return next_.get(); }

    // One frame: a pending scene change, then every timer, then every action.
    void stepFrame(float dt);
    // Walks the running scene through the renderer.
    void drawScene(Renderer& renderer) const;

    // Frames are stepped only while animating; the host reads this.
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    // While paused, frames pass without timers or actions.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }

    // The design resolution, in points.
    Size winSize() const;
    Size visibleSize() const;
    Vec2 visibleOrigin() const;
    View* view() const { return view_; }
    // Null goes back to the shared view.
    void setView(View* view);
    // Picture pixels per point.
    float contentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float factor) { contentScaleFactor_ = factor > 0 ? factor : 1; }
    // Simulated seconds: the sum of every stepped frame.
    double totalTime() const { return totalTime_; }
    uint64_t frameCount() const { return frames_; }

    // Drops the scenes, every timer, action, handler and cache, and puts the audio, store, clock,
    // random generator and message box back to their defaults, so each test starts alike. The
    // backend's image decoder and font rasterizer and the asset root stay: their owner wired them.
    void purgeForTests();

    Scheduler& scheduler() { return *scheduler_; }
    ActionManager& actionManager() { return *actionManager_; }
    TouchDispatcher& touchDispatcher() { return *touchDispatcher_; }
    KeypadDispatcher& keypadDispatcher() { return *keypadDispatcher_; }
    NotificationCenter& notificationCenter() { return *notificationCenter_; }
    TextureCache& textureCache() { return *textureCache_; }
    SpriteFrameCache& spriteFrameCache() { return *spriteFrameCache_; }
    FontCache& fontCache() { return *fontCache_; }
    Diagnostics& diagnostics() { return *diagnostics_; }
    FileSystem& fileSystem() { return *fileSystem_; }
    Random& random() { return *random_; }

    // Host-provided services. The director does not own them; null puts the default back.
    AudioEngine& audio() { return *audio_; }
    void setAudio(AudioEngine* audio);
    SettingsStore& store() { return *store_; }
    void setStore(SettingsStore* store);
    WallClock& clock() { return *clock_; }
    void setClock(WallClock* clock);
    // Null when no backend decodes pictures (they then have a size but no pixels).
    ImageDecoder* imageDecoder() const { return imageDecoder_; }
    void setImageDecoder(ImageDecoder* decoder) { imageDecoder_ = decoder; }
    // Null when no backend lays out TrueType text (labels then measure as empty).
    FontRasterizer* fontRasterizer() const { return fontRasterizer_; }
    void setFontRasterizer(FontRasterizer* rasterizer) { fontRasterizer_ = rasterizer; }
    // A native message box; without a handler it goes to the diagnostics sink's stream (stderr).
    void messageBox(const std::string& text, const std::string& title);
    void setMessageBoxHandler(MessageBoxHandler handler) { messageBoxHandler_ = std::move(handler); }

private:
    Director();
    ~Director();
    void swapScene();
    void exitRunningScene();

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool endPending_ = false;
    bool ended_ = false;
    bool animating_ = false;
    bool displayStats_ = false;
    bool paused_ = false;
    double animationInterval_ = 1.0 / 60;
    float contentScaleFactor_ = 1;
    double totalTime_ = 0;
    uint64_t frames_ = 0;
    View* view_ = nullptr;  // not owned; the shared view unless the host set another

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<TouchDispatcher> touchDispatcher_;
    std::unique_ptr<KeypadDispatcher> keypadDispatcher_;
    std::unique_ptr<NotificationCenter> notificationCenter_;
    std::unique_ptr<TextureCache> textureCache_;
    std::unique_ptr<SpriteFrameCache> spriteFrameCache_;
    std::unique_ptr<FontCache> fontCache_;
    std::unique_ptr<Diagnostics> diagnostics_;
    std::unique_ptr<FileSystem> fileSystem_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<AudioEngine> defaultAudio_;
    std::unique_ptr<SettingsStore> defaultStore_;
    std::unique_ptr<WallClock> defaultClock_;
    AudioEngine* audio_ = nullptr;              // not owned unless it is defaultAudio_
    SettingsStore* store_ = nullptr;            // not owned unless it is defaultStore_
    WallClock* clock_ = nullptr;                // not owned unless it is defaultClock_
    ImageDecoder* imageDecoder_ = nullptr;      // not owned
    FontRasterizer* fontRasterizer_ = nullptr;  // not owned
    MessageBoxHandler messageBoxHandler_;
};

}  // namespace engine
