#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../shop/ShopFixture.h"
#include "DesktopHostServices.h"
#include "HostSettings.h"
#include "app/SavedState.h"
#include "shop/ItemshopLayer.h"

namespace {

// The desktop's store dialog, answered by the test.
class StoreDialog : public DesktopUi {
public:
    void showMessage(const std::string&, const std::string&) override {}
    bool confirm(const std::string&, const std::string& text, const std::string&,
                 const std::string&) override {
        asked.push_back(text);
        return accept;
    }
    bool copyToClipboard(const std::string&) override { return true; }
    bool openWebPage(const std::string&) override { return true; }

    bool accept = true;
    std::vector<std::string> asked;
};

// The soul shop against the desktop's store stand-in, wired as the desktop game wires it: the
// stand-in asks the player, and its answer reaches the game at the start of the next frame.
TEST_F(ShopTest, TheDesktopStoreSellsAndCancelsSoulPacks) {
    const auto dir = std::filesystem::temp_directory_path() / ("zelvoria-shop-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    StoreDialog dialog;
    DesktopHostServices services(&dialog, HostSettings::parse("", "settings.ini"), dir.string(),
                                 {[](const std::string& id) { InAppBillingManager::onSuccess(id); },
                                  [] { InAppBillingManager::onCancel(); }});
    setHostServices(&services);
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            services.deliverPendingPurchases();
            frames(1);
        }
    };

    auto shop = ItemshopLayer::create();
    screen->addChild(shop.get());
    step(30);
    tap(320, 673.6f);  // pack 2
    tap(170, 452);     // yes
    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_NE(dialog.asked[0].find("少女魂×13"), std::string::npos) << dialog.asked[0];  // pack 2
    step(1);
    EXPECT_EQ(SavedState::get(SavedState::soulKey), 13);
    EXPECT_EQ(shop->getChildByTag(ItemshopLayer::kLoadingTag), nullptr);
    step(90);
    EXPECT_EQ(shop->soulCount, 13);

    dialog.accept = false;
    tap(320, 556);  // pack 3
    tap(170, 452);  // yes
    step(1);
    EXPECT_EQ(dialog.asked.size(), 2u);
    EXPECT_EQ(SavedState::get(SavedState::soulKey), 13);
    EXPECT_NE(shop->getChildByTag(ItemshopLayer::kLoadingTag), nullptr)
        << "the overlay waits for its back button";

    setHostServices(&host);
    std::filesystem::remove_all(dir);
}

}  // namespace
