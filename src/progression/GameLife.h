#pragma once

#include <array>
#include <string>

#include "engine/core/MenuItem.h"
#include "engine/core/RefPtr.h"

namespace engine {
class LabelBMFont;
class LabelTTF;
class LayerColor;
class Menu;
class Node;
class Sprite;
}  // namespace engine

// The stamina hearts: five at most, one back every 900 seconds. Two screens show and spend them,
// the battle's results (GameScene) and character select (CharaSelectLayer), with the same member
// names; everything they share lives here, and the few points where they part are the two
// Variant values below, so they can be read side by side.
class GameLife {
public:
    GameLife() = delete;

    static constexpr int kMaxLife = 5;
    // Seconds one heart takes to come back.
    static constexpr int kRecoverySeconds = 900;
    // What a refill costs, in souls.
    static constexpr int kRefillCost = 3;

    struct Hearts {
        int lifeCount = kMaxLife;
        // Seconds to the next heart; may be 0 or less for a moment after a credit, until the
        // next tick settles it.
        int leftTime = 0;
        bool operator==(const Hearts&) const = default;
    };

    struct Variant {
        // An unclosed battle ("gameKey") counts one extra heart when the hearts are read.
        bool countsUnclosedBattle;
        // Pictures of the display come from the loaded atlas rather than image files.
        bool picturesFromAtlas;
        // useLife starts the countdown for any count outside 0..4 (not only at exactly 5), and
        // lifts a count below 0 to 5 before spending.
        bool spendsOutsideRange;
        // The refill dialog layer and the too-few-souls notice.
        int dialogZ;
        int dialogTag;
        int noticeZ;
    };
    static const Variant kBattle;
    static const Variant kCharaSelect;

    // The saved hearts within 0..5 and 0..900 (a count below 0 reads as 0 in the battle, as 5 in
    // character select), with the extra one of an unclosed battle where the variant counts it;
    // that heart is stored and the mark ("gameKey") cleared, so it comes once.
    static Hearts read(const Variant& variant);
    // Seconds since the last save: against the server's clock when it gives a time, else the
    // device's. A negative interval (a clock that ran ahead at the last save) counts as 0. The
    // interval covers any trip to the background since that save, so the pending passageTime is
    // dropped.
    static long long elapsedSinceSave();
    // Forgets the background time the host left for the next tick (passageTime); the next save
    // flushes it.
    static void dropPassage();
    // Writes the hearts and the reference time of this moment (the server's time when it gives
    // one, else the device's), then flushes.
    static void save(const Hearts& hearts);

    // recoveryTime's arithmetic: whole intervals return hearts, the rest shortens the countdown.
    // A full set comes back as {5, 0}; a countdown never goes below 0. Negative elapsed counts
    // as 0.
    static Hearts credit(Hearts hearts, long long elapsedSeconds);
    // One second of the heart timer; a countdown at 0 or less returns a heart and starts again at
    // 900 while the set is not full.
    static Hearts tick(Hearts hearts);
    struct Spent {
        Hearts hearts;
        bool startsCountdown;  // the countdown was not running and starts now
    };
    // useLife's arithmetic for a count that is not 0.
    static Spent spend(Hearts hearts, const Variant& variant);
    // Tens of minutes, minutes, tens of seconds, seconds of `leftTime` seconds.
    static std::array<int, 4> timerDigits(int leftTime);
    // "%d/5".
    static std::string countText(int lifeCount);

    // The hearts display's labels, not owned (any may be null once its node is gone).
    struct Labels {
        engine::LabelBMFont* heartCountLabel;
        std::array<engine::LabelBMFont*, 4> timerDigitLabels;
        engine::LabelBMFont* timerColonLabel;
        engine::Sprite* fullLabel;
    };
    // The count; and the timer or the full label, whichever `lifeCount` calls for.
    static void showCount(const Labels& labels, int lifeCount);
    static void showFull(const Labels& labels, bool full);
    static void showTime(const Labels& labels, int leftTime);

    // What the owner of a heart timer does with it after a credit or a tick.
    enum class Timer {
        Run,      // (keep it) running
        Stop,     // the set is full: stop it
        Restart,  // stop it and start it anew, a second from now (a background credit was paid)
    };
    // Credits `elapsedSeconds` and shows the result: Run while hearts are missing, else Stop.
    static Timer recover(Hearts& hearts, const Labels& labels, int elapsedSeconds);
    // One second of the heart timer: the background time stored by the app's return, when there is
    // some, else one second of the countdown; the display follows and the hearts are saved.
    static Timer timerTick(Hearts& hearts, const Labels& labels);

    // A picture of the display: an atlas frame or an image file, as the variant has it.
    static engine::RefPtr<engine::Sprite> createPicture(const Variant& variant, const std::string& name);

    // The refill dialog: a dim layer holding the frame that pops up, with the heading, the
    // explanation, the soul plate, the soul shop button, the question and yes / no. The caller
    // adds `layer` at the variant's z and tag; `frame`, `menu` and `soulCountLabel` point into it (not
    // owned). The callbacks belong to the caller's layer, which outlives the dialog.
    struct RefillDialog {
        engine::RefPtr<engine::LayerColor> layer;
        engine::Sprite* frame = nullptr;
        engine::Menu* menu = nullptr;
        engine::LabelTTF* soulCountLabel = nullptr;
    };
    static RefillDialog createRefillDialog(engine::MenuItem::Callback soulShop,
                                           engine::MenuItem::Callback yes, engine::MenuItem::Callback no);
    // The notice of too few souls at the window's centre; it shows for 1.5 s and removes itself.
    static engine::RefPtr<engine::Sprite> createShortageNotice();
    // Takes the refill's souls from the saved state when there are enough and tells the result
    // (the new count is in `souls`); nothing is written when there are too few.
    static bool payRefill(int* souls);
    // Writes the refilled set (5 hearts, nothing pending from the background), flushes and tells
    // the player.
    static void storeRefill();
};
