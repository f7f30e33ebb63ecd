/*
 * Sells item bombs and a drink for souls, as a popup layer over its parent. A grid of five rows by
 * three columns gives packs 1 to 15; pressing one stores its number in `packType` and opens a
 * confirmation, from which the player buys, goes to the soul shop or cancels. The saved state is
 * the authority for souls and pieces, while the members hold copies for the labels. Closing the
 * confirmation rebuilds the whole grid view from those copies, and updateViewMenus keeps the grid
 * and dismiss button off while anything lies over them.
 */
#include "shop/BombShopLayer.h"

#include <array>

#include "app/Animation.h"
#include "app/Dialog.h"
#include "app/SavedState.h"
#include "app/TextSize.h"
#include "battle/BombSprite.h"
#include "battle/kBomb.h"
#include "engine/assets/SpriteFrameCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/LabelBMFont.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/MenuItemSprite.h"
#include "engine/core/Sprite.h"
#include "progression/DialogFit.h"
#include "progression/GameLife.h"
#include "shop/ItemshopLayer.h"

namespace {

// One line of the grid: the pictures and text of an item, and the saved counter that its purchases
// raise.
struct Row {
    int bomb;  // kBomb value
    const char* nameImage;
    const char* titleImage;
    const char* description;
    const SavedState::IntKey* key;
};

// The order is a contract: countOfRow, the pack table and the purchase callbacks count rows the
// same way, 0 to 4. The bomb values skip from kBomb04 to kBomb06, so a row cannot be worked out
// from a bomb value.
const std::array<Row, BombShopLayer::kRowCount> kRows{{
    {kBomb01, "label_bomb_gold.png", "text_bomb_gold.png",
     "敵を貫通する爆弾です。\nボスに対して\n大ダメージを与えます。", &SavedState::bombGoldKey},
    {kBomb02, "label_bomb_big.png", "text_bomb_big.png",
     "爆風が大きい爆弾です。\nボスに対して\n大ダメージを与えます。", &SavedState::bombBigKey},
    {kBomb03, "label_bomb_sweep.png", "text_bomb_sweep.png",
     "画面内の戦闘員を\n一掃する爆弾です。\nボスに対しては無効です。", &SavedState::bombSweepKey},
    {kBomb04, "label_bomb_remote.png", "text_bomb_remote.png", "敵をタッチして\n倒せる爆弾です。",
     &SavedState::bombRemoteKey},
    {kBomb06, "label_bomb_energy.png", "text_bomb_energy.png", "スキルゲージを\n満タンにします。",
     &SavedState::bombEnergyKey},
}};

// One exchange offer. The Japanese texts spell out the same cost and amount as the two numbers, so
// a change to either number needs its texts changed too.
struct Pack {
    const char* costText;
    const char* question;
    int cost;    // souls
    int pieces;  // item bombs added
    const char* success;
};

// Pack p is row (p - 1) / 3, column (p - 1) % 3. The drink costs three times the bombs.
constexpr std::array<Pack, BombShopLayer::kPackCount> kPacks{{
    {"少女魂 １個 を使用して貫通爆弾と\n交換することができます。", "貫通爆弾 ３個 に交換しますか？", 1, 3,
     "貫通爆弾が３個増えました。"},
    {"少女魂 ３個 を使用して貫通爆弾と\n交換することができます。", "貫通爆弾 １０個 に交換しますか？", 3, 10,
     "貫通爆弾が１０個増えました。"},
    {"少女魂 ５個 を使用して貫通爆弾と\n交換することができます。", "貫通爆弾 ２０個 に交換しますか？", 5, 20,
     "貫通爆弾が２０個増えました。"},
    {"少女魂 １個 を使用して大爆弾と\n交換することができます。", "大爆弾 ３個 に交換しますか？", 1, 3,
     "大爆弾が３個増えました。"},
    {"少女魂 ３個 を使用して大爆弾と\n交換することができます。", "大爆弾 １０個 に交換しますか？", 3, 10,
     "大爆弾が１０個増えました。"},
    {"少女魂 ５個 を使用して大爆弾と\n交換することができます。", "大爆弾 ２０個 に交換しますか？", 5, 20,
     "大爆弾が２０個増えました。"},
    {"少女魂 １個 を使用してザコ一掃爆弾と\n交換することができます。", "ザコ一掃爆弾 ３個 に交換しますか？",
     1, 3, "ザコ一掃爆弾が３個増えました。"},
    {"少女魂 ３個 を使用してザコ一掃爆弾と\n交換することができます。", "ザコ一掃爆弾 １０個 に交換しますか？",
     3, 10, "ザコ一掃爆弾が１０個増えました。"},
    {"少女魂 ５個 を使用してザコ一掃爆弾と\n交換することができます。", "ザコ一掃爆弾 ２０個 に交換しますか？",
     5, 20, "ザコ一掃爆弾が２０個増えました。"},
    {"少女魂 １個 を使用してダイレクト弾と\n交換することができます。", "ダイレクト弾 ３個 に交換しますか？",
     1, 3, "ダイレクト弾が３個増えました。"},
    {"少女魂 ３個 を使用してダイレクト弾と\n交換することができます。", "ダイレクト弾 １０個 に交換しますか？",
     3, 10, "ダイレクト弾が１０個増えました。"},
    {"少女魂 ５個 を使用してダイレクト弾と\n交換することができます。", "ダイレクト弾 ２０個 に交換しますか？",
     5, 20, "ダイレクト弾が２０個増えました。"},
    {"少女魂 ３個 を使用して爆発ドリンクと\n交換することができます。", "爆発ドリンク ３個 に交換しますか？",
     3, 3, "爆発ドリンクが３個増えました。"},
    {"少女魂 ９個 を使用して爆発ドリンクと\n交換することができます。", "爆発ドリンク １０個 に交換しますか？",
     9, 10, "爆発ドリンクが１０個増えました。"},
    {"少女魂１５個を使用して爆発ドリンクと\n交換することができます。", "爆発ドリンク ２０個 に交換しますか？",
     15, 20, "爆発ドリンクが２０個増えました。"},
}};

// Pack labels and the grid's piece counts, by column.
constexpr std::array<const char*, 3> kPackLabels{"×３個", "×１０個", "×２０個"};
// Shown as the badge on each panel only. What a purchase adds comes from the pack's own `pieces`,
// so these must agree with the pack table in each row.
constexpr std::array<int, 3> kColumnPieces{3, 10, 20};

constexpr const char* kFont = "HiraKakuProN-W6";
constexpr const char* kCountFont = "arial";
constexpr engine::Color3B kYellow{255, 255, 0};
constexpr engine::Color3B kWhite{255, 255, 255};

engine::Size window() {
    return engine::Director::instance()->winSize();
}

using Dialog::addAt;

// Makes a label with the base size passed through TextSize. The result can be null, hence the
// check before colouring. Callers that pass .get() straight on rely on the temporary pointer
// living until the end of their statement.
engine::RefPtr<engine::LabelTTF> label(const std::string& text, const char* font, float base,
                                       engine::Color3B color = kWhite) {
    auto result = engine::LabelTTF::create(text, font, TextSize::forBase(base));
    if (result) {
        result->setColor(color);
    }
    return result;
}

}  // namespace

