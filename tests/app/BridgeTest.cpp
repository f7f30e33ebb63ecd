/*
 * Checks the native side of the bridge to the platform in three parts. Thin wrappers must turn
 * into one host call with an exact name and arguments, or into nothing when no host is installed.
 * Purchase results go from the billing manager to the registered delegate, and when there is none
 * the manager credits the souls itself. The text helpers must convert between UTF-8 and UTF-16 and
 * replace malformed input. The registered delegate is static state in the manager, so tests that
 * set one must leave it empty.
 */
#include <functional>

#include "AppTestSupport.h"
#include "app/AppCCloudPlugin.h"
#include "app/GoogleAdmob.h"
#include "app/GoogleAnalyticsTracker.h"
#include "app/IMobileModule.h"
#include "app/InAppBillingDelegate.h"
#include "app/InAppBillingManager.h"
#include "app/JniHelper.h"
#include "app/LobiInterface.h"
#include "app/NativeBridge.h"
#include "app/NendIconModule.h"
#include "app/SavedState.h"
#include "app/SocialModule.h"

namespace {

using Call = RecordingHost::Call;
using BridgeTest = AppTest;

// Pairs a wrapper call with the host call it must cause. The same table serves the test with a
// host and the one without, so a new wrapper is covered by both once it is added.
struct WrapperCase {
    std::function<void()> invoke;
    Call expected;
};

const std::vector<WrapperCase>& wrapperCases() {
    // Built on first use and kept for the whole run, so the returned reference stays valid. The
    // expected names follow no single pattern: openTweetDialog arrives as "tweet", while the ad
    // modules keep their class prefix, so copy them exactly.
    static const std::vector<WrapperCase> cases{
        {[] { InAppBillingManager::purchaseForItemId("jp.co.pavlotte.zelvoria.soul.07"); },
         {"purchaseForItemId", {"jp.co.pavlotte.zelvoria.soul.07"}}},
        {[] { LobiInterface::presentRanking(); }, {"presentRanking", {}}},
        {[] { LobiInterface::sendRanking("rank_combo", 42); }, {"sendRanking", {"rank_combo", 42}}},
        {[] { SocialModule::openTweetDialog("ぜるぼ #zelvoria"); }, {"tweet", {"ぜるぼ #zelvoria"}}},
        {[] { SocialModule::openLineDialog("line text"); }, {"line", {"line text"}}},
        {[] { SocialModule::openReviewDialog(); }, {"review", {}}},
        {[] { SocialModule::openWebMoreapps(); }, {"webview", {}}},
        {[] { SocialModule::openWebOfficial(); }, {"official", {}}},
        {[] { GoogleAnalyticsTracker::sendAppView("Title"); }, {"sendAppView", {"Title"}}},
        {[] { GoogleAnalyticsTracker::sendEvent("button", "tap", "start", 1); },
         {"sendEvent", {"button", "tap", "start", 1}}},
        {[] { GoogleAdmob::viewAdmob(); }, {"viewAdmob", {}}},
        {[] { GoogleAdmob::hideAdmob(); }, {"hideAdmob", {}}},
        {[] { NativeBridge::showGameFeat(); }, {"showGameFeatJNI", {}}},
        {[] { AppCCloudPlugin::setMK_iOS("0123456789abcdef0123456789abcdef01234567"); },
         {"AppCCloudPlugin::setMK_iOS", {"0123456789abcdef0123456789abcdef01234567"}}},
        {[] { AppCCloudPlugin::start(); }, {"AppCCloudPlugin::start", {}}},
        {[] { IMobileModule::registerSpotFullScreen("12345", "23456", "345678"); },
         {"IMobileModule::registerSpotFullScreen", {"12345", "23456", "345678"}}},
        {[] { IMobileModule::showFullScreen("345678"); }, {"IMobileModule::showFullScreen", {"345678"}}},
        {[] { NendIconModule::createNADIconLoader("key", "654321"); },
         {"NendIconModule::createNADIconLoader", {"key", "654321"}}},
        // Icon positions travel as whole points.
        {[] { NendIconModule::createNADIconView(64.4f, 266.6f); },
         {"NendIconModule::createNADIconView", {64, 267}}},
        {[] { NendIconModule::load(); }, {"NendIconModule::load", {}}},
        {[] { NendIconModule::hideNADIconView(); }, {"NendIconModule::hideNADIconView", {}}},
        {[] { NendIconModule::release(); }, {"NendIconModule::release", {}}},
    };
    return cases;
}

// Arguments are compared by value. The icon position 64.4, 266.6 must arrive as 64, 267, which
// shows rounding to the nearest whole number and not cutting off.
TEST_F(BridgeTest, EachWrapperReachesTheHostByItsJavaNameAndArguments) {
    for (const WrapperCase& c : wrapperCases()) {
        // Clears the previous case's call, so a count of exactly one also catches a wrapper that
        // calls twice.
        host.calls.clear();
        c.invoke();
        // Must stop the test on failure, because the next line reads the first entry.
        ASSERT_EQ(host.calls.size(), 1u) << c.expected.method;
        EXPECT_EQ(host.calls[0], c.expected) << c.expected.method;
    }
}

TEST_F(BridgeTest, WithoutHostOrVmEveryCallIsSkipped) {
    // The recording host still exists but is no longer installed, so an empty list shows that the
    // calls went nowhere. Settings read without a host give an empty string.
    setHostServices(nullptr);
    for (const WrapperCase& c : wrapperCases()) {
        c.invoke();
    }
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(AppCCloudPlugin::mediaKey(), "");
}

TEST_F(BridgeTest, PublisherValuesComeFromHostSettings) {
    // The values all differ, so a getter that reads the wrong key cannot pass by accident.
    host.settings = {{"appc_media_key", "a1"},         {"imobile_publisher_id", "11111"},
                     {"imobile_media_id", "22222"},    {"imobile_spot_id", "333333"},
                     {"nend_icon_api_key", "nendkey"}, {"nend_icon_spot_id", "444444"}};
    EXPECT_EQ(AppCCloudPlugin::mediaKey(), "a1");
    EXPECT_EQ(IMobileModule::publisherId(), "11111");
    EXPECT_EQ(IMobileModule::mediaId(), "22222");
    EXPECT_EQ(IMobileModule::spotId(), "333333");
    EXPECT_EQ(NendIconModule::iconApiKey(), "nendkey");
    EXPECT_EQ(NendIconModule::iconSpotId(), "444444");
}

// Records results and credits nothing itself, so any souls that appear while it is registered must
// come from the manager.
class RecordingDelegate : public InAppBillingDelegate {
public:
    void onSuccess(const std::string& productId) override { successes.push_back(productId); }
    void onCancel() override { ++cancels; }

