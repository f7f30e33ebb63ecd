/*
 * Handles the title's buttons that lead out of the app: a more-apps dialog with three entries, the
 * official site and two share dialogs. The web and promotion entries first make a blocking day
 * request as a network test and go no further if it fails. Sharing skips that test and hands the
 * host a text built from a fixed sentence and the configured store link.
 */
#include "app/HostCall.h"
#include "app/IMobileModule.h"
#include "app/NativeBridge.h"
#include "app/ServerClock.h"
#include "app/SocialModule.h"
#include "engine/core/Director.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "scenes/Title.h"

namespace {

constexpr const char* kShareText =
    "スマホアプリ『ゼルボリア』無料配信中！大好きな豚足とたいやきを守るため、爆発女子高生が大暴れ！！ ";

// The published app's store page: a publisher value of the host, empty when not configured.
std::string storeLink() {
    return HostCall::setting("store_link");
}

}  // namespace

void Title::buttonMoreAppsCallback(engine::Ref* /*sender*/) {
    sendButtonEvent("moreapps");
    moreAppsMenu();
}

void Title::moreAppsMenu() {
    mainMenu->setEnabled(false);
    playButtonSound();
    engine::Sprite* frame =
        openDialog(dialogLayer, 2, kTagMoreAppsDialog, "daialog_frame_03.png", 0.5f, 0.5f, kTagSmallFrame);
    // The main menu was switched off above; without a dialog no closing step would run to switch
    // it on again.
    if (frame == nullptr) {
        enableMenuIfNoDialog();
        return;
    }
    addButtons(frame, {
                          {"button_dismiss.png", 0.88f, 0.88f, &Title::buttonMoreAppsCloseCallback},
                          {"button_more_01.png", 0.5f, 0.7f, &Title::buttonMore01Callback, true},
                          {"button_more_02.png", 0.5f, 0.45f, &Title::buttonMore02Callback, true},
                          {"button_more_03.png", 0.5f, 0.2f, &Title::buttonMore03Callback, true},
                      });
}

void Title::buttonMoreAppsCloseCallback(engine::Ref* /*sender*/) {
    closeDialog(dialogLayer.get(), &Title::removeLayer2);
}

bool Title::getServerDate(const std::string& url, std::vector<char>& buffer) {
    // The leading :: selects the free function of the same name. Without it the method would call
    // itself without end.
    return ::getServerDate(url, buffer);
}

bool Title::networkAvailable() {
    // The body is dropped; only whether one arrived matters, and `today` is left as it was. The
    // calling button waits for the request, and a failure has already been reported to the player
    // when false is returned.
    std::vector<char> answer;
    if (getServerDate(serverUrl(kServerDayPath), answer)) {
        return true;
    }
    engine::Director::instance()->messageBox("ネットワークの設定を有効にしてください。",
                                             "ネットワーク未接続");
    return false;
}

// The online buttons open pages that need the network; the day request tells whether there is
// one before the host is asked to open anything. The more-apps menu stays open.
void Title::buttonMore01Callback(engine::Ref* /*sender*/) {
    // The click sound comes after the test, so an offline press gives the message box alone.
    if (networkAvailable()) {
        playButtonSound();
        SocialModule::openWebMoreapps();
    }
}

void Title::buttonMore02Callback(engine::Ref* /*sender*/) {
    if (networkAvailable()) {
        playButtonSound();
        NativeBridge::showGameFeat();
    }
}

void Title::buttonMore03Callback(engine::Ref* /*sender*/) {
    if (networkAvailable()) {
        playButtonSound();
        IMobileModule::showFullScreen(IMobileModule::spotId());
    }
}

void Title::buttonOfficialCallback(engine::Ref* /*sender*/) {
    // Sent ahead of the network test, so a press is reported even when the page cannot be opened.
    sendButtonEvent("official");
    if (networkAvailable()) {
        playButtonSound();
        SocialModule::openWebOfficial();
    }
}

void Title::buttonTwitterCallback(engine::Ref* /*sender*/) {
    sendButtonEvent("twitter");
    // The fixed sentence ends in a space, which keeps the link apart from it; the space before the
    // hashtag does the same after the link.
    SocialModule::openTweetDialog(kShareText + storeLink() + " ＃ゼルボリア");
}

void Title::buttonLineCallback(engine::Ref* /*sender*/) {
    sendButtonEvent("line");
    SocialModule::openLineDialog(kShareText + storeLink());
}
