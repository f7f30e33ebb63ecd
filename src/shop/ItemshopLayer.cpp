/*
 * Sells souls for store money in a popup made of three stacked layers: the pack list at z-order 1,
 * the confirmation at 2 and the waiting overlay at 3. A tapped pack is remembered in `packType`,
 * which the confirmation and the purchase both use to find its row in `kPacks`. Each stage
 * disables the menu of the stage below, and the matching cancel step enables it again. The
 * purchase goes to the billing bridge with this layer as its delegate; `onSuccess` adds the souls
 * to the saved state, closes the upper stages and has the list rebuilt with the new total.
 */
#include "shop/ItemshopLayer.h"

#include <array>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/InAppBillingManager.h"
#include "app/SavedState.h"
#include "app/TextSize.h"
#include "engine/actions/ActionInterval.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Random.h"
#include "engine/core/Sprite.h"
#include "progression/DialogFit.h"

namespace {

// One pack on sale: the list button's picture, the amount and question shown in the confirmation,
// and the id handed to the store. A row's place matters: pack n is row n - 1 here, in `kPackRows`
// and in the callback table of `initView`, so a change of order has to be made in all three.
struct Pack {
    const char* button;
    const char* label;
    const char* question;
    const char* productId;
};

// The prices live in the store; they appear here only in the questions the player reads. The
// 13-soul pack is asked for as "soul.07" (the credit table also honours the older "soul.02").
constexpr std::array<Pack, ItemshopLayer::kPackCount> kPacks{{
    {"button_soul_5.png", "×５個", "価格：１２０円\n少女魂×５ を購入しますか？",
     "jp.co.pavlotte.zelvoria.soul.01"},
    {"button_soul_13.png", "×１３個", "価格：２４０円\n少女魂×１３ を購入しますか？",
     "jp.co.pavlotte.zelvoria.soul.07"},
    {"button_soul_30.png", "×３０個", "価格：４８０円\n少女魂×３０ を購入しますか？",
     "jp.co.pavlotte.zelvoria.soul.03"},
    {"button_soul_75.png", "×７５個", "価格：１０８０円\n少女魂×７５ を購入しますか？",
     "jp.co.pavlotte.zelvoria.soul.04"},
    {"button_soul_500.png", "×５００個", "価格：６０００円\n少女魂×５００を購入しますか？",
     "jp.co.pavlotte.zelvoria.soul.06"},
}};

// Heights of the five pack buttons, as fractions of the frame, top to bottom.
constexpr std::array<float, ItemshopLayer::kPackCount> kPackRows{0.68f, 0.54f, 0.4f, 0.26f, 0.12f};

constexpr const char* kFont = "HiraKakuProN-W6";
constexpr engine::Color3B kYellow{255, 255, 0};

engine::Size window() {
    return engine::Director::instance()->winSize();
}

using Dialog::addAt;

// The frames are drawn for a 1280-point-high window; on a shorter one (640 x 960) a frame centred
// at `centreY` points would run off the window, so it pops up in a holder shrunk to fit instead.
void addFrame(engine::Node* dim, engine::Sprite* frame, float centreY) {
    DialogFit::addOnScreen(dim, frame, {0.5f * window().width, centreY});
}

// The soul plate with the count at (countX, 0.4) of it.
engine::RefPtr<engine::Sprite> soulPlate(int souls, float countX) {
    engine::RefPtr<engine::Sprite> plate = Dialog::createPicture("label_soul.png");
    if (plate) {
        // The number is fixed when the plate is built. A later change of the soul count shows only
        // on a newly built plate, which is why a purchase ends in `rebuildView`.
        auto count = engine::LabelBMFont::create(std::to_string(souls), "number_heart.fnt");
        addAt(plate.get(), count.get(), countX, 0.4f);
    }
    return plate;
}

}  // namespace

// When `init` fails, the local reference is the only one, so the layer is destroyed on return and
// the caller gets null.
engine::RefPtr<ItemshopLayer> ItemshopLayer::create() {
    auto layer = engine::makeRef<ItemshopLayer>();
    return layer->init() ? layer : nullptr;
}

bool ItemshopLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // This layer claims every touch it is asked about, so each menu is given a handler priority of
    // its own and has to be asked before the layer; a menu asked later would never hear a tap.
    setTouchPriority(kTouchPriority);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    // A copy taken once: a change of the sound setting while the shop is open does not reach it.
    soundFlag = SavedState::get(SavedState::soundKey);
    packType = 0;
    initView();
    return true;
}

