// The tutorial's touches: the tap steps, the tray lessons, the Remote and placing touches, and
// the throw from the bottom band.
#include "app/Animation.h"
#include "engine/core/Layer.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "tutorial/TutorialLayer.h"

using engine::Vec2;

namespace {

// Slots 0 to 5, on consecutive tags from firstTrayIcon. Slot 0 has no lesson: a touch on it is
// taken and does nothing.
constexpr int kTraySlots = 6;

}  // namespace

// Offers a touch to one use after another: a waiting tap step, the tray, the Remote bomb, the
// placing of bombs, and last a throw. The first that takes it ends the search. Only a throw
// returns true, since the others are finished at once and need no release.
bool TutorialLayer::onTouchBegan(engine::Touch* touch) {
    if (!playing || !tapEnabled) {
        return false;
    }
    if (advanceTapStep()) {
        return false;
    }
    // In the layer's own space, the one the icons' boxes and the band's height are measured in.
    const Vec2 location = convertToNodeSpace(touch->location());
    BombSprite* hand = currentBomb.get();
    // False while the bomb is still flying, so a new throw cannot begin with it.
    const bool handReady = hand != nullptr && !hand->getIsMoving();
    // Comes before the band test, so a touch on an icon never starts a throw.
    if (trayLessonTouch(location)) {
        return false;
    }
    if (selectedBomb == kBomb04) {
        remoteTouch(location);
        // The touch that ends the lesson greys its panel once the stock has been counted down.
        if (remoteLessonStep == 6) {
            setPanelActive(4, false);
        }
        return false;
    }
    if (selectedBomb == kBomb05) {
        // Only a bomb actually placed ends a placing that outlived its countdown.
        const bool places = location.y >= 0.25f * winSize.height && placedBombCount < 20;
        // The limit was tested before this call, which may change the count: with 19 bombs down
        // the test passes for the twentieth.
        placeSkillBomb(location);
        if (places && placingWaitsForBomb) {
            // Cleared first, so that later touches do not end the skill a second time.
            placingWaitsForBomb = false;
            GameScene::skillEnd1();
        }
        return false;
    }
    // Anywhere in the bottom band; the release decides whether the bomb flies.
    return handReady && location.y < 0.25f * winSize.height;
}

