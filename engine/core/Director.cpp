/*
 * Drives the game frame by frame. replaceScene and end only record a request, which stepFrame
 * carries out at the start of the next frame, so code inside the running scene can ask for a
 * change without losing its scene midway. After that stepFrame runs timers and then actions unless
 * paused; drawScene is a separate call that only walks the running scene. The setters for view,
 * audio, store and clock swap plain pointers and fall back to a default on null.
 */
#include "engine/core/Director.h"

#include <cstdio>

#include "engine/assets/FontCache.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/assets/TextureCache.h"
#include "engine/audio/NullAudioEngine.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/FileSystem.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/SystemClock.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/TransitionScene.h"
#include "engine/core/View.h"
#include "engine/store/MemoryStore.h"

namespace engine {

Director* Director::instance() {
    // Never destroyed: nodes still alive at exit may call back into it from their destructors.
    static Director* director = new Director();
    return director;
}

// audio_, store_ and clock_ are taken from the default objects, so the class must declare those
// first: members are built in declaration order.
Director::Director()
    : view_(View::shared()),
      scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      touchDispatcher_(std::make_unique<TouchDispatcher>()),
      keypadDispatcher_(std::make_unique<KeypadDispatcher>()),
      notificationCenter_(std::make_unique<NotificationCenter>()),
      textureCache_(std::make_unique<TextureCache>()),
      spriteFrameCache_(std::make_unique<SpriteFrameCache>()),
      fontCache_(std::make_unique<FontCache>()),
      diagnostics_(std::make_unique<Diagnostics>()),
      fileSystem_(std::make_unique<FileSystem>()),
      random_(std::make_unique<Random>()),
      defaultAudio_(std::make_unique<NullAudioEngine>()),
      defaultStore_(std::make_unique<MemoryStore>()),
      defaultClock_(std::make_unique<SystemClock>()),
      audio_(defaultAudio_.get()),
      store_(defaultStore_.get()),
      clock_(defaultClock_.get()) {}

Director::~Director() = default;

void Director::runWithScene(RefPtr<Scene> scene) {
    replaceScene(std::move(scene));
}

void Director::replaceScene(RefPtr<Scene> scene) {
    // A null scene is ignored. A second call before the next frame replaces the waiting scene,
    // which is then not entered.
    if (scene) {
        next_ = std::move(scene);
        ended_ = false;
    }
}

void Director::end() {
    endPending_ = true;
}

void Director::stepFrame(float dt) {
    ++frames_;
    totalTime_ += dt;
    // Ending wins over a waiting scene, which is dropped without being entered. Time and frame
    // count have already advanced, as they also do for a paused frame.
    if (endPending_) {
        endPending_ = false;
        next_.reset();
        exitRunningScene();
        running_.reset();
        ended_ = true;
        return;
    }
    // Done before the pause check, so a scene change goes through even while paused.
    if (next_) {
        swapScene();
    }
    if (paused_) {
        return;
    }
    // Has to precede the timers: an action run by a timer stays fresh and is first stepped next
    // frame, while one run during the scene swap above is stepped in this frame unless its target
    // is paused.
    actionManager_->beginFrame();
    scheduler_->update(dt);
    actionManager_->update(dt);
}

void Director::exitRunningScene() {
    // A scene already off the stage gets no exit calls, but it is still cleaned up below.
    if (running_ && running_->isRunning()) {
        running_->onExitTransitionDidStart();
        running_->onExit();
    }
    if (running_) {
        running_->cleanup();
    }
}

void Director::swapScene() {
    // next_ stays set while the old scene leaves, so a transition can tell whether its own
    // incoming scene is the one arriving.
    RefPtr<Scene> incoming = next_;
    // Null for a plain scene and for no scene at all. The pointer stays usable after running_ is
    // replaced, because `old` still holds the object.
    auto* runningTransition = dynamic_cast<TransitionScene*>(running_.get());
    auto* incomingTransition = dynamic_cast<TransitionScene*>(incoming.get());
    if (incomingTransition) {
        // The outgoing scene stays on the stage until the transition ends.
        incomingTransition->setOutScene(running_);
    } else {
        exitRunningScene();
    }
    // A change asked for while the old scene was leaving stays pending for the next frame.
    if (next_ == incoming) {
        next_.reset();
    }
    // The old root may die here; keep it until the new one is in place.
    RefPtr<Scene> old = std::move(running_);
    running_ = incoming;
    // A transition that ended has already brought its incoming scene onto the stage.
    const bool arrivedThroughTransition = runningTransition && running_.get() == runningTransition->inScene();
    // Going from A to B through a transition T takes two swaps. First T comes in with A as its out
    // scene and gets the enter calls; then B replaces T, T exits, and B, being T's inScene(), is
    // not entered a second time. A replaceScene made inside onEnter waits in next_ for the
    // following frame.
    if (!arrivedThroughTransition) {
        running_->onEnter();
        running_->onEnterTransitionDidFinish();
    }
}

void Director::drawScene(Renderer& renderer) const {
    if (running_) {
        running_->visit(renderer, AffineTransform::identity(), 255);
    }
}

Size Director::winSize() const {
    return view_->designResolutionSize();
}

Size Director::visibleSize() const {
    return view_->visibleSize();
}

Vec2 Director::visibleOrigin() const {
    return view_->visibleOrigin();
}

void Director::setView(View* view) {
    view_ = view ? view : View::shared();
}

void Director::setAudio(AudioEngine* audio) {
    audio_ = audio ? audio : defaultAudio_.get();
}

void Director::setStore(SettingsStore* store) {
    store_ = store ? store : defaultStore_.get();
}

void Director::setClock(WallClock* clock) {
    clock_ = clock ? clock : defaultClock_.get();
}

void Director::messageBox(const std::string& text, const std::string& title) {
    if (messageBoxHandler_) {
        messageBoxHandler_(text, title);
    } else {
        std::fprintf(stderr, "[%s] %s\n", title.c_str(), text.c_str());
    }
}

void Director::purgeForTests() {
    next_.reset();
    endPending_ = false;
    // The scene leaves before the managers are emptied, so the clearing below also removes what
    // its exit calls may have added.
    exitRunningScene();
    running_.reset();
    ended_ = false;
    scheduler_->unscheduleAll();
    actionManager_->removeAll();
    touchDispatcher_->removeAllHandlers();
    keypadDispatcher_->removeAll();
    notificationCenter_->removeAll();
    spriteFrameCache_->removeAll();
    fontCache_->removeAll();
    textureCache_->removeAll();
    diagnostics_->reset();
    diagnostics_->setSink({});
    random_ = std::make_unique<Random>();
    // Must come before store_ is set below, since this destroys the store it may point to.
    defaultStore_ = std::make_unique<MemoryStore>();
    audio_ = defaultAudio_.get();
    store_ = defaultStore_.get();
    clock_ = defaultClock_.get();
    messageBoxHandler_ = {};
    view_ = View::shared();
    contentScaleFactor_ = 1;
    totalTime_ = 0;
    frames_ = 0;
    paused_ = false;
    animating_ = false;
}

}  // namespace engine