// Runs from `init` and again from `rebuildView`, so it must build everything from scratch. The
// previous view has to be removed first, or two views would share `kViewTag`.
void ItemshopLayer::initView() {
    const engine::Size win = window();
    auto dim = Dialog::createDimLayer();
    addChild(dim.get(), 1, kViewTag);

    auto frame = Dialog::createPopUpFrame("daialog_frame_02.png");
    if (!frame) {
        return;
    }
    addFrame(dim.get(), frame.get(), win.height * 0.5f);

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setHandlerPriority(kItemMenuPriority);
    if (auto dismiss = Dialog::createButton("button_dismiss.png",
                                            [this](engine::Ref* sender) { menuCloseCallback(sender); })) {
        Dialog::placeIn(dismiss.get(), frame.get(), 0.88f, 0.92f);
        menu->addChild(dismiss.get());
    }
    addAt(frame.get(), Dialog::createPicture("text_shop_soul.png").get(), 0.5f, 0.9f);

    // Read here and not in `init`, so that a rebuilt view shows the credited total. The
    // confirmation reuses this number instead of reading the saved state itself.
    soulCount = SavedState::get(SavedState::soulKey);
    addAt(frame.get(), soulPlate(soulCount, 0.8f).get(), 0.5f, 0.8f);

    using Callback = void (ItemshopLayer::*)(engine::Ref*);
    // In pack order: entry i belongs to the button picture `kPacks[i]` and the height
    // `kPackRows[i]`, and its handler stores i + 1 in `packType`.
    static constexpr std::array<Callback, kPackCount> callbacks{
        &ItemshopLayer::buttonPurchaseItem1Callback, &ItemshopLayer::buttonPurchaseItem2Callback,
        &ItemshopLayer::buttonPurchaseItem3Callback, &ItemshopLayer::buttonPurchaseItem4Callback,
        &ItemshopLayer::buttonPurchaseItem5Callback,
    };
    for (int i = 0; i < kPackCount; ++i) {
        // The fuse runs behind the button, on the frame.
        addAt(frame.get(), Dialog::createPicture("fuse_02.png").get(), 0.5f, kPackRows[i]);
        const Callback callback = callbacks[i];
        if (auto button = Dialog::createButton(
                kPacks[i].button, [this, callback](engine::Ref* sender) { (this->*callback)(sender); })) {
            Dialog::placeIn(button.get(), frame.get(), 0.5f, kPackRows[i]);
            menu->addChild(button.get());
        }
    }
    frame->addChild(menu.get(), 1);
    // Renewed with each rebuild, so the steps that enable and disable the list act on the menu now
    // on screen.
    itemMenu = menu.get();
}

// The five handlers differ only in the number they store. Packs count from 1, because 0 is the
// value `init` sets before anything has been tapped.
void ItemshopLayer::buttonPurchaseItem1Callback(engine::Ref*) {
    packType = 1;
    comfirmDaialog();
}

void ItemshopLayer::buttonPurchaseItem2Callback(engine::Ref*) {
    packType = 2;
    comfirmDaialog();
}

void ItemshopLayer::buttonPurchaseItem3Callback(engine::Ref*) {
    packType = 3;
    comfirmDaialog();
}

void ItemshopLayer::buttonPurchaseItem4Callback(engine::Ref*) {
    packType = 4;
    comfirmDaialog();
}

void ItemshopLayer::buttonPurchaseItem5Callback(engine::Ref*) {
    packType = 5;
    comfirmDaialog();
}

// Guards the `packType - 1` index into `kPacks`: with 0, the lookup would read before the start of
// the table. A number outside the range gets the player a message asking to start the purchase
// again, and the caller stops.
bool ItemshopLayer::checkPackType() const {
    if (packType >= 1 && packType <= kPackCount) {
        return true;
    }
    engine::Director::instance()->messageBox("もう一度購入処理をして下さい。", "購入エラー");
    return false;
}

void ItemshopLayer::playButtonSound() const {
    Dialog::playButtonSound(soundFlag);
}

