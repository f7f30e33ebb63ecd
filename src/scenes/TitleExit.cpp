/*
 * Asks before quitting: the exit button opens a yes/no dialog with the title's main menu and
 * keypad switched off, and the answer either ends the director or closes the dialog. Refusing
 * turns the keypad on at once, while the main menu waits for the closing animation, after which
 * removeLayer2 runs.
 */
#include "app/Dialog.h"
#include "app/TextSize.h"
#include "engine/core/Director.h"
#include "engine/core/LabelTTF.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Menu.h"
#include "engine/core/Sprite.h"
#include "scenes/Title.h"

void Title::buttonExitCallback(engine::Ref* /*sender*/) {
    mainMenu->setEnabled(false);
    setKeypadEnabled(false);
    playButtonSound();
    engine::Sprite* frame =
        openDialog(dialogLayer, 5, kTagExitDialog, "daialog_frame_none.png", 0.5f, 0.5f, kTagExitFrame);
    // With no frame there is no button that could undo the two switches above, so both are undone
    // here and the title stays usable.
    if (frame == nullptr) {
        setKeypadEnabled(true);
        enableMenuIfNoDialog();
        return;
    }
    const struct {
        const char* text;
        float baseSize;
        float fy;
    } lines[] = {{"ゼルボリアを終了します", 48 * 1.5f, 0.8f}, {"よろしいですか？", 48 * 1.2f, 0.5f}};
    for (const auto& line : lines) {
        if (auto label =
                engine::LabelTTF::create(line.text, "HiraKakuProN-W6", TextSize::forBase(line.baseSize))) {
            Dialog::addAt(frame, label.get(), 0.5f, line.fy);
        }
    }
    addButtons(frame, {
                          {"button_yes.png", 0.25f, 0.2f, &Title::buttonExitToEnd},
                          {"button_no.png", 0.75f, 0.2f, &Title::buttonExitToCancel},
                      });
}

void Title::buttonExitToEnd(engine::Ref* /*sender*/) {
    sendButtonEvent("ExitToEnd");
    // Ending the director quits the app.
    engine::Director::instance()->end();
}

void Title::buttonExitToCancel(engine::Ref* /*sender*/) {
    setKeypadEnabled(true);
    closeDialog(dialogLayer.get(), &Title::removeLayer2);
}
