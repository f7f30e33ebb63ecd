#include <functional>
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "app/SavedState.h"
#include "battle/BombSprite.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "shop/BombShopLayer.h"
#include "shop/ItemshopLayer.h"

namespace {

struct ShopCase {
    const char* name;
    std::function<engine::RefPtr<engine::Layer>()> open;
    engine::Vec2 dismiss;  // the dismiss button, in points
};

const std::vector<ShopCase>& shops() {
    static const std::vector<ShopCase> cases{
        {"soul shop", [] { return engine::RefPtr<engine::Layer>(ItemshopLayer::create()); }, {548, 992.8f}},
        {"exchange shop", [] { return engine::RefPtr<engine::Layer>(BombShopLayer::create()); }, {554, 1121}},
    };
    return cases;
}

// A button of the screen beneath, at the engine's default menu priority, beside the shop's frame.
TEST_F(ShopTest, TheScreenBeneathHearsNoTouchWhileAShopIsOpen) {
    int pressed = 0;
    auto picture = engine::Sprite::create("button_back.png");
    auto button =
        engine::MenuItemSprite::create(picture.get(), nullptr, nullptr, [&](engine::Ref*) { ++pressed; });
    button->setPosition(50, 50);
    auto menu = engine::Menu::create({button.get()});
    menu->setPosition(0, 0);
    screen->addChild(menu.get());
    frames(1);
    tap(50, 50);
    ASSERT_EQ(pressed, 1) << "the button works without a shop";

    for (const ShopCase& shop : shops()) {
        SCOPED_TRACE(shop.name);
        auto layer = shop.open();
        ASSERT_TRUE(layer);
        screen->addChild(layer.get());
        frames(30);
        pressed = 0;
        tap(50, 50);
        EXPECT_EQ(pressed, 0);
        tap(shop.dismiss.x, shop.dismiss.y);
        EXPECT_EQ(layer->parent(), nullptr) << "the dismiss button closes the shop";
        tap(50, 50);
        EXPECT_EQ(pressed, 1);
    }
}

// No button sets a pack number outside the table; if one ever did, the player is asked to try
// again and nothing is bought or exchanged.
TEST_F(ShopTest, APackNumberOutsideTheTableAsksToTryAgain) {
    SavedState::set(SavedState::soulKey, 50);
    auto souls = ItemshopLayer::create();
    auto items = BombShopLayer::create();
    screen->addChild(souls.get());
    screen->addChild(items.get());
    for (const int pack : {0, 6, -1}) {
        souls->packType = pack;
        souls->comfirmDaialog();
        souls->bombPurchase();
        EXPECT_EQ(souls->getChildByTag(ItemshopLayer::kConfirmTag), nullptr) << pack;
        EXPECT_EQ(souls->getChildByTag(ItemshopLayer::kLoadingTag), nullptr) << pack;
    }
    for (const int pack : {0, 16}) {
        items->packType = pack;
        items->comfirmDaialog();
        items->bombPurchase();
        EXPECT_EQ(items->getChildByTag(BombShopLayer::kConfirmTag), nullptr) << pack;
    }
    const auto& boxes = platform->messageBox().records();
    ASSERT_EQ(boxes.size(), 10u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.text, "もう一度購入処理をして下さい。");
        EXPECT_EQ(box.title, "購入エラー");
    }
    EXPECT_EQ(host.requests, std::vector<std::string>{});
    EXPECT_EQ(SavedState::get(SavedState::soulKey), 50);
    EXPECT_EQ(SavedState::get(SavedState::bombGoldKey), 0);
}

// Button sounds follow the saved sound setting read when the shop opened.
TEST_F(ShopTest, ButtonSoundsOnlyWithSoundOn) {
    for (const bool sound : {true, false}) {
        SCOPED_TRACE(sound);
        SavedState::set(SavedState::soundKey, sound);
        SavedState::set(SavedState::soulKey, 1);
        SavedState::set(SavedState::bombGoldKey, 0);
        const int before = effectsPlayed();
        auto souls = ItemshopLayer::create();
        screen->addChild(souls.get());
        frames(30);
        tap(320, 791.2f);  // pack 1
        tap(170, 452);     // yes
        EXPECT_EQ(souls->packType, 1);
        souls->removeFromParent();
        auto items = BombShopLayer::create();
        screen->addChild(items.get());
        frames(30);
        tap(140, 916);  // Gold x3
        tap(170, 342);  // yes
        EXPECT_EQ(items->goldCount, 3);
        items->removeFromParent();
        EXPECT_EQ(effectsPlayed() - before, sound ? 4 : 0);
    }
}

