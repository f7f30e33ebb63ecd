#include "SdlDesktopUi.h"

#include <SDL.h>

#include <iostream>
#include <vector>

#include "MessageBoxProcess.h"
#include "UrlOpener.h"

namespace {

// Neither our box nor SDL's breaks a line by itself, however wide; long lines are broken here, at a
// blank where there is one. Wide (non-ASCII) characters count as two columns.
std::string wrapLines(const std::string& text, int columns) {
    std::string out;
    std::string line;
    int width = 0;
    size_t lastBlank = std::string::npos;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string glyph = text.substr(i, length);
        i += length;
        if (glyph == "\n") {
            out += line + "\n";
            line.clear();
            width = 0;
            lastBlank = std::string::npos;
            continue;
        }
        if (width >= columns) {
            if (lastBlank != std::string::npos) {
                out += line.substr(0, lastBlank) + "\n";
                line = line.substr(lastBlank + 1);
            } else {
                out += line + "\n";
                line.clear();
            }
            width = 0;
            for (size_t k = 0; k < line.size(); ++k) {
                const auto c = static_cast<unsigned char>(line[k]);
                width += c < 0x80 ? 1 : (c >= 0xC0 ? 2 : 0);
            }
            lastBlank = std::string::npos;
        }
        if (glyph == " ") {
            lastBlank = line.size();
        }
        line += glyph;
        width += length == 1 ? 1 : 2;
    }
    return out + line;
}

constexpr int kMessageColumns = 60;

// Our own modal boxes take the focus from the game window and give it back; that is not the
// player leaving the game, so those focus changes are taken out of the queue.
void forgetFocusChanges() {
    SDL_PumpEvents();
    std::vector<SDL_Event> keep;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
        if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST &&
            event.window.event != SDL_WINDOWEVENT_FOCUS_GAINED) {
            keep.push_back(event);
        }
    }
    if (!keep.empty()) {
        SDL_PeepEvents(keep.data(), static_cast<int>(keep.size()), SDL_ADDEVENT, 0, 0);
    }
}

}  // namespace

void SdlDesktopUi::showMessage(const std::string& title, const std::string& text) {
    if (unattended_) {
        std::cerr << "[" << title << "] " << text << "\n";
        return;
    }
    const auto outcome = MessageBoxProcess::show(title, wrapLines(text, kMessageColumns), "OK", "", window_);
    if (outcome == MessageBoxProcess::Outcome::Unavailable) {
        // No message box without a window system: the text still reaches the player's terminal.
        std::cerr << "[" << title << "] " << text << "\n(no message box)\n";
    }
    forgetFocusChanges();
}

bool SdlDesktopUi::confirm(const std::string& title, const std::string& text, const std::string& accept,
                           const std::string& decline) {
    if (unattended_) {
        std::cerr << "[" << title << "] " << text << " -> " << decline << " (unattended)\n";
        return false;
    }
    const auto outcome =
        MessageBoxProcess::show(title, wrapLines(text, kMessageColumns), accept, decline, window_);
    forgetFocusChanges();
    if (outcome == MessageBoxProcess::Outcome::Unavailable) {
        std::cerr << "[" << title << "] " << text << " -> " << decline << " (no message box)\n";
    }
    return outcome == MessageBoxProcess::Outcome::Accepted;
}

bool SdlDesktopUi::copyToClipboard(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

bool SdlDesktopUi::openWebPage(const std::string& url) {
    return openUrl(url);
}
