#pragma once

#include "DesktopUi.h"

struct SDL_Window;

// Message boxes, clipboard and browser through SDL and xdg-open. The boxes are shown by a helper
// process (MessageBoxProcess), so that a termination signal still ends the game while one is up.
class SdlDesktopUi : public DesktopUi {
public:
    // `unattended`: nobody is there to answer (a --screenshot run); messages go to standard error
    // and every question takes its decline. `window`: the game's, which the boxes open over (not
    // owned; null: boxes are centred on the screen).
    explicit SdlDesktopUi(bool unattended, SDL_Window* window = nullptr)
        : unattended_(unattended), window_(window) {}

    void showMessage(const std::string& title, const std::string& text) override;
    bool confirm(const std::string& title, const std::string& text, const std::string& accept,
                 const std::string& decline) override;
    bool copyToClipboard(const std::string& text) override;
    bool openWebPage(const std::string& url) override;

private:
    bool unattended_;
    SDL_Window* window_;
};