// A layer whose init fails is released here and the caller gets null, so callers test the result
// before adding it.
engine::RefPtr<BombShopLayer> BombShopLayer::create() {
    auto layer = engine::makeRef<BombShopLayer>();
    return layer->init() ? layer : nullptr;
}

bool BombShopLayer::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // One-by-one touches, together with onTouchBegan returning true, make this layer claim touches
    // instead of letting them through to what lies behind it.
    setTouchPriority(kTouchPriority);
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    soundFlag = SavedState::get(SavedState::soundKey);
    // The counts are read once here. Later only bombPurchase refreshes one, for the row it sold,
    // and initView prints these copies rather than the store's values.
    goldCount = SavedState::get(SavedState::bombGoldKey);
    bigCount = SavedState::get(SavedState::bombBigKey);
    sweepCount = SavedState::get(SavedState::bombSweepKey);
    remoteCount = SavedState::get(SavedState::bombRemoteKey);
    energyCount = SavedState::get(SavedState::bombEnergyKey);
    soulCount = SavedState::get(SavedState::soulKey);
    // 0 means that no pack has been chosen; checkPackType turns it away.
    packType = 0;
    initView();
    return true;
}

// Returns a reference, so bombPurchase can write the new count straight into the right member. Any
// row other than 0 to 3 lands on the drink's counter, so callers must pass a valid row.
int& BombShopLayer::countOfRow(int row) {
    switch (row) {
        case 0:
            return goldCount;
        case 1:
            return bigCount;
        case 2:
            return sweepCount;
        case 3:
            return remoteCount;
        default:
            return energyCount;
    }
}

