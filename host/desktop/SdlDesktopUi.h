#pragma once

#include "DesktopUi.h"

// Message boxes, clipboard and browser through SDL and xdg-open. The boxes are shown by a helper
// process (MessageBoxProcess), so that a termination signal still ends the game while one is up.
class SdlDesktopUi : public DesktopUi {
public:
    // `unattended`: nobody is there to answer (a --screenshot run); messages go to standard error
    // and every question takes its decline.
    explicit SdlDesktopUi(bool unattended) : unattended_(unattended) {}

    void showMessage(const std::string& title, const std::string& text) override;
    bool confirm(const std::string& title, const std::string& text, const std::string& accept,
                 const std::string& decline) override;
    bool copyToClipboard(const std::string& text) override;
    bool openWebPage(const std::string& url) override;

private:
    bool unattended_;
};