    std::vector<std::string> successes;
    int cancels = 0;
};

TEST_F(BridgeTest, ResultsGoToTheRegisteredDelegateOnly) {
    RecordingDelegate first;
    RecordingDelegate second;
    InAppBillingManager::setDelegate(&first);
    // Replaces the first delegate; there is one slot and not a list.
    InAppBillingManager::setDelegate(&second);
    InAppBillingManager::onSuccess("jp.co.pavlotte.zelvoria.soul.01");
    InAppBillingManager::onCancel();

    EXPECT_TRUE(first.successes.empty());
    EXPECT_EQ(second.successes, std::vector<std::string>{"jp.co.pavlotte.zelvoria.soul.01"});
    EXPECT_EQ(second.cancels, 1);
    // The delegate credits; the manager must not credit a second time.
    EXPECT_EQ(SavedState::get(SavedState::soulKey), 0);
    // Empties the slot, as the next test needs no delegate for its credits to happen.
    InAppBillingManager::setDelegate(nullptr);
}

// Covers the manager's own credit table. An unlisted product or an empty id adds nothing and
// causes no flush, while a listed one is flushed at once. The running total is 5, 18, 48, 123, 623
// and then 636, where the last two cases leave it.
TEST_F(BridgeTest, SuccessWithoutDelegateIsCreditedAndFlushed) {
    const std::pair<const char*, int> cases[] = {
        {"jp.co.pavlotte.zelvoria.soul.01", 5},   {"jp.co.pavlotte.zelvoria.soul.02", 13},
        {"jp.co.pavlotte.zelvoria.soul.03", 30},  {"jp.co.pavlotte.zelvoria.soul.04", 75},
        {"jp.co.pavlotte.zelvoria.soul.06", 500}, {"jp.co.pavlotte.zelvoria.soul.07", 13},
        {"jp.co.pavlotte.zelvoria.soul.05", 0},   {"", 0},
    };
    // With a delegate registered the manager would hand the results over and the totals would stay
    // at 0.
    ASSERT_EQ(InAppBillingManager::delegate(), nullptr);
    int expected = 0;
    for (const auto& [productId, souls] : cases) {
        const int flushesBefore = store.flushCount();
        InAppBillingManager::onSuccess(productId);
        expected += souls;
        EXPECT_EQ(SavedState::get(SavedState::soulKey), expected) << productId;
        // Exactly one flush for a credit and none otherwise, so a purchase is not left waiting for
        // a later write.
        EXPECT_EQ(store.flushCount(), flushesBefore + (souls > 0 ? 1 : 0)) << productId;
    }
    InAppBillingManager::onCancel();  // nobody to tell, nothing to change
    EXPECT_EQ(SavedState::get(SavedState::soulKey), expected);
}

// A delegate's destructor empties the slot only if the slot holds that very object. Otherwise a
// short-lived delegate would silently cut off the one in use.
TEST_F(BridgeTest, DestroyedDelegateUnregistersSoLateResultsAreCredited) {
    RecordingDelegate kept;
    {
        RecordingDelegate other;
        InAppBillingManager::setDelegate(&kept);
    }  // `other` was never registered: `kept` stays
    EXPECT_EQ(InAppBillingManager::delegate(), &kept);
    {
        RecordingDelegate shop;
        InAppBillingManager::setDelegate(&shop);
    }
    // Registering the shop displaced `kept`, and the shop's end does not bring it back: the slot
    // is empty and the late result is credited as 30 souls.
    EXPECT_EQ(InAppBillingManager::delegate(), nullptr);
    InAppBillingManager::onSuccess("jp.co.pavlotte.zelvoria.soul.03");
    EXPECT_EQ(SavedState::get(SavedState::soulKey), 30);
    EXPECT_TRUE(kept.successes.empty());
}

// Each pair is checked in both directions. U+1F4A3 takes four bytes in UTF-8 and becomes the two
// units D83D DCA3 in UTF-16.
TEST(JniText, ConvertsBetweenUtf8AndUtf16) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"jp.co.pavlotte.zelvoria.soul.01", u"jp.co.pavlotte.zelvoria.soul.01"},
        {"少女魂×５", u"少女魂×５"},
        {"\xF0\x9F\x92\xA3", u"\U0001F4A3"},  // outside the BMP: a surrogate pair
        {"", u""},
    };
    for (const auto& [utf8, utf16] : cases) {
        EXPECT_EQ(JniHelper::utf8ToUtf16(utf8), utf16);
        EXPECT_EQ(JniHelper::utf16ToUtf8(utf16), utf8);
    }
}

TEST(JniText, MalformedInputBecomesReplacementCharacters) {
    // The literal is split because a hex escape takes in all hex digits that follow, and "b" is
    // one. The good letters on both sides of the bad byte must survive.
    EXPECT_EQ(JniHelper::utf8ToUtf16("a\xFF"
                                     "b"),
              u"a\uFFFDb");
    // Each of the two bytes gets its own replacement character, not one for the whole broken
    // sequence.
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xE3\x81"), u"\uFFFD\uFFFD");            // cut short
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");            // overlong '/'
    EXPECT_EQ(JniHelper::utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD");  // encoded surrogate
    // A high surrogate with no low one after it is replaced alone, and the "x" that follows is
    // kept. The string is built from a single unit, because the language does not allow a lone
    // surrogate as a universal character name.
    EXPECT_EQ(JniHelper::utf16ToUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");
}

}  // namespace