// The battle has the bomb atlas loaded for its own bombs; the exchange shop opened over it must
// leave it loaded, and only lets go of it when it loaded it itself.
TEST_F(ShopTest, TheExchangeShopLeavesTheBattlesBombFramesLoaded) {
    engine::SpriteFrameCache& cache = director()->spriteFrameCache();
    const std::string gold = BombSprite::frameName(kBomb01);
    ASSERT_EQ(cache.spriteFrameByName(gold), nullptr);
    auto alone = BombShopLayer::create();
    ASSERT_NE(alone->getChildByTag(BombShopLayer::kViewTag), nullptr);
    EXPECT_EQ(cache.spriteFrameByName(gold), nullptr);

    ASSERT_TRUE(cache.addSpriteFramesWithFile("bomb2.plist"));
    auto overBattle = BombShopLayer::create();
    screen->addChild(overBattle.get());
    frames(30);
    tap(320, 916);
    tap(470, 342);  // no: the grid is built again
    EXPECT_NE(cache.spriteFrameByName(gold), nullptr);
    EXPECT_TRUE(BombSprite::create(kBomb01));
}

// On a 640 x 960 window the frames, drawn for 1280 points of height, are shrunk to stay on screen:
// the views and the confirmations of both shops, once they have popped up.
TEST_F(ShopTest, EveryFrameStaysOnAShortWindow) {
    engine::View::shared()->setFrameSize(640, 960);
    engine::View::shared()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::NoBorder);
    ASSERT_EQ(director()->winSize().height, 960);
    const auto onScreen = [](const engine::Node* frame) {
        const engine::Size size = frame->contentSize();
        const engine::Vec2 low = frame->convertToWorldSpace({0, 0});
        const engine::Vec2 high = frame->convertToWorldSpace({size.width, size.height});
        return low.x >= 0 && low.y >= 0 && high.x <= 640 && high.y <= 960;
    };
    // The first child of the dim layer with `tag` is the frame, or the holder it was shrunk in.
    const auto frameOf = [](const engine::Layer& shop, int tag) -> const engine::Node* {
        const engine::Node* dim = shop.getChildByTag(tag);
        if (dim == nullptr || dim->children().empty()) {
            return nullptr;
        }
        const engine::Node* first = dim->children().front();
        return first->children().empty() || dynamic_cast<const engine::Sprite*>(first) != nullptr
                   ? first
                   : first->children().front();
    };

    auto souls = ItemshopLayer::create();
    screen->addChild(souls.get());
    frames(30);
    const engine::Node* soulView = frameOf(*souls, ItemshopLayer::kViewTag);
    ASSERT_NE(soulView, nullptr);
    EXPECT_TRUE(onScreen(soulView)) << "the soul shop's view";
    souls->buttonPurchaseItem1Callback(nullptr);
    frames(30);
    const engine::Node* soulConfirm = frameOf(*souls, ItemshopLayer::kConfirmTag);
    ASSERT_NE(soulConfirm, nullptr);
    EXPECT_TRUE(onScreen(soulConfirm)) << "the soul shop's confirmation";
    souls->removeFromParent();

    auto items = BombShopLayer::create();
    screen->addChild(items.get());
    frames(30);
    const engine::Node* itemView = frameOf(*items, BombShopLayer::kViewTag);
    ASSERT_NE(itemView, nullptr);
    EXPECT_TRUE(onScreen(itemView)) << "the exchange shop's view";
    items->buttonPurchaseGold1Callback(nullptr);
    frames(30);
    const engine::Node* itemConfirm = frameOf(*items, BombShopLayer::kConfirmTag);
    ASSERT_NE(itemConfirm, nullptr);
    EXPECT_TRUE(onScreen(itemConfirm)) << "the exchange shop's confirmation";
}

}  // namespace
