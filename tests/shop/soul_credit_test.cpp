#include <string>

#include "ShopFixture.h"
#include "app/SavedState.h"
#include "engine/core/WeakRef.h"
#include "shop/ItemshopLayer.h"

namespace {

// The player asks for the 75-soul pack and leaves the shop before the store answers. Whether the
// closed shop is already gone or still held somewhere, the success is credited exactly once.
TEST_F(ShopTest, ASuccessAfterTheShopClosedIsCreditedOnce) {
    for (const bool stillHeld : {false, true}) {
        SCOPED_TRACE(stillHeld ? "the closed shop is still held" : "the closed shop is gone");
        SavedState::set(SavedState::soulKey, 2);
        engine::WeakRef<ItemshopLayer> watch;
        engine::RefPtr<ItemshopLayer> held;
        {
            auto shop = ItemshopLayer::create();
            watch = shop.get();
            screen->addChild(shop.get());
            if (stillHeld) {
                held = shop;
            }
        }
        frames(30);
        tap(320, 438.4f);  // pack 4
        tap(170, 452);     // yes
        ASSERT_EQ(host.requests.back(), "jp.co.pavlotte.zelvoria.soul.04");
        tap(480, 640);     // the overlay's back button
        tap(470, 452);     // no
        tap(548, 992.8f);  // dismiss
        ASSERT_EQ(static_cast<bool>(watch), stillHeld);
        EXPECT_EQ(InAppBillingManager::delegate(), nullptr);

        InAppBillingManager::onSuccess("jp.co.pavlotte.zelvoria.soul.04");
        frames(120);
        EXPECT_EQ(SavedState::get(SavedState::soulKey), 77);
        held = nullptr;
        EXPECT_FALSE(watch) << "nothing keeps a closed shop alive";
    }
}

// The shop credits through the bridge's one table: the id the store reports decides.
TEST_F(ShopTest, TheReportedIdDecidesTheSouls) {
    const std::pair<const char*, int> reports[] = {
        {"jp.co.pavlotte.zelvoria.soul.01", 5},  {"jp.co.pavlotte.zelvoria.soul.02", 13},
        {"jp.co.pavlotte.zelvoria.soul.07", 13}, {"jp.co.pavlotte.zelvoria.soul.03", 30},
        {"jp.co.pavlotte.zelvoria.soul.04", 75}, {"jp.co.pavlotte.zelvoria.soul.06", 500},
        {"jp.co.pavlotte.zelvoria.soul.05", 0},  {"", 0},
        {"jp.co.pavlotte.zelvoria.soul.1", 0},
    };
    auto shop = ItemshopLayer::create();
    screen->addChild(shop.get());
    for (const auto& [id, souls] : reports) {
        SavedState::set(SavedState::soulKey, 1);
        shop->onSuccess(id);
        EXPECT_EQ(SavedState::get(SavedState::soulKey), 1 + souls) << id;
    }
    // Each pack asks for the id of the table's pack: 5, 13, 30, 75, 500 souls.
    const int worth[] = {5, 13, 30, 75, 500};
    for (int pack = 1; pack <= ItemshopLayer::kPackCount; ++pack) {
        EXPECT_EQ(InAppBillingManager::soulsForProduct(ItemshopLayer::productIdForPack(pack)),
                  worth[pack - 1]);
    }
}

}  // namespace
