#pragma once

#include <string>

// The desktop's windowing side of the host services, apart so that the services can be driven
// without a display: message boxes, the clipboard and the browser.
class DesktopUi {
public:
    virtual ~DesktopUi() = default;
    virtual void showMessage(const std::string& title, const std::string& text) = 0;
    // A modal question with two buttons; true when the player chose `accept`.
    virtual bool confirm(const std::string& title, const std::string& text, const std::string& accept,
                         const std::string& decline) = 0;
    virtual bool copyToClipboard(const std::string& text) = 0;
    virtual bool openWebPage(const std::string& url) = 0;
};