// Builds the dimming layer, the frame, the panels and the two menus from scratch. It runs from
// init and again after each closed confirmation, where the caller has to remove the old view
// first, or two views would lie on top of each other under the same tag.
void BombShopLayer::initView() {
    const engine::Size win = window();
    auto dim = Dialog::createDimLayer();
    addChild(dim.get(), 1, kViewTag);

    // Rebuilt after every confirmation, so it comes back at full size instead of popping again.
    auto frame = Dialog::createPicture("daialog_frame_01.png");
    if (!frame) {
        return;
    }
    const engine::Size fs = frame->contentSize();
    // The frame is drawn for a 1280-point-high window. On a shorter one (640 x 960) its top edge,
    // and the dismiss button with it, would leave the window: there it is shown shrunk instead of
    // growing to full size.
    if (DialogFit::addOnScreen(dim.get(), frame.get(), {win.width * 0.5f, win.height * 0.54f}) ==
        frame.get()) {
        frame->runAction(Animation::popUpAnimation());
    }

    auto dismissItems = engine::Menu::create();
    dismissItems->setPosition(0, 0);
    dismissItems->setHandlerPriority(kDismissMenuPriority);
    if (auto dismiss = Dialog::createButton("button_dismiss.png",
                                            [this](engine::Ref* sender) { menuCloseCallback(sender); })) {
        Dialog::placeIn(dismiss.get(), frame.get(), 0.89f, 0.93f);
        dismissItems->addChild(dismiss.get());
    }
    frame->addChild(dismissItems.get(), 1);
    // Kept so that updateViewMenus can switch the button off while something lies in front.
    dismissMenu = dismissItems.get();
    addAt(frame.get(), Dialog::createPicture("text_shop_bomb.png").get(), 0.45f, 0.91f);

    // The battle keeps the bomb frames loaded for its own bombs; only frames this view loaded
    // itself are let go again.
    engine::SpriteFrameCache& frames = engine::Director::instance()->spriteFrameCache();
    // A single frame, that of kBomb01, is taken as the sign for the whole atlas. The question must
    // be asked before the load on the next line, after which it would no longer tell who loaded
    // the frames.
    const bool framesWereLoaded = frames.spriteFrameByName(BombSprite::frameName(kBomb01)) != nullptr;
    frames.addSpriteFramesWithFile("bomb2.plist");

    for (int r = 0; r < kRowCount; ++r) {
        // Declared outside the column loop because the row's name plate is placed from them
        // afterwards, 85 % of a panel's height above the panels' centre line.
        float panelY = 0;
        float panelHeight = 0;
        // Columns count from 1 so that 3 * r + c is the pack number: row 2, column 3 gives 9, the
        // last sweep pack. The grid loop below finds the panels again by that number in their tag.
        for (int c = 1; c <= 3; ++c) {
            auto panel = Dialog::createPicture("item_panel_active.png");
            if (!panel) {
                continue;
            }
            // Rows step down by 16 % of the frame's height, from 72.5 % for row 0 to 8.5 % for row
            // 4. Columns sit at 20, 50 and 80 % of its width.
            panelY = 0.725f * fs.height - r * 0.16f * fs.height;
            panelHeight = panel->contentSize().height;
            panel->setPosition(0.2f * fs.width + (c - 1) * 0.3f * fs.width, panelY);
            frame->addChild(panel.get(), 3, kPanelTagBase + 3 * r + c);
            addAt(panel.get(), BombSprite::create(kRows[r].bomb).get(), 0.5f, 0.5f, 3);
            addAt(panel.get(),
                  engine::LabelBMFont::create(std::to_string(kColumnPieces[c - 1]), "number_score.fnt").get(),
                  0.9f, 0.1f, 4);
        }
        if (auto name = Dialog::createPicture(kRows[r].nameImage)) {
            name->setPosition(0.5f * fs.width, panelY + 0.85f * panelHeight);
            frame->addChild(name.get());
            addAt(name.get(), label(std::to_string(countOfRow(r)), kCountFont, 48 * 1.3f).get(), 0.85f, 0.5f);
        }
    }
    // The sprites that need these frames have been created by now, so the removal has to stay
    // after the loop.
    if (!framesWereLoaded) {
        frames.removeSpriteFramesFromFile("bomb2.plist");
    }

    using Callback = void (BombShopLayer::*)(engine::Ref*);
    // Indexed by pack number minus one, and each entry sets `packType` to that same number. A
    // swapped pair here would sell a different pack from the one whose panel was pressed.
    static constexpr std::array<Callback, kPackCount> callbacks{
        &BombShopLayer::buttonPurchaseGold1Callback,   &BombShopLayer::buttonPurchaseGold2Callback,
        &BombShopLayer::buttonPurchaseGold3Callback,   &BombShopLayer::buttonPurchaseBig1Callback,
        &BombShopLayer::buttonPurchaseBig2Callback,    &BombShopLayer::buttonPurchaseBig3Callback,
        &BombShopLayer::buttonPurchaseSweep1Callback,  &BombShopLayer::buttonPurchaseSweep2Callback,
        &BombShopLayer::buttonPurchaseSweep3Callback,  &BombShopLayer::buttonPurchaseRemote1Callback,
        &BombShopLayer::buttonPurchaseRemote2Callback, &BombShopLayer::buttonPurchaseRemote3Callback,
        &BombShopLayer::buttonPurchaseEnergy1Callback, &BombShopLayer::buttonPurchaseEnergy2Callback,
        &BombShopLayer::buttonPurchaseEnergy3Callback,
    };
    // Invisible hit areas under the panels: the panels themselves draw above the menu.
    auto grid = engine::Menu::create();
    grid->setPosition(0, 0);
    grid->setHandlerPriority(kGridMenuPriority);
    for (int p = 1; p <= kPackCount; ++p) {
        const engine::Node* panel = frame->getChildByTag(kPanelTagBase + p);
        const Callback callback = callbacks[p - 1];
        // Made from the panel's own picture, so the hit area has the panel's size. The panel's
        // position can be reused as it is, because the menu sits at the origin of the same frame.
        auto item = Dialog::createButton(
            "item_panel_active.png", [this, callback](engine::Ref* sender) { (this->*callback)(sender); });
        // A pack whose panel could not be created gets no hit area, so there is nothing to press
        // where nothing is shown.
        if (panel == nullptr || !item) {
            continue;
        }
        item->setPosition(panel->position());
        grid->addChild(item.get());
    }
    frame->addChild(grid.get(), 0);
    gridMenu = grid.get();
    // The new menus must follow the current state: when the soul shop was opened from the
    // confirmation, this rebuild happens beneath it and both menus are switched off here.
    updateViewMenus();
}

