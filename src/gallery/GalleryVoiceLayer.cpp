/*
 * Lists the voice sets as title pictures and opens the set screen of the one tapped. initView tags
 * each title with its set number; onTouchBegan looks the titles up by that number and passes it to
 * GalleryVoiceDuetLayer, so the tag is the whole link between a picture and its set. The back
 * button returns to the title screen, and the tabs switch through GalleryFrame.
 */
#include "gallery/GalleryVoiceLayer.h"

#include <cstdio>

#include "app/Dialog.h"
#include "app/GoogleAnalyticsTracker.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/Scene.h"
#include "engine/core/Sprite.h"
#include "engine/core/Touch.h"
#include "engine/core/TransitionCrossFade.h"
#include "gallery/GalleryFrame.h"
#include "gallery/GalleryVoiceDuetLayer.h"
#include "scenes/Title.h"

engine::RefPtr<GalleryVoiceLayer> GalleryVoiceLayer::create() {
    auto layer = engine::makeRef<GalleryVoiceLayer>();
    return layer->init() ? layer : nullptr;
}

engine::RefPtr<engine::Scene> GalleryVoiceLayer::scene() {
    auto scene = engine::Scene::create();
    if (auto layer = create()) {
        scene->addChild(layer.get());
    }
    return scene;
}

// winSize has to be filled from GalleryFrame::setUp before initView, which works out its positions
// from it. A false return makes create give null, which scene turns into an empty scene.
bool GalleryVoiceLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    winSize = GalleryFrame::setUp(this);
    GalleryFrame::addBackground(this, engine::kInvalidTag);
    initView();
    GalleryFrame::AdStart();
    return true;
}

void GalleryVoiceLayer::initView() {
    GalleryFrame::addTabBar(this,
                            {[this](engine::Ref* s) { buttonBackCallback(s); },
                             [this](engine::Ref* s) { buttonGalleryIllustCallback(s); },
                             [this](engine::Ref* s) { buttonGalleryVoiceCallback(s); },
                             [this](engine::Ref* s) { buttonGalleryBgmCallback(s); }},
                            "tag_voice.png", 0.71f);
    for (int i = 1; i <= kSetCount; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "button_voice_title_%02d.png", i);
        if (auto title = Dialog::createPicture(name)) {
            // A list going down from under the heading, one and a third titles apart.
            const float height = title->contentSize().height;
            // With titles 60 high in a window 960 high, set 1 is centred at 672 - 78 = 594 and set
            // 5 at 672 - 390 = 282. A title whose picture cannot be loaded leaves its place empty;
            // the others do not move up.
            title->setPosition(winSize.width * 0.5f, winSize.height * 0.7f - i * 1.3f * height);
            addChild(title.get(), 2, i);
        }
    }
}

void GalleryVoiceLayer::buttonBackCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    engine::Director::instance()->replaceScene(Title::scene());
}

void GalleryVoiceLayer::buttonGalleryIllustCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    GalleryFrame::showIllust();
}

void GalleryVoiceLayer::buttonGalleryVoiceCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    GalleryFrame::showVoice();
}

void GalleryVoiceLayer::buttonGalleryBgmCallback(engine::Ref*) {
    GalleryFrame::AdStop();
    GalleryFrame::showBgm();
}

bool GalleryVoiceLayer::onTouchBegan(engine::Touch* touch) {
    const engine::Vec2 point = convertToNodeSpace(touch->location());
    for (int i = 1; i <= kSetCount; ++i) {
        engine::Node* title = getChildByTag(i);
        // A title without a picture was not added, so its tag can find nothing and the null check
        // must come before the hit test.
        if (title != nullptr && title->boundingBox().containsPoint(point)) {
            engine::Director::instance()->replaceScene(
                engine::TransitionCrossFade::create(0.3f, GalleryVoiceDuetLayer::sceneWithParam(i)));
            // The search ends at the first hit, so one touch replaces the scene at most once.
            break;
        }
    }
    return true;
}

void GalleryVoiceLayer::onEnter() {
    engine::Layer::onEnter();
    GoogleAnalyticsTracker::sendAppView("GalleryVoiceLayer");
}

void GalleryVoiceLayer::onExit() {
    engine::Layer::onExit();
    GalleryFrame::leaveStage(this);
}

void GalleryVoiceLayer::dumpFields(engine::FieldWriter& out) const {
    char size[48];
    std::snprintf(size, sizeof size, "%gx%g", winSize.width, winSize.height);
    out.field("winSize", std::string(size));
}
