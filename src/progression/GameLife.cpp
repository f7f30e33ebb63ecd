#include "progression/GameLife.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/SavedState.h"
#include "app/ServerClock.h"
#include "app/TextSize.h"
#include "engine/core/Director.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "engine/core/WallClock.h"
#include "progression/DialogFit.h"

namespace {

// The one time source of a save or a load: the server's answer, else the device clock.
struct Reference {
    long long seconds;
    std::string text;  // what "unixTime" keeps
    bool fromServer;
};

Reference referenceNow() {
    if (std::optional<ServerClock::TimeAnswer> answer = ServerClock::askUnixTime()) {
        // localTime is a 32-bit key: a time it cannot hold is not one this game can keep.
        if (answer->seconds <= INT_MAX) {
            return {answer->seconds, answer->body, true};
        }
    }
    const long long device = engine::Director::instance()->clock().now();
    return {device, std::to_string(device), false};
}

// Leading-decimal reading of the stored "unixTime": a value never stored ("0") or unreadable
// counts as 0, so the whole epoch has elapsed and the hearts are full.
long long storedUnixTime() {
    const std::string text = SavedState::get(SavedState::unixTime);
    return std::strtoll(text.c_str(), nullptr, 10);
}

void setText(engine::LabelBMFont* label, const std::string& text) {
    if (label != nullptr) {
        label->setString(text);
    }
}

void setVisible(engine::Node* node, bool visible) {
    if (node != nullptr) {
        node->setVisible(visible);
    }
}

}  // namespace

void GameLife::dropPassage() {
    // Only a pending value is cleared, so a store that never went to the background keeps no key.
    if (SavedState::get(SavedState::passageTime) != 0) {
        SavedState::set(SavedState::passageTime, 0);
    }
}

const GameLife::Variant GameLife::kBattle{
    .countsUnclosedBattle = false,
    .picturesFromAtlas = false,
    .spendsOutsideRange = false,
    .dialogZ = 16,
    .dialogTag = 14,
    .noticeZ = 17,
};

const GameLife::Variant GameLife::kCharaSelect{
    .countsUnclosedBattle = true,
    .picturesFromAtlas = true,
    .spendsOutsideRange = true,
    .dialogZ = 5,
    .dialogTag = 3,
    .noticeZ = 6,
};

GameLife::Hearts GameLife::read(const Variant& variant) {
    // A store written by hand or by an older build may hold anything; the hearts never leave
    // 0..5 and the countdown never leaves 0..900. A count below 0 is the one the two screens
    // read apart: the results take it as none left, character select as a full set, since its
    // useLife sets such a count to five before spending one.
    const int stored = SavedState::get(SavedState::lifeCount);
    Hearts hearts{variant.spendsOutsideRange && stored < 0 ? kMaxLife : std::clamp(stored, 0, kMaxLife),
                  std::clamp(SavedState::get(SavedState::leftTime), 0, kRecoverySeconds)};
    // A heart spent on a battle that never closed (the game was killed in it) is given back
    // here, once: it is written at once and the mark cleared, or every visit of a screen whose
    // timer saves the count would add one more.
    if (variant.countsUnclosedBattle && SavedState::get(SavedState::gameKey)) {
        hearts.lifeCount = std::min(hearts.lifeCount + 1, kMaxLife);
        SavedState::set(SavedState::lifeCount, hearts.lifeCount);
        SavedState::set(SavedState::gameKey, false);
        SavedState::flush();
    }
    return hearts;
}

long long GameLife::elapsedSinceSave() {
    const Reference now = referenceNow();
    const long long since =
        now.fromServer ? storedUnixTime() : static_cast<long long>(SavedState::get(SavedState::localTime));
    // This interval already holds any time spent in the background since that save; crediting
    // the pending passageTime again at the first tick would pay for it twice.
    dropPassage();
    // A stored time ahead of the present (the device clock ran ahead at an offline save) credits
    // nothing rather than taking hearts away.
    return std::max(0LL, now.seconds - since);
}