void ItemshopLayer::comfirmDaialog() {
    if (!checkPackType()) {
        return;
    }
    // For example, the second button stores 2, which picks `kPacks[1]`: the 13-soul pack, bought
    // as "soul.07".
    const Pack& pack = kPacks[packType - 1];
    if (auto menu = itemMenu.get()) {
        // Stays off until `buttonCancelComfirmCallback`, so no other pack can be tapped, and
        // `packType` changed, behind the open question.
        menu->setEnabled(false);
    }
    playButtonSound();

    const engine::Size win = window();
    auto dim = Dialog::createDimLayer();
    addChild(dim.get(), 2, kConfirmTag);
    auto frame = Dialog::createPopUpFrame("daialog_frame_02.png");
    if (!frame) {
        return;
    }
    // Slightly higher than the list, which is centred at 0.5: in a 1280-point window, 704 points
    // against 640.
    addFrame(dim.get(), frame.get(), win.height * 0.55f);

    addAt(frame.get(), Dialog::createPicture("text_shop_soul.png").get(), 0.5f, 0.9f);
    if (auto label = engine::LabelTTF::create(pack.label, kFont, TextSize::forBase(48 * 1.3f))) {
        label->setColor(kYellow);
        addAt(frame.get(), label.get(), 0.77f, 0.83f);
    }
    addAt(
        frame.get(),
        engine::LabelTTF::create("少女魂でハートの全回復、\nアイテム爆弾の交換、\nコンティニューができます。",
                                 kFont, TextSize::forBase(48))
            .get(),
        0.5f, 0.65f);
    addAt(frame.get(), soulPlate(soulCount, 0.75f).get(), 0.5f, 0.5f);
    if (auto question = engine::LabelTTF::create(pack.question, kFont, TextSize::forBase(48 * 1.1f))) {
        question->setColor(kYellow);
        addAt(frame.get(), question.get(), 0.5f, 0.35f);
    }

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setHandlerPriority(kConfirmMenuPriority);
    if (auto yes = Dialog::createButton("button_yes.png", [this](engine::Ref*) { bombPurchase(); })) {
        Dialog::placeIn(yes.get(), frame.get(), 0.25f, 0.2f);
        menu->addChild(yes.get());
    }
    if (auto no =
            Dialog::createButton("button_no.png", [this](engine::Ref*) { buttonCancelComfirmCallback(); })) {
        Dialog::placeIn(no.get(), frame.get(), 0.75f, 0.2f);
        menu->addChild(no.get());
    }
    frame->addChild(menu.get(), 1);
    confirmMenu = menu;
}

// The yes button's action. Despite the name it buys souls: it puts the waiting overlay over the
// confirmation and then passes the chosen pack's product id to the store.
void ItemshopLayer::bombPurchase() {
    playButtonSound();
    if (!checkPackType()) {
        return;
    }
    if (confirmMenu) {
        // Keeps a second tap on yes from sending another order while this one is pending.
        // `buttonCancelLoadingCallback` turns the menu on again.
        confirmMenu->setEnabled(false);
    }

    const engine::Size win = window();
    auto overlay = Dialog::createDimLayer();
    addChild(overlay.get(), 3, kLoadingTag);
    if (auto girl = Dialog::createPicture("chara_01_01.png")) {
        const int pose = engine::Director::instance()->random().next() % 2;
        girl->runAction(engine::RepeatForever::create(Animation::girlSuccess(pose)));
        Dialog::addAt(overlay.get(), girl.get(), 0.5f, 0.5f);
        if (auto loading = Dialog::createPicture("loading.png")) {
            loading->setPosition(win.width * 0.5f, girl->positionY() + girl->contentSize().height * 0.7f);
            // Blinks once a second for longer than any store takes to answer.
            loading->runAction(engine::Blink::create(127, 127));
            overlay->addChild(loading.get());
        }
    }
    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setHandlerPriority(kLoadingMenuPriority);
    // Back only takes the overlay away. The order is not withdrawn and this layer remains the
    // delegate, so a success reported afterwards is still credited.
    if (auto back = Dialog::createButton("button_back.png",
                                         [this](engine::Ref*) { buttonCancelLoadingCallback(); })) {
        Dialog::addAt(menu.get(), back.get(), 0.75f, 0.5f);
    }
    overlay->addChild(menu.get(), 1);

    // Registered before the order is placed, so that an answer finds its receiver however quickly
    // it comes, even from within the purchase call.
    InAppBillingManager::setDelegate(this);
    InAppBillingManager::purchaseForItemId(kPacks[packType - 1].productId);
}