// Carries out at most one waiting step per tap and tells whether it did. Each branch first moves
// its counter to a value that no branch answers, so a second tap during the delay cannot queue the
// same step again. The first match wins, so the order of the branches decides if two counters wait
// at once.
bool TutorialLayer::advanceTapStep() {
    if (introStep == 1) {
        introStep = 2;
        showWindow("敵に向かって爆弾を投げよう");
        tapScreenEnd();
        after(0.3f, &TutorialLayer::section_01_01);
    } else if (windowCloseStep == 1) {
        // Only closes the window: countDefeat has already queued section_04_01, so nothing is
        // started here.
        windowCloseStep = 2;
        hideWindow();
    } else if (skillLessonStep == 1) {
        skillLessonStep = 2;
        tapScreenEnd();
        // Touches go off because section_06_02 sets the counter to 1 again, and a tap then would
        // start the change of heroine over.
        tapEnabled = false;
        showWindow("");
        after(0.3f, &TutorialLayer::section_06_01);
    } else if (skillLessonStep == 6) {
        skillLessonStep = 7;
        tapScreenEnd();
        showWindow("３秒以内に爆弾を\n２０個までおけるよ\n \n爆弾は一定時間を過ぎると\n消えちゃうよー");
        after(0.5f, &TutorialLayer::section_06_04);
    } else if (skillLessonStep == 8) {
        // The skill lesson's last value, and the one trayLessonTouch asks for before it lets an
        // icon do anything.
        skillLessonStep = 9;
        tapScreenEnd();
        tapEnabled = false;
        after(0.5f, &TutorialLayer::section_07_01);
    } else if (goldLessonStep == 1) {
        goldLessonStep = 2;
        tapScreenEnd();
        after(0.5f, &TutorialLayer::section_07_02);
    } else if (goldLessonStep == 5) {
        goldLessonStep = 6;
        tapScreenEnd();
        // The Gold bomb is still selected at this point; the Big and Sweep lessons go back to the
        // normal bomb in countDefeat instead.
        selectNormalBomb();
        hideBalloon();
        showWindow("次は「大爆弾」\n大きい爆風で敵を倒せるよ!\nボスに対しては\n大ダメージを与えられるよ！");
        setPanelActive(2, true);
        after(0.5f, &TutorialLayer::section_08_01);
    } else if (bigLessonStep == 1) {
        bigLessonStep = 2;
        tapScreenEnd();
        after(0.5f, &TutorialLayer::section_08_02);
    } else if (bigLessonStep == 5) {
        bigLessonStep = 6;
        tapScreenEnd();
        hideBalloon();
        showWindow("次は「ザコ一掃爆弾」\n画面内の敵を\n一度に倒せるよ!");
        setPanelActive(3, true);
        after(0.7f, &TutorialLayer::section_09_01);
    } else if (sweepLessonStep == 1) {
        sweepLessonStep = 2;
        tapScreenEnd();
        after(0.3f, &TutorialLayer::section_09_02);
    } else if (sweepLessonStep == 5) {
        sweepLessonStep = 6;
        tapScreenEnd();
        hideBalloon();
        showWindow("次は「ダイレクト弾」\n画面内の敵を\nタッチして倒せるよ!");
        setPanelActive(4, true);
        after(0.5f, &TutorialLayer::section_10_01);
    } else if (remoteLessonStep == 1) {
        remoteLessonStep = 2;
        tapScreenEnd();
        after(0.5f, &TutorialLayer::section_10_02);
    } else if (remoteLessonStep == 6) {
        remoteLessonStep = 7;
        tapScreenEnd();
        showWindow("最後に「爆発ドリンク」\nスキルゲートを\n一瞬で満タンにするよ!");
        setPanelActive(5, true);
        after(0.5f, &TutorialLayer::section_11_01);
    } else if (drinkLessonStep == 1) {
        drinkLessonStep = 2;
        tapScreenEnd();
        after(0.5f, &TutorialLayer::section_11_02);
    } else if (endingStep == 1) {
        endingStep = 2;
        tapScreenEnd();
        tapEnabled = false;
        after(0.5f, &TutorialLayer::section_12_01);
    } else if (endingStep == 3) {
        endingStep = 4;
        tapScreenEnd();
        tapEnabled = false;
        showWindow("ボスは一度に全部の\n「豚足」と「たいやき」を\nとっちゃうよ。\n気をつけてね！");
        after(0.3f, &TutorialLayer::section_12_02);
    } else if (endingStep == 5) {
        endingStep = 6;
        tapScreenEnd();
        showWindow(
            "ある条件をクリアすると\nギャラリーページで\n「ピコ」と「ルル」の\nイラストとボイスを\nゲットでき"
            "るよ！");
        after(0.5f, &TutorialLayer::section_12_03);
    } else if (endingStep == 7) {
        endingStep = 8;
        tapScreenEnd();
        showWindow("ギャラリーページで\nクエストのクリア条件を\n確認してみてね");
        after(0.5f, &TutorialLayer::section_12_04);
    } else if (endingStep == 9) {
        endingStep = 10;
        tapScreenEnd();
        showWindow("チュートリアルは\nこれでおしまいだよ。\n \nゼルボリアを楽しんでね！");
        after(0.5f, &TutorialLayer::section_12_05);
    } else if (endingStep == 11) {
        endingStep = 12;
        tapScreenEnd();
        showWindow("今回は特別に\n少女魂を３つと\nすべてのアイテムを３個ずつ\nプレゼントしちゃうね！");
        after(0.5f, &TutorialLayer::section_12_06);
    } else if (endingStep == 99) {
        // No branch answers to 100, so further taps cannot start the exit twice.
        endingStep = 100;
        tapScreenEnd();
        tapEnabled = false;
        if (messageWindow != nullptr) {
            engine::RefPtr<TutorialLayer> self(this);
            // The exit waits for the window's closing animation, and the captured reference keeps
            // the layer alive until then. Without a window it is called directly.
            messageWindow->runAction(Animation::popCloseAnimation(
                this, [self](engine::Node* /*window*/) { self->buttonExitCallback(nullptr); }));
        } else {
            buttonExitCallback(nullptr);
        }
    } else {
        return false;
    }
    return true;
}

