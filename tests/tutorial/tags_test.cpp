/*
 * Checks the tags and z-orders that the tutorial gives to its nodes, which are found again by tag
 * and drawn in z-order. The first test goes through a table of the layer's children after start(),
 * then makes sure that other tags are free and that the tray is in order. The other two tests set
 * off the skill and look at nodes that exist only from then on: the dimming over the screen and
 * the bombs it places.
 */
#include <string>

#include "TutorialFixture.h"
#include "engine/core/DrawNode.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/Layer.h"
#include "engine/core/Menu.h"
#include "engine/core/ProgressTimer.h"
#include "engine/core/Sprite.h"

namespace {

std::string frameOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite != nullptr ? sprite->frameName() : std::string();
}

// The children the battle's own rules build and find again carry the tutorial's tags and
// z-orders, not the battle's.
TEST_F(TutorialTest, TheBattlesNodesCarryTheTutorialsTagsAndZOrders) {
    TutorialLayer* layer = start();
    // The lambdas in the table capture nothing, so each converts to the plain function pointer
    // held here.
    struct Case {
        const char* node;
        int tag;
        int z;
        bool (*isRightKind)(engine::Node*);
    };
    // The kind is checked along with the tag and z-order, since a tag alone does not show that it
    // sits on the right node.
    const Case cases[] = {
        {"skill gauge", 46, 9,
         [](engine::Node* n) { return dynamic_cast<engine::ProgressTimer*>(n) != nullptr; }},
        {"its back", 47, 9, [](engine::Node* n) { return frameOf(n) == "progress_back.png"; }},
        {"balloon", 48, 9, [](engine::Node* n) { return frameOf(n) == "balloon.png"; }},
        {"balloon text", 49, 9,
         [](engine::Node* n) { return dynamic_cast<engine::LabelTTF*>(n) != nullptr; }},
        {"skill menu", 39, 13, [](engine::Node* n) { return dynamic_cast<engine::Menu*>(n) != nullptr; }},
        {"quit menu", 40, 14, [](engine::Node* n) { return dynamic_cast<engine::Menu*>(n) != nullptr; }},
        {"combo layer", 12, 11, [](engine::Node* n) { return dynamic_cast<engine::Layer*>(n) != nullptr; }},
        {"chain layer", 13, 11, [](engine::Node* n) { return dynamic_cast<engine::Layer*>(n) != nullptr; }},
        {"treasure layer", 14, 12,
         [](engine::Node* n) { return dynamic_cast<engine::Layer*>(n) != nullptr; }},
        {"band", 2, 1, [](engine::Node* n) { return dynamic_cast<engine::DrawNode*>(n) != nullptr; }},
    };
    for (const Case& c : cases) {
        engine::Node* node = layer->getChildByTag(c.tag);
        // A missing node ends the test here, because the next line would read through a null
        // pointer.
        ASSERT_NE(node, nullptr) << c.node;
        EXPECT_EQ(node->zOrder(), c.z) << c.node;
        EXPECT_TRUE(c.isRightKind(node)) << c.node;
    }
    // The battle's tags of these nodes name nothing in the tutorial.
    for (int battleTag : {42, 43, 44, 45, 29, 31}) {
        EXPECT_EQ(layer->getChildByTag(battleTag), nullptr) << battleTag;
    }
    // The tray leaves out kBomb05, so the sixth slot holds kBomb06 and a slot's number is not
    // always its bomb's. The icons' tags run from 32 to 37.
    const int trayKinds[] = {kBomb00, kBomb01, kBomb02, kBomb03, kBomb04, kBomb06};
    for (int slot = 0; slot < 6; ++slot) {
        auto* icon = dynamic_cast<BombSprite*>(layer->getChildByTag(32 + slot));
        ASSERT_NE(icon, nullptr) << slot;
        EXPECT_EQ(icon->getType(), trayKinds[slot]) << slot;
    }
}

// The skill's dimming and its cut-in draw over the message window and the treasures.
TEST_F(TutorialTest, TheSkillsDimmingCoversTheTreasuresAndTheWindow) {
    TutorialLayer* layer = start();
    layer->introStep = 2;
    // Calls the button's callback directly, so the button need not be visible or the gauge full.
    layer->skillButtonCallBack(nullptr);
    engine::Node* overlay = layer->getChildByTag(30);
    ASSERT_NE(overlay, nullptr);
    // 13 is one above the treasures at 12. The two comparisons that follow state the rule itself
    // and would hold for other numbers as well.
    EXPECT_EQ(overlay->zOrder(), 13);
    EXPECT_GT(overlay->zOrder(), layer->treasureLayer->zOrder());
    EXPECT_GT(overlay->zOrder(), layer->messageWindow->zOrder());
    EXPECT_EQ(layer->getChildByTag(27), nullptr);
    // Heroine 1's skill removes it again when it goes off (1.1 s).
    frames(70);
    EXPECT_EQ(layer->getChildByTag(30), nullptr);
}

TEST_F(TutorialTest, BombsPlacedByTheSkillCarryTheTutorialsTag) {
    TutorialLayer* layer = start();
    // The bomb's kind is chosen before it is placed. kBomb05 is the one that has no slot in the
    // tray.
    layer->selectedBomb = kBomb05;
    layer->placeSkillBomb({0.5f * kW, 0.6f * kH});
    int placed = 0;
    for (engine::Node* node : layer->bombLayer->children()) {
        auto* bomb = dynamic_cast<BombSprite*>(node);
        // Other bombs in the layer are passed over.
        if (bomb != nullptr && bomb->getIsSkill()) {
            EXPECT_EQ(bomb->tag(), 8);
            ++placed;
        }
    }
    // Without this count the test would pass if no bomb had been placed at all.
    EXPECT_EQ(placed, 1);
}

}  // namespace