void ItemshopLayer::onSuccess(const std::string& productId) {
    // The one credit table is the bridge's: the reported id decides, "soul.02" and "soul.07" alike.
    const int souls = InAppBillingManager::soulsForProduct(productId);
    // Adds to the saved total and not to `soulCount`, which is only the number last shown. With 20
    // souls saved, the 13-soul pack stores 33. Saving and flushing come before any change to the
    // dialogs, so the credit does not depend on what is still open.
    SavedState::set(SavedState::soulKey, SavedState::get(SavedState::soulKey) + souls);
    SavedState::flush();
    // Both steps look their layers up by tag and check the menus first, because the player may
    // already have gone back from the overlay, or from the confirmation too. The loading step goes
    // first, undoing the stages from the top down.
    buttonCancelLoadingCallback();
    buttonCancelComfirmCallback();
    // Off the stage nobody sees the view, and a timer would keep the closed shop alive.
    if (isRunning()) {
        scheduleOnce(&ItemshopLayer::rebuildView, kRebuildDelay);
    }
}

void ItemshopLayer::onCancel() {
    // The overlay stays until its back button: the player sees that nothing was bought and
    // returns to the confirmation by hand.
}

void ItemshopLayer::rebuildView(float) {
    // The old view must go first, since the new one takes the same tag. It returns at z-order 1,
    // still beneath a confirmation at 2.
    removeChildByTag(kViewTag);
    initView();
    // A pack tapped during the delay keeps its confirmation in front of a still view.
    if (getChildByTag(kConfirmTag) != nullptr) {
        if (auto menu = itemMenu.get()) {
            menu->setEnabled(false);
        }
    }
}

// Shared by the back button and `onSuccess`. It returns the player to the confirmation with its
// buttons working, and does not contact the store.
void ItemshopLayer::buttonCancelLoadingCallback() {
    removeChildByTag(kLoadingTag);
    if (confirmMenu) {
        confirmMenu->setEnabled(true);
    }
}

// Shared by the no button and `onSuccess`. Leaving the confirmation is the only step that turns
// the current list menu back on.
void ItemshopLayer::buttonCancelComfirmCallback() {
    if (auto menu = itemMenu.get()) {
        menu->setEnabled(true);
    }
    removeChildByTag(kConfirmTag);
}

void ItemshopLayer::menuCloseCallback(engine::Ref*) {
    // A result still on its way is then credited by the bridge (see onExit).
    removeFromParentAndCleanup(true);
}

bool ItemshopLayer::onTouchBegan(engine::Touch*) {
    // Claiming the touch is what makes the popup modal: with one-by-one touches, a claimed and
    // swallowed touch goes no further, so the screen beneath does not react.
    return true;
}

void ItemshopLayer::onExit() {
    // Lets go only if this layer is still the registered delegate, so a receiver that has taken
    // over since then is not cut off. Without this step the bridge would go on naming a shop that
    // has left the stage.
    if (InAppBillingManager::delegate() == this) {
        InAppBillingManager::setDelegate(nullptr);
    }
    engine::Layer::onExit();
}

// Takes the same numbers from 1 as `packType`, but answers a number out of range with an empty
// string and no message box. Pack 5 gives "soul.06": the ids do not follow the pack numbers.
std::string ItemshopLayer::productIdForPack(int pack) {
    if (pack < 1 || pack > kPackCount) {
        return {};
    }
    return kPacks[pack - 1].productId;
}

void ItemshopLayer::dumpFields(engine::FieldWriter& out) const {
    out.field("soundFlag", soundFlag);
    out.field("packType", packType);
    out.field("soulCount", soulCount);
    const engine::Menu* menu = itemMenu.get();
    // False covers two cases, a disabled menu and no menu at all; the same holds for
    // `confirmMenuEnabled`.
    out.field("itemMenuEnabled", menu != nullptr && menu->isEnabled());
    out.field("confirmMenuEnabled", confirmMenu && confirmMenu->isEnabled());
    // Whether a stage is open is read from the child tags, not from a flag, so it cannot disagree
    // with the layers actually present.
    out.field("confirmOpen", getChildByTag(kConfirmTag) != nullptr);
    out.field("loadingOpen", getChildByTag(kLoadingTag) != nullptr);
    out.field("billingDelegate", InAppBillingManager::delegate() == this);
}

engine::Node* ItemshopLayer::fieldNode(const std::string& name) const {
    if (name == "itemMenu") {
        return itemMenu.get();
    }
    if (name == "confirmMenu") {
        return confirmMenu.get();
    }
    // Only the two menus can be asked for by name. Null therefore means either an unknown name or
    // a menu that does not exist at the moment.
    return nullptr;
}