// Finds the touched icon and, if its lesson is waiting, picks the item. The result is true for a
// touch on any icon, even when nothing comes of it; false means the touch was elsewhere and is
// still free for other uses.
bool TutorialLayer::trayLessonTouch(const Vec2& location) {
    int slot = -1;
    for (int i = 0; i < kTraySlots; ++i) {
        engine::Node* icon = getChildByTag(tags().firstTrayIcon.tag + i);
        if (icon != nullptr && icon->boundingBox().containsPoint(location)) {
            slot = i;
            break;
        }
    }
    if (slot < 0) {
        return false;
    }
    BombSprite* hand = currentBomb.get();
    // The bomb in hand may be swapped below, so it has to be there and at rest. Icons also do
    // nothing during a fever or before the skill lessons are over.
    if (fever || hand == nullptr || hand->getIsMoving() || skillLessonStep != 9) {
        return true;
    }
    // One row per item bomb. The step is held by pointer so that the shared loop can both test and
    // advance the right lesson's counter.
    struct Lesson {
        int slot;
        int* step;
        int kind;
        const int* count;
        const char* name;
        void (TutorialLayer::*next)();
    };
    const Lesson lessons[] = {
        {1, &goldLessonStep, kBomb01, &goldCount, "『貫通爆弾』", &TutorialLayer::section_07_03},
        {2, &bigLessonStep, kBomb02, &bigCount, "『大爆弾』", &TutorialLayer::section_08_03},
        {3, &sweepLessonStep, kBomb03, &sweepCount, "『ザコ一掃爆弾』", &TutorialLayer::section_09_03},
        {4, &remoteLessonStep, kBomb04, &remoteCount, "『ダイレクト弾』", &TutorialLayer::section_10_03},
    };
    for (const Lesson& lesson : lessons) {
        // An icon works only while its own lesson is at step 3. During the Gold lesson a touch on
        // slot 2 passes through the whole table and changes nothing.
        if (lesson.slot != slot || *lesson.step != 3) {
            continue;
        }
        // The step stays at 3 when the stock is empty, so the icon can be touched again.
        if (*lesson.count < 1) {
            showBalloonBriefly("アイテム切れ！");
            return true;
        }
        selectedBomb = lesson.kind;
        showSelectionFrame(slot);
        replaceHandBomb();
        showBalloon(lesson.name);
        if (trayFinger != nullptr) {
            trayFinger->stopAllActions();
            trayFinger->setVisible(false);
        }
        // Moved on at once, so that a second touch does not start the lesson twice.
        *lesson.step = 4;
        after(0.3f, lesson.next);
        return true;
    }
    // Kept out of the table because the drink is used on the spot: no bomb is selected, and the
    // stock is counted down right here.
    if (slot == 5 && drinkLessonStep == 3) {
        if (energyCount < 1) {
            showBalloonBriefly("アイテム切れ！");
            return true;
        }
        --energyCount;
        refreshItemSlot(5);
        // Filled before skillButton is called, so the skill starts from a full gauge.
        if (engine::ProgressTimer* bar = skillGauge()) {
            bar->setPercentage(100);
        }
        skillButton();
        hideBalloon();
        if (trayFinger != nullptr) {
            trayFinger->stopAllActions();
            trayFinger->setVisible(false);
        }
        showWindow("もう一度スキルボタンを\n押してみて\n３秒以内に爆弾を\nたくさん配置しよう");
        // Leaves step 3, so that another touch on the icon does not use up a second drink.
        drinkLessonStep = 4;
    }
    return true;
}