// This and the fourteen callbacks after it differ only in the number. Each stores its pack before
// opening the confirmation, which reads `packType` and takes no argument.
void BombShopLayer::buttonPurchaseGold1Callback(engine::Ref*) {
    packType = 1;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseGold2Callback(engine::Ref*) {
    packType = 2;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseGold3Callback(engine::Ref*) {
    packType = 3;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseBig1Callback(engine::Ref*) {
    packType = 4;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseBig2Callback(engine::Ref*) {
    packType = 5;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseBig3Callback(engine::Ref*) {
    packType = 6;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseSweep1Callback(engine::Ref*) {
    packType = 7;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseSweep2Callback(engine::Ref*) {
    packType = 8;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseSweep3Callback(engine::Ref*) {
    packType = 9;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseRemote1Callback(engine::Ref*) {
    packType = 10;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseRemote2Callback(engine::Ref*) {
    packType = 11;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseRemote3Callback(engine::Ref*) {
    packType = 12;
    comfirmDaialog();
}
// Packs 13 to 15 belong to the drink: (13 - 1) / 3 = 4, the last row.
void BombShopLayer::buttonPurchaseEnergy1Callback(engine::Ref*) {
    packType = 13;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseEnergy2Callback(engine::Ref*) {
    packType = 14;
    comfirmDaialog();
}
void BombShopLayer::buttonPurchaseEnergy3Callback(engine::Ref*) {
    packType = 15;
    comfirmDaialog();
}

// Guards the table lookups that follow in both callers, since they index with packType - 1. A
// number outside 1 to 15 shows a message and ends the purchase.
bool BombShopLayer::checkPackType() const {
    if (packType >= 1 && packType <= kPackCount) {
        return true;
    }
    engine::Director::instance()->messageBox("もう一度購入処理をして下さい。", "購入エラー");
    return false;
}

// Uses the sound setting as it was when the shop was created.
void BombShopLayer::playButtonSound() const {
    Dialog::playButtonSound(soundFlag);
}

// Takes a pack number from 1, not an index. Pack 15 costs 15 souls; 0, 16 or a negative number
// gives 0 instead of reading outside the table.
int BombShopLayer::costOfPack(int pack) {
    return pack >= 1 && pack <= kPackCount ? kPacks[pack - 1].cost : 0;
}

int BombShopLayer::piecesOfPack(int pack) {
    return pack >= 1 && pack <= kPackCount ? kPacks[pack - 1].pieces : 0;
}

// Opens the confirmation for the pack in `packType` over the grid view, which stays in place
// behind it. The yes button buys, the no button returns to the grid, and the soul button moves on
// to the soul shop.
void BombShopLayer::comfirmDaialog() {
    playButtonSound();
    if (!checkPackType()) {
        return;
    }
    // Pack 8, for example: 7 / 3 = 2 is the sweep row and 7 % 3 = 1 the middle column, so the
    // texts and the pack entry are those of 10 pieces for 3 souls.
    const int row = (packType - 1) / 3;
    const int column = (packType - 1) % 3;
    const Pack& pack = kPacks[packType - 1];

    const engine::Size win = window();
    auto dim = Dialog::createDimLayer();
    addChild(dim.get(), 5, kConfirmTag);
    // Must follow the addChild above: updateViewMenus recognises an open confirmation by finding
    // its tag among the children.
    updateViewMenus();
    auto frame = Dialog::createPopUpFrame("daialog_frame_02.png");
    if (!frame) {
        return;
    }
    // Drawn for a 1280-point-high window: on a shorter one it pops up in a holder shrunk to fit.
    const float centreY = win.height * 0.53f;
    DialogFit::addOnScreen(dim.get(), frame.get(), {win.width * 0.5f, centreY});

    addAt(frame.get(), Dialog::createPicture(kRows[row].titleImage).get(), 0.5f, 0.9f);
    addAt(frame.get(), label(kPackLabels[column], kFont, 48 * 1.3f, kYellow).get(), 0.75f, 0.83f);
    addAt(frame.get(), label(kRows[row].description, kFont, 48).get(), 0.5f, 0.73f);
    if (auto name = Dialog::createPicture(kRows[row].nameImage)) {
        addAt(frame.get(), name.get(), 0.5f, 0.6f);
        auto owned = label(std::to_string(countOfRow(row)), kCountFont, 48 * 1.3f);
        addAt(name.get(), owned.get(), 0.85f, 0.5f);
        // Remembered so that bombPurchase can change the number while the dialog stays open.
        ownedLabel = owned.get();
    }
    addAt(frame.get(), label(pack.costText, kFont, 48 * 0.9f, kYellow).get(), 0.5f, 0.5f);

    // Read again for display, because souls may have been bought since the shop opened.
    soulCount = SavedState::get(SavedState::soulKey);
    if (auto plate = Dialog::createPicture("label_soul.png")) {
        addAt(frame.get(), plate.get(), 0.5f, 0.4f);
        auto souls = label(std::to_string(soulCount), kCountFont, 48 * 1.3f);
        addAt(plate.get(), souls.get(), 0.85f, 0.5f);
        soulLabel = souls.get();
    }

    auto menu = engine::Menu::create();
    menu->setPosition(0, 0);
    menu->setHandlerPriority(kConfirmMenuPriority);
    if (auto shop = Dialog::createButton("button_shop_soul.png", [this](engine::Ref*) { soulPurchase(); })) {
        Dialog::placeIn(shop.get(), frame.get(), 0.5f, 0.3f);
        menu->addChild(shop.get());
    }
    addAt(frame.get(), label(pack.question, kFont, 48 * 0.9f).get(), 0.5f, 0.2f);
    if (auto yes = Dialog::createButton("button_yes.png", [this](engine::Ref*) { bombPurchase(); })) {
        Dialog::placeIn(yes.get(), frame.get(), 0.25f, 0.1f);
        menu->addChild(yes.get());
    }
    if (auto no =
            Dialog::createButton("button_no.png", [this](engine::Ref*) { buttonCancelComfirmCallback(); })) {
        Dialog::placeIn(no.get(), frame.get(), 0.75f, 0.1f);
        menu->addChild(no.get());
    }
    frame->addChild(menu.get(), 1);
    confirmMenu = menu.get();
}

// Carries out the exchange and leaves the confirmation open, so another press on yes buys the same
// pack again, as long as the souls last. The labels are therefore updated in place instead of by a
// rebuild.
void BombShopLayer::bombPurchase() {
    playButtonSound();
    if (!checkPackType()) {
        return;
    }
    const int row = (packType - 1) / 3;
    const Pack& pack = kPacks[packType - 1];
    // The store, not the copy taken when the dialog opened: a purchase that was still on its way
    // when its soul shop closed may have credited souls since, and they must not be overwritten.
    soulCount = SavedState::get(SavedState::soulKey);
    // An exact match is enough: with 3 souls a pack costing 3 goes through and leaves 0. Because
    // of this test the balance cannot drop below zero here.
    if (soulCount >= pack.cost) {
        soulCount -= pack.cost;
        int& owned = countOfRow(row);
        // The base is the stored count too, not the member. With 4 pieces stored, a 20-piece pack
        // makes 24, and the reference carries that into the member that the next rebuild prints.
        owned = SavedState::get(*kRows[row].key) + pack.pieces;
        // Souls and pieces are both set before the one flush, so the payment and the goods are
        // saved together.
        SavedState::set(SavedState::soulKey, soulCount);
        SavedState::set(*kRows[row].key, owned);
        SavedState::flush();
        if (auto shown = ownedLabel.get()) {
            shown->setString(std::to_string(owned));
        }
        engine::Director::instance()->messageBox(pack.success, "交換完了");
    } else {
        toastShortOfSoul();
    }
    // Outside the branch on purpose of display: after a refusal too, the label shows the balance
    // just read from the store. The label may be gone or may not have been created, hence the
    // check.
    if (auto shown = soulLabel.get()) {
        shown->setString(std::to_string(soulCount));
    }
}

// Adds the shortage notice above the confirmation, at the same height as the soul shop. No notice
// is added when its sprite cannot be created.
void BombShopLayer::toastShortOfSoul() {
    if (engine::RefPtr<engine::Sprite> toast = GameLife::createShortageNotice()) {
        addChild(toast.get(), kPopupZ);
    }
}

// The shop is added and remembered before the confirmation is closed. Closing rebuilds the grid,
// and that rebuild has to see `soulShop` set to leave the menus off. If the shop could not be
// created, the player simply returns to a working grid.
void BombShopLayer::soulPurchase() {
    playButtonSound();
    if (auto shop = ItemshopLayer::create()) {
        addChild(shop.get(), kPopupZ);
        soulShop = shop.get();
    }
    buttonCancelComfirmCallback();
}

// Takes the grid view down along with the confirmation and builds it anew, which is how a count
// changed by a purchase reaches the name plates. Both layers must be gone before initView: it adds
// a view under the same tag, and its last step looks for the confirmation.
void BombShopLayer::buttonCancelComfirmCallback() {
    removeChildByTag(kConfirmTag, true);
    removeChildByTag(kViewTag, true);
    initView();
}

void BombShopLayer::menuCloseCallback(engine::Ref*) {
    removeFromParentAndCleanup(true);
}

// The claim does not depend on where the touch falls, so a tap beside the frame is swallowed as
// well.
bool BombShopLayer::onTouchBegan(engine::Touch*) {
    return true;
}

// Notices when the soul shop leaves, so the grid can be used again. The comparison is made before
// the base call, because the removal may destroy the child, and the weak reference would then no
// longer match it.
void BombShopLayer::removeChild(engine::Node* child, bool cleanup) {
    const bool closingSoulShop = child != nullptr && child == soulShop.get();
    engine::Layer::removeChild(child, cleanup);
    if (closingSoulShop) {
        // Cleared first, since updateViewMenus counts a set `soulShop` as something lying in
        // front.
        soulShop.reset();
        updateViewMenus();
    }
}

// Works the state out anew from what is open at the moment, so it can be called after any change
// and in any order. Each place that adds or removes a confirmation or a soul shop has to lead
// here.
void BombShopLayer::updateViewMenus() {
    // The grid's and the dismiss button's priorities come before the confirmation's text and the
    // soul shop's packs; left enabled under them, a tap on either would press a grid panel or
    // close the shop from behind.
    const bool front = getChildByTag(kConfirmTag) == nullptr && !soulShop;
    if (auto grid = gridMenu.get()) {
        grid->setEnabled(front);
    }
    if (auto dismiss = dismissMenu.get()) {
        dismiss->setEnabled(front);
    }
}

void BombShopLayer::dumpFields(engine::FieldWriter& out) const {
    out.field("soundFlag", soundFlag);
    out.field("goldCount", goldCount);
    out.field("bigCount", bigCount);
    out.field("sweepCount", sweepCount);
    out.field("remoteCount", remoteCount);
    out.field("energyCount", energyCount);
    out.field("soulCount", soulCount);
    out.field("packType", packType);
    // The labels vanish with the confirmation, so their text is reported as empty when none is
    // open.
    const engine::LabelTTF* owned = ownedLabel.get();
    out.field("ownedLabel", owned != nullptr ? owned->string() : std::string());
    const engine::LabelTTF* souls = soulLabel.get();
    out.field("soulLabel", souls != nullptr ? souls->string() : std::string());
    const engine::Menu* grid = gridMenu.get();
    out.field("gridEnabled", grid != nullptr && grid->isEnabled());
    out.field("confirmOpen", getChildByTag(kConfirmTag) != nullptr);
    out.field("soulShopOpen", static_cast<bool>(soulShop));
    // Notices have no member of their own and are counted by height. The soul shop shares that
    // height and is left out: with the shop and two notices open the result is 2.
    int toasts = 0;
    for (const engine::Node* child : children()) {
        toasts += child->zOrder() == kPopupZ && child != soulShop.get() ? 1 : 0;
    }
    out.field("toasts", toasts);
}

// Looks a node up by its member's name. Null means either an unknown name or a node that does not
// exist at the moment, such as `confirmMenu` with no confirmation open.
engine::Node* BombShopLayer::fieldNode(const std::string& name) const {
    if (name == "ownedLabel") {
        return ownedLabel.get();
    }
    if (name == "soulLabel") {
        return soulLabel.get();
    }
    if (name == "gridMenu") {
        return gridMenu.get();
    }
    if (name == "confirmMenu") {
        return confirmMenu.get();
    }
    if (name == "soulShop") {
        return soulShop.get();
    }
    return nullptr;
}
