/*
 * Follows a touch from the dispatcher to whoever claims it, through layers, menus and menu items,
 * and checks the back key as well. Logging layers and button callbacks write to one shared list,
 * so a single comparison shows who was asked, in what order, and who got the rest of the touch.
 * Handlers are asked in order of priority until one claims, and later moves and the release go to
 * that claimer. The tests feed the dispatcher directly with coordinates and step frames only where
 * a scene change has to take hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/KeypadDispatcher.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItem.h"
#include "engine/core/MenuItemToggle.h"
#include "engine/core/Touch.h"
#include "engine/core/TouchDispatcher.h"
#include "engine/core/TransitionCrossFade.h"

using namespace engine;

namespace {

// A layer that claims touches when told to and logs what reaches it.
class Pad : public Layer {
public:
    Pad(std::string name, std::vector<std::string>* log, bool claims)
        : name_(std::move(name)), log_(log), claims_(claims) {
        // init runs here because the tests make pads with new and adopt, without going through a
        // create function.
        init();
    }
    bool onTouchBegan(Touch*) override {
        log_->push_back(name_ + ".began");
        // This answer decides the touch: true claims it and brings the moves and the release here,
        // false passes it on to the next handler.
        return claims_;
    }
    void onTouchMoved(Touch*) override { log_->push_back(name_ + ".moved"); }
    void onTouchEnded(Touch*) override { log_->push_back(name_ + ".ended"); }
    void keyBackClicked() override { log_->push_back(name_ + ".back"); }

private:
    std::string name_;
    std::vector<std::string>* log_;
    bool claims_;
};

class TouchTest : public EngineTest {
protected:
    // The returned pointer does not own the pad. The scene does, so a test that removes the pad
    // must take its own reference first.
    Pad* pad(const std::string& name, int priority, bool claims = true) {
        auto p = RefPtr<Pad>::adopt(new Pad(name, &log, claims));
        p->setTouchPriority(priority);
        p->setTouchEnabled(true);
        scene->addChild(p.get());
        return p.get();
    }
    // A 100 × 100 button centred at (x, y) in its menu.
    RefPtr<MenuItem> button(const std::string& name, float x, float y) {
        // The name is captured by value because the callback runs long after this function
        // returned. The log is reached through the fixture, which outlives the items.
        auto item = MenuItem::create([this, name](Ref*) { log.push_back(name + ".activated"); });
        item->setContentSize(Size{100, 100});
        item->setPosition(x, y);
        return item;
    }
    // Press and release at one point with no move between, so an item must be found from the press
    // alone.
    void tap(float x, float y) {
        touches().touchesBegan(x, y);
        touches().touchesEnded(x, y);
    }
    static TouchDispatcher& touches() { return director()->touchDispatcher(); }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(TouchTest, LowerPriorityIsAskedFirstAndTheClaimerGetsTheRest) {
    pad("late", 5);
    pad("passer", -10, false);
    pad("first", 0);
    pad("second", 0);
    // The pad at -10 is asked first and declines, then "first" claims. "second" has the same
    // priority but was added later, and "late" has 5, so neither is asked at all.
    touches().touchesBegan(10, 10);
    touches().touchesMoved(20, 20);
    touches().touchesEnded(30, 30);
    EXPECT_EQ(log, (std::vector<std::string>{"passer.began", "first.began", "first.moved", "first.ended"}));
}

TEST_F(TouchTest, AnOuterLayerComesBeforeTheLayersInsideItAtEqualPriority) {
    auto outer = RefPtr<Pad>::adopt(new Pad("outer", &log, true));
    auto inner = RefPtr<Pad>::adopt(new Pad("inner", &log, true));
    outer->setTouchEnabled(true);
    inner->setTouchEnabled(true);
    outer->addChild(inner.get());
    scene->addChild(outer.get());
    // The node tests show that the inner node finishes entering before the outer one, so the order
    // here cannot simply be the order of entering.
    tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"outer.began", "outer.ended"}));
}

TEST_F(TouchTest, LayersTakeTouchesOnlyWhileOnTheStage) {
    Pad* p = pad("p", 0);
    // Without this reference the removal below would destroy the pad, since the scene holds the
    // only other one.
    RefPtr<Pad> keep(p);
    p->removeFromParent();
    tap(1, 1);
    EXPECT_TRUE(log.empty());
    // Touch stays enabled while the pad is away, so coming back to the stage is enough for it to
    // take touches again.
    scene->addChild(p);
    tap(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"p.began", "p.ended"}));
}

TEST_F(TouchTest, HandlerAddedDuringADispatchIsAskedFromTheNextTouch) {
    auto late = RefPtr<Pad>::adopt(new Pad("late", &log, true));
    // At -50 it would be asked before the opener if it were already on the stage.
    late->setTouchPriority(-50);
    late->setTouchEnabled(true);
    struct Opener : Pad {
        using Pad::Pad;
        Node* toAdd = nullptr;
        bool onTouchBegan(Touch* t) override {
            // The parent check lets the layer be added once, so the second touch does not try to
            // add it again.
            if (toAdd && !toAdd->parent()) {
                parent()->addChild(toAdd);
            }
            return Pad::onTouchBegan(t);
        }
    };
    // The opener declines, so the search goes on past it during the first touch. That is the
    // moment when a handler added too early would be asked.
    auto opener = RefPtr<Opener>::adopt(new Opener("opener", &log, false));
    opener->toAdd = late.get();
    opener->setTouchEnabled(true);
    scene->addChild(opener.get());
    touches().touchesBegan(1, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"opener.began"}));
    // Ends the first touch, which nobody claimed, so that the next press starts a new one.
    touches().touchesEnded(1, 1);
    log.clear();
    touches().touchesBegan(1, 1);
    // The new layer is now asked first and claims, so the opener does not hear this touch.
    EXPECT_EQ(log, (std::vector<std::string>{"late.began"}));
}

TEST_F(TouchTest, MenuComesBeforeLayersAndActivatesOnReleaseOverTheItem) {
    pad("layer", 0);
    auto menu = Menu::create({button("ok", 200, 200).get()});
    menu->setPosition(100, 100);  // the item spans (250..350, 250..350) on screen
    scene->addChild(menu.get());
    // The menu was added after the layer and still gets the touch first. The layer logs nothing
    // because the menu claims it.
    tap(300, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"ok.activated"}));
    log.clear();
    // Pressed on the item, released away from it: nothing.
    touches().touchesBegan(300, 300);
    // The menu keeps its claim when the finger slides away, so neither this move nor the release
    // falls through to the layer.
    touches().touchesMoved(500, 500);
    touches().touchesEnded(500, 500);
    EXPECT_TRUE(log.empty());
    // Off every item the menu does not claim and the layer gets it.
    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"layer.began", "layer.ended"}));
}

TEST_F(TouchTest, ItemIsSelectedWhileTheFingerIsOnIt) {
    auto item = button("ok", 100, 100);
    auto menu = Menu::create({item.get()});
    scene->addChild(menu.get());
    touches().touchesBegan(100, 100);
    EXPECT_TRUE(item->isSelected());
    // Sliding off takes the selection away but not the claim, so coming back within 50..150
    // selects the item again and a release there activates it.
    touches().touchesMoved(400, 400);
    EXPECT_FALSE(item->isSelected());
    touches().touchesMoved(120, 120);
    EXPECT_TRUE(item->isSelected());
    touches().touchesEnded(120, 120);
    EXPECT_FALSE(item->isSelected());
    EXPECT_EQ(log, (std::vector<std::string>{"ok.activated"}));
}

TEST_F(TouchTest, DisabledOrHiddenThingsTakeNothing) {
    pad("layer", 0);
    auto item = button("ok", 100, 100);
    auto menu = Menu::create({item.get()});
    auto holder = Node::create();
    holder->addChild(menu.get());
    scene->addChild(holder.get());
    // One way to switch the button off. set(true) applies the condition and set(false) lifts it,
    // which is why the lambdas pass the opposite value to setEnabled and setVisible.
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"disabled menu", [&](bool on) { menu->setEnabled(!on); }},
        {"disabled item", [&](bool on) { item->setEnabled(!on); }},
        {"invisible item", [&](bool on) { item->setVisible(!on); }},
        {"invisible menu", [&](bool on) { menu->setVisible(!on); }},
        {"invisible ancestor", [&](bool on) { holder->setVisible(!on); }},
    };
    for (const Case& c : cases) {
        log.clear();
        c.set(true);
        // The menu must decline as well as stay silent, so that the layer behind receives both the
        // press and the release.
        tap(100, 100);
        EXPECT_EQ(log, (std::vector<std::string>{"layer.began", "layer.ended"})) << c.what;
        c.set(false);
        // Turned off while the finger is already down on the button: the release presses nothing.
        touches().touchesBegan(100, 100);
        c.set(true);
        touches().touchesEnded(100, 100);
        // The log was not cleared after the tap above, so these are that tap's two lines. An
        // unchanged log means that the broken-off press reached neither the button nor the layer.
        EXPECT_EQ(log, (std::vector<std::string>{"layer.began", "layer.ended"})) << c.what << " mid-press";
        EXPECT_FALSE(item->isSelected()) << c.what;
        // Lifts the condition so that the next case is tested alone.
        c.set(false);
    }
    log.clear();
    // With all the conditions lifted the button works again, which shows that the silence above
    // came from them.
    tap(100, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"ok.activated"}));
}

TEST_F(TouchTest, ATouchHeldIntoATransitionEndsCancelled) {
    auto item = button("ok", 100, 100);
    scene->addChild(Menu::create({item.get()}).get());
    touches().touchesBegan(100, 100);
    director()->replaceScene(TransitionCrossFade::create(0.5f, Scene::create()));
    // Lets the transition take the stage, so the old scene has stopped taking touches before the
    // finger moves and lifts.
    frames(2);
    touches().touchesMoved(110, 110);
    touches().touchesEnded(110, 110);
    EXPECT_TRUE(log.empty()) << "the leaving scene's button is not pressed";
    EXPECT_FALSE(item->isSelected());
    // The dispatcher must also let go of its claimer, or later moves would still go to the leaving
    // menu.
    EXPECT_EQ(touches().claimer(), nullptr);
}

TEST_F(TouchTest, HitTestFollowsTheItemsScale) {
    auto item = button("ok", 100, 100);
    item->setScale(0.5f);  // now 50 × 50 around (100, 100)
    scene->addChild(Menu::create({item.get()}).get());
    // The scaled item covers 75..125. 140 lies outside it, though inside the unscaled 50..150, and
    // 120 is inside.
    tap(140, 100);
    EXPECT_TRUE(log.empty());
    tap(120, 100);
    EXPECT_EQ(log, (std::vector<std::string>{"ok.activated"}));
}

TEST_F(TouchTest, ToggleStepsBeforeItCallsBack) {
    auto on = MenuItem::create();
    auto off = MenuItem::create();
    on->setContentSize(Size{80, 80});
    off->setContentSize(Size{80, 80});
    // 99 is no valid index, so a callback that never ran cannot pass for a right answer.
    unsigned seen = 99;
    // Declared before it is filled because the callback captures it by reference and reads it at
    // the time of a tap.
    RefPtr<MenuItemToggle> toggle;
    toggle = MenuItemToggle::create([&](Ref*) { seen = toggle->selectedIndex(); }, {on.get(), off.get()});
    toggle->setPosition(100, 100);
    scene->addChild(Menu::create({toggle.get()}).get());
    EXPECT_EQ(toggle->selectedIndex(), 0u);
    tap(100, 100);
    EXPECT_EQ(seen, 1u);
    EXPECT_EQ(toggle->selectedItem(), off.get());
    // With two items the step past the last one wraps round to index 0.
    tap(100, 100);
    EXPECT_EQ(seen, 0u);
}

TEST_F(TouchTest, EveryKeypadLayerHearsTheBackKey) {
    auto a = RefPtr<Pad>::adopt(new Pad("a", &log, false));
    auto b = RefPtr<Pad>::adopt(new Pad("b", &log, false));
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    scene->addChild(a.get());
    scene->addChild(b.get());
    // Both pads hear the key, in the order they were added. The false given to them concerns
    // touches and plays no part here.
    director()->keypadDispatcher().dispatchBack();
    // Switched off while still on the stage, so the second press reaches the first pad alone.
    b->setKeypadEnabled(false);
    director()->keypadDispatcher().dispatchBack();
    EXPECT_EQ(log, (std::vector<std::string>{"a.back", "b.back", "a.back"}));
}
