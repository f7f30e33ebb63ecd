#pragma once

#include <SDL.h>

#include "DesktopUi.h"

// Message boxes, clipboard and browser through SDL and xdg-open.
class SdlDesktopUi : public DesktopUi {
public:
    // `window` is not owned; the boxes are modal to it (null: free-standing boxes).
    explicit SdlDesktopUi(SDL_Window* window) : window_(window) {}

    void showMessage(const std::string& title, const std::string& text) override;
    bool confirm(const std::string& title, const std::string& text, const std::string& accept,
                 const std::string& decline) override;
    bool copyToClipboard(const std::string& text) override;
    bool openWebPage(const std::string& url) override;

private:
    SDL_Window* window_;  // not owned
};
