#include "SdlDesktopUi.h"

#include <iostream>

#include "UrlOpener.h"

void SdlDesktopUi::showMessage(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), window_) != 0) {
        // No message box without a window system: the text still reaches the player's terminal.
        std::cerr << "[" << title << "] " << text << "\n(no message box: " << SDL_GetError() << ")\n";
    }
}

bool SdlDesktopUi::confirm(const std::string& title, const std::string& text, const std::string& accept,
                           const std::string& decline) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, decline.c_str()},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, accept.c_str()},
    };
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = window_;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = 2;
    box.buttons = buttons;
    int chosen = 0;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        std::cerr << "[" << title << "] " << text << " -> " << decline << " (no message box: " << SDL_GetError()
                  << ")\n";
        return false;
    }
    return chosen == 1;
}

bool SdlDesktopUi::copyToClipboard(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

bool SdlDesktopUi::openWebPage(const std::string& url) { return openUrl(url); }
