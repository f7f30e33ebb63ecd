#pragma once

#include <memory>

#include "app/HostServices.h"

namespace engine {
class HeadlessPlatform;
class SdlServices;
}  // namespace engine
class GameScene;

// The heaviest moment the battle's rules allow, on a 640 × 1280 device with the generated pack:
// heroine 2 with her 20 placed bombs, two bosses that bring minions (1072 and 1074) with some of
// them out, the five wave enemies, a Sweep in flight, seven blasts, fever with its first wave of
// stars, and a combo and a chain running. Built fresh by `build`, it lasts some frames (the sweep
// lands after about 25). Only one may exist at a time (the engine's director is a singleton).
class WorstMoment {
public:
    WorstMoment();
    ~WorstMoment();
    WorstMoment(const WorstMoment&) = delete;
    WorstMoment& operator=(const WorstMoment&) = delete;

    // Replaces the running battle with a new one and sets the moment up; false when it failed.
    bool build();
    void frame();

    int enemiesOnScreen() const;
    // Enemies with the boss flag: the two bosses and boss 1074's decoys.
    int bossesOnScreen() const;
    int bombsOnScreen() const;
    int blastsOnScreen() const;
    int starsOnScreen() const;
    // Combo and chain labels shown.
    int labelsOnScreen() const;

private:
    class NoHost : public HostServices {
    public:
        void call(const std::string&, const std::vector<Arg>&) override {}
    };

    NoHost host_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
    std::unique_ptr<engine::SdlServices> sdl_;
    GameScene* layer_ = nullptr;  // not owned: the running scene's child, alive while the scene runs
    bool running_ = false;
};
