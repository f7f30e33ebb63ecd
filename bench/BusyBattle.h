#pragma once

#include <memory>

#include "app/HostServices.h"

namespace engine {
class HeadlessPlatform;
class SdlServices;
}  // namespace engine
class GameScene;

// A battle kept busy for measuring: heroine 1 on a 640 × 1280 device with the generated asset
// pack, its own spawn tick replaced by a steady crowd of wave enemies walking down, and a bomb
// thrown at the lowest of them every quarter second, so that blasts, chains, combo words and the
// skill gauge are all at work. Enemies about to reach the treasure line are taken away, so the
// battle never ends. Only one may exist at a time (the engine's director is a singleton).
class BusyBattle {
public:
    explicit BusyBattle(int enemies);
    ~BusyBattle();
    BusyBattle(const BusyBattle&) = delete;
    BusyBattle& operator=(const BusyBattle&) = delete;

    // False when the battle could not be built or has ended after all.
    bool ok() const;
    // Adds enemies up to the crowd's size and retires those about to steal.
    void refill();
    // One throw at the lowest enemy on screen, if any.
    void throwAtLowest();
    void frames(int count);
    int enemiesOnScreen() const;
    int blastsOnScreen() const;

private:
    class NoHost : public HostServices {
    public:
        void call(const std::string&, const std::vector<Arg>&) override {}
    };

    int enemies_;
    int nextKind_ = 0;
    NoHost host_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
    std::unique_ptr<engine::SdlServices> sdl_;
    GameScene* layer_ = nullptr;  // not owned: the running scene's child, alive while the scene runs
};
