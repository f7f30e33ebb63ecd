/*
 * Keeps a screen's heart count and countdown in step with the labels that show them and with the
 * saved state. Recovery, ticks and spending hand the two numbers to GameLife, copy its result back
 * into the members and start or stop the one-second schedule as its answer says. load has to come
 * first, since it fills the numbers and builds the labels the other methods draw on.
 */
#include "progression/HeartTimer.h"

#include <algorithm>
#include <climits>

#include "app/Dialog.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/Node.h"
#include "engine/core/Sprite.h"

void HeartTimer::load(engine::Node* parent, const Layout& layout) {
    const GameLife::Hearts hearts = GameLife::read(variant_);
    lifeCount = hearts.lifeCount;
    leftTime = hearts.leftTime;
    const long long elapsed = GameLife::elapsedSinceSave();

    if (auto label = engine::LabelBMFont::create(GameLife::countText(lifeCount), "number_heart.fnt")) {
        Dialog::addAt(parent, label.get(), layout.countX, layout.countY, layout.z);
        heartCountLabel = label.get();
    }
    for (size_t i = 0; i < timerDigitLabels.size(); ++i) {
        if (auto digit = engine::LabelBMFont::create("", "number_score.fnt")) {
            Dialog::addAt(parent, digit.get(), layout.digitX[i], layout.timerY, layout.z);
            // A label that cannot be created leaves its reference null, and labels() passes that
            // null on in the same place.
            timerDigitLabels[i] = digit.get();
        }
    }
    if (auto colon = engine::LabelBMFont::create(":", "number_score.fnt")) {
        Dialog::addAt(parent, colon.get(), layout.colonX, layout.timerY, layout.z);
        timerColonLabel = colon.get();
    }
    if (auto full = GameLife::createPicture(variant_, "text_full.png")) {
        full->setVisible(false);
        Dialog::addAt(parent, full.get(), layout.fullX, layout.fullY, layout.z);
        fullLabel = full.get();
    }
    // Crediting comes last because it draws on the labels built above. The cap comes before the
    // narrowing: 3000000000 seconds become 2147483647 instead of a negative int.
    recoveryTime(static_cast<int>(std::min<long long>(elapsed, INT_MAX)));
}

GameLife::Labels HeartTimer::labels() const {
    return {heartCountLabel.get(),
            {timerDigitLabels[0].get(), timerDigitLabels[1].get(), timerDigitLabels[2].get(),
             timerDigitLabels[3].get()},
            timerColonLabel.get(),
            fullLabel.get()};
}

void HeartTimer::save() const {
    GameLife::save({lifeCount, leftTime});
}

void HeartTimer::recoveryTime(int elapsedSeconds) {
    GameLife::Hearts hearts{lifeCount, leftTime};
    const GameLife::Timer timer = GameLife::recover(hearts, labels(), elapsedSeconds);
    lifeCount = hearts.lifeCount;
    leftTime = hearts.leftTime;
    // Unlike a tick, this does not stop a schedule; it only starts one when the answer is Run.
    if (timer == GameLife::Timer::Run) {
        start();
    }
}

void HeartTimer::lifeTimer() {
    GameLife::Hearts hearts{lifeCount, leftTime};
    const GameLife::Timer timer = GameLife::timerTick(hearts, labels());
    lifeCount = hearts.lifeCount;
    leftTime = hearts.leftTime;
    // Run leaves the schedule alone. Restart passes through both steps: the old registration is
    // removed here, then a new one is made under the same key.
    if (timer != GameLife::Timer::Run) {
        stop();
    }
    if (timer == GameLife::Timer::Restart) {
        start();
    }
}

void HeartTimer::start() {
    owner_->schedule(
        kTimerKey, [this](float) { lifeTimer(); }, 1.0f);
}

bool HeartTimer::running() const {
    return owner_->isScheduled(kTimerKey);
}

void HeartTimer::stop() {
    owner_->unschedule(kTimerKey);
}

bool HeartTimer::spend() {
    if (lifeCount == 0) {
        return false;
    }
    const GameLife::Spent spent = GameLife::spend({lifeCount, leftTime}, variant_);
    lifeCount = spent.hearts.lifeCount;
    leftTime = spent.hearts.leftTime;
    // Spending one of five hearts starts the countdown. Going from three to two leaves the running
    // timer as it is, and only the count is redrawn.
    if (spent.startsCountdown) {
        GameLife::showFull(labels(), false);
        // The fresh 15:00 shows at once instead of empty digits for the first second.
        GameLife::showTime(labels(), leftTime);
        // Time spent in the background while the set was full earns nothing.
        GameLife::dropPassage();
        start();
    }
    GameLife::showCount(labels(), lifeCount);
    save();
    return true;
}

void HeartTimer::refill() {
    stop();
    lifeCount = GameLife::kMaxLife;
    // A full set waits for nothing, so the time goes back to one whole recovery period.
    leftTime = GameLife::kRecoverySeconds;
    GameLife::showCount(labels(), lifeCount);
    GameLife::showTime(labels(), leftTime);
    GameLife::showFull(labels(), true);
    GameLife::storeRefill();
}