void GameLife::save(const Hearts& hearts) {
    SavedState::set(SavedState::lifeCount, hearts.lifeCount);
    SavedState::set(SavedState::leftTime, hearts.leftTime);
    const Reference now = referenceNow();
    SavedState::set(SavedState::unixTime, now.text);
    SavedState::set(SavedState::localTime, static_cast<int>(std::clamp<long long>(now.seconds, 0, INT_MAX)));
    SavedState::flush();
}

GameLife::Hearts GameLife::credit(Hearts hearts, long long elapsedSeconds) {
    const long long elapsed = std::max(0LL, elapsedSeconds);
    const long long count = hearts.lifeCount + elapsed / kRecoverySeconds;
    if (count >= kMaxLife) {
        return {kMaxLife, 0};
    }
    hearts.lifeCount = static_cast<int>(count);
    // A countdown that runs out here is settled by the next tick all the same: 0 returns the
    // heart there just as a deficit would, and the deficit beyond it is not carried over.
    hearts.leftTime = std::max(0, hearts.leftTime - static_cast<int>(elapsed % kRecoverySeconds));
    return hearts;
}

GameLife::Hearts GameLife::tick(Hearts hearts) {
    hearts.leftTime -= 1;
    if (hearts.leftTime <= 0) {
        // Only one heart per tick: a deficit beyond it is not carried over.
        hearts.lifeCount += 1;
        hearts.leftTime = hearts.lifeCount < kMaxLife ? kRecoverySeconds : 0;
    }
    return hearts;
}

GameLife::Spent GameLife::spend(Hearts hearts, const Variant& variant) {
    bool starts = hearts.lifeCount == kMaxLife;
    if (variant.spendsOutsideRange) {
        starts = hearts.lifeCount >= kMaxLife || hearts.lifeCount < 0;
        if (hearts.lifeCount < 0) {
            hearts.lifeCount = kMaxLife;
        }
    }
    if (starts) {
        hearts.leftTime = kRecoverySeconds;
    }
    hearts.lifeCount -= 1;
    return {hearts, starts};
}

std::array<int, 4> GameLife::timerDigits(int leftTime) {
    return {leftTime / 600, leftTime / 60 % 10, leftTime % 60 / 10, leftTime % 10};
}

std::string GameLife::countText(int lifeCount) {
    char text[24];
    std::snprintf(text, sizeof text, "%d/5", lifeCount);
    return text;
}

void GameLife::showCount(const Labels& labels, int lifeCount) {
    setText(labels.heartCountLabel, countText(lifeCount));
}

void GameLife::showFull(const Labels& labels, bool full) {
    for (engine::LabelBMFont* digit : labels.timerDigitLabels) {
        setVisible(digit, !full);
    }
    setVisible(labels.timerColonLabel, !full);
    setVisible(labels.fullLabel, full);
}

void GameLife::showTime(const Labels& labels, int leftTime) {
    const std::array<int, 4> digits = timerDigits(leftTime);
    for (size_t i = 0; i < digits.size(); ++i) {
        setText(labels.timerDigitLabels[i], std::to_string(digits[i]));
    }
}

GameLife::Timer GameLife::recover(Hearts& hearts, const Labels& labels, int elapsedSeconds) {
    hearts = credit(hearts, elapsedSeconds);
    // The count shows the credited hearts at once, not the ones read before the credit.
    showCount(labels, hearts.lifeCount);
    if (hearts.lifeCount < kMaxLife) {
        return Timer::Run;
    }
    showFull(labels, true);
    return Timer::Stop;
}

GameLife::Timer GameLife::timerTick(Hearts& hearts, const Labels& labels) {
    Timer timer = Timer::Run;
    const int passage = SavedState::get(SavedState::passageTime);
    if (passage >= 1) {
        SavedState::set(SavedState::passageTime, 0);
        timer = recover(hearts, labels, passage) == Timer::Run ? Timer::Restart : Timer::Stop;
    } else {
        const int before = hearts.lifeCount;
        hearts = tick(hearts);
        if (hearts.lifeCount != before) {
            showCount(labels, hearts.lifeCount);
            if (hearts.lifeCount >= kMaxLife) {
                timer = Timer::Stop;
                showFull(labels, true);
            }
        }
        showTime(labels, hearts.leftTime);
    }
    save(hearts);
    return timer;
}

