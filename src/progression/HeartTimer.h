#pragma once

#include <array>

#include "engine/core/WeakRef.h"
#include "progression/GameLife.h"

namespace engine {
class LabelBMFont;
class Node;
class Sprite;
}  // namespace engine

// The hearts one screen shows and spends, with the heart timer that brings them back. The two
// screens that have hearts (the battle's results and character select) each own one, so that the
// count, the countdown, its labels and the 1-second timer are written once; what the screens do
// differently is the variant and the places of the labels. The timer runs on the owner's
// scheduler under kTimerKey, so it stops when the owner leaves the stage.
class HeartTimer {
public:
    static constexpr const char* kTimerKey = "lifeTimer";

    // Where the labels go, in fractions of their parent (the results frame, or the window).
    struct Layout {
        float countX, countY;
        std::array<float, 4> digitX;
        float timerY;  // the digits' and the colon's
        float colonX;
        float fullX, fullY;
        int z;
    };

    // `owner` runs the timer and outlives this object (it is the owner's member).
    HeartTimer(engine::Node* owner, const GameLife::Variant& variant) : owner_(owner), variant_(variant) {}
    HeartTimer(const HeartTimer&) = delete;
    HeartTimer& operator=(const HeartTimer&) = delete;

    // loadGameLife: reads the saved hearts, builds the count, the timer and the full label on
    // `parent` and credits the time elapsed since the last save.
    void load(engine::Node* parent, const Layout& layout);
    // saveGameLife.
    void save() const;
    // recoveryTime: credits `elapsedSeconds`; the timer runs while hearts are missing.
    void recoveryTime(int elapsedSeconds);
    // lifeTimer: one second of the heart timer.
    void lifeTimer();
    bool running() const;
    void stop();
    // useLife's spending, for a count that is not 0: the countdown starts from a full set, the
    // display follows and the hearts are saved. False, and nothing changed, when none is left.
    bool spend();
    // The refill: five hearts, the timer stopped, the full label shown, the store written.
    void refill();

    GameLife::Labels labels() const;

    int lifeCount = 0;
    // Seconds until the next heart returns.
    int leftTime = 0;
    engine::WeakRef<engine::LabelBMFont> heartCountLabel;
    // Tens of minutes, minutes, tens of seconds, seconds.
    std::array<engine::WeakRef<engine::LabelBMFont>, 4> timerDigitLabels{};
    engine::WeakRef<engine::LabelBMFont> timerColonLabel;
    engine::WeakRef<engine::Sprite> fullLabel;

private:
    void start();

    engine::Node* owner_;  // not owned
    const GameLife::Variant& variant_;
};
