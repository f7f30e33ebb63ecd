#include "engine/backend/headless/HeadlessPlatform.h"

#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"

namespace engine {

HeadlessPlatform::HeadlessPlatform(std::string assetRoot, SettingsStore* store)
    : clock_(kStartTime),
      ownStore_(store ? nullptr : std::make_unique<MemoryStore>()),
      store_(store ? store : ownStore_.get()),
      loop_(*Director::instance(), clock_) {
    Director* director = Director::instance();
    director->purgeForTests();
    director->setAudio(&audio_);
    director->setStore(store_);
    director->setClock(&clock_);
    director->setMessageBoxHandler(
        [this](const std::string& text, const std::string& title) { messageBox_.show(text, title); });
    director->diagnostics().setSink([this](const std::string& name) { missing_.push_back(name); });
    previousAssetRoot_ = director->fileSystem().assetRoot();
    director->fileSystem().setAssetRoot(std::move(assetRoot));
    // A headless app is in the foreground from the start.
    director->startAnimation();
}

HeadlessPlatform::~HeadlessPlatform() {
    // Scenes leaving the stage may still play sounds or write settings: reset while all is alive.
    Director* director = Director::instance();
    director->purgeForTests();
    // Whatever the reset leaves in place must not point at this object any more.
    director->setAudio(nullptr);
    director->setStore(nullptr);
    director->setClock(nullptr);
    director->setMessageBoxHandler(nullptr);
    director->diagnostics().setSink(nullptr);
    director->fileSystem().setAssetRoot(previousAssetRoot_);
}

}  // namespace engine