engine::RefPtr<engine::Sprite> GameLife::createPicture(const Variant& variant, const std::string& name) {
    return variant.picturesFromAtlas ? engine::Sprite::createWithSpriteFrameName(name)
                                     : engine::Sprite::create(name);
}

GameLife::RefillDialog GameLife::createRefillDialog(engine::MenuItem::Callback soulShop,
                                                    engine::MenuItem::Callback yes,
                                                    engine::MenuItem::Callback no) {
    RefillDialog dialog;
    dialog.layer = Dialog::createDimLayer();
    const engine::Size win = engine::Director::instance()->winSize();
    engine::RefPtr<engine::Sprite> frame = Dialog::createPopUpFrame("daialog_frame_02.png");
    if (!frame) {
        return dialog;
    }
    // Drawn for a tall window: on a short one (640 x 960) the frame is shown smaller to stay whole.
    DialogFit::addOnScreen(dialog.layer.get(), frame.get(), {0.5f * win.width, 0.55f * win.height});
    dialog.frame = frame.get();

    if (auto heading = Dialog::createPicture("text_heart.png")) {
        Dialog::addAt(frame.get(), heading.get(), 0.5f, 0.85f);
    }
    if (auto text = engine::LabelTTF::create("少女魂 ３個 を使用してハートを\n全回復することができます。",
                                             "HiraKakuProN-W6", TextSize::forBase(48))) {
        Dialog::addAt(frame.get(), text.get(), 0.5f, 0.7f);
    }
    if (auto plate = Dialog::createPicture("label_soul.png")) {
        Dialog::addAt(frame.get(), plate.get(), 0.5f, 0.55f);
        if (auto souls = engine::LabelTTF::create(std::to_string(SavedState::get(SavedState::soulKey)),
                                                  "arial", TextSize::forBase(48 * 1.2f))) {
            souls->setColor(engine::Color3B{255, 255, 255});
            Dialog::addAt(plate.get(), souls.get(), 0.75f, 0.5f);
            dialog.soulCountLabel = souls.get();
        }
    }
    if (auto question =
            engine::LabelTTF::create("ハートを全回復しますか？", "HiraKakuProN-W6", TextSize::forBase(48))) {
        question->setColor(engine::Color3B{255, 255, 0});
        Dialog::addAt(frame.get(), question.get(), 0.5f, 0.25f);
    }

    dialog.menu =
        Dialog::addButtons(frame.get(), {
                                            {"button_shop_soul.png", 0.5f, 0.4f, std::move(soulShop)},
                                            {"button_yes.png", 0.25f, 0.15f, std::move(yes)},
                                            {"button_no.png", 0.75f, 0.15f, std::move(no)},
                                        });
    return dialog;
}

engine::RefPtr<engine::Sprite> GameLife::createShortageNotice() {
    engine::RefPtr<engine::Sprite> notice = Dialog::createPicture("daialog_frame_04.png");
    if (!notice) {
        return notice;
    }
    const engine::Size win = engine::Director::instance()->winSize();
    notice->setPosition(0.5f * win.width, 0.5f * win.height);
    if (auto text = engine::LabelTTF::create("少女魂が不足しています。\n少女魂を購入して下さい。",
                                             "HiraKakuProN-W6", TextSize::forBase(48))) {
        Dialog::addAt(notice.get(), text.get(), 0.5f, 0.5f);
    }
    notice->runAction(Animation::bombGetAnimation(notice.get()));
    return notice;
}

bool GameLife::payRefill(int* souls) {
    const int owned = SavedState::get(SavedState::soulKey);
    if (owned < kRefillCost) {
        *souls = owned;
        return false;
    }
    *souls = SavedState::add(SavedState::soulKey, -kRefillCost);
    return true;
}

void GameLife::storeRefill() {
    SavedState::set(SavedState::lifeCount, kMaxLife);
    SavedState::set(SavedState::passageTime, 0);
    SavedState::flush();
    engine::Director::instance()->messageBox("ライフが満タンになりました。", "交換完了");
}
