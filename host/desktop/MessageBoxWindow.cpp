/*
 * Measures a question's text and buttons, works out the box around them, and runs it as a modal
 * loop in an SDL window of its own. show brings up video and the font first, because every size
 * comes from measuring with that font; placeOver then turns the size into a position, and only
 * after that is a window made. Each turn of the loop draws the whole box, waits for one event and
 * lets it change the focus, the hover or the result. missingGlyphs opens the same font through
 * openFont, so its answer holds for what show draws.
 */
#include "MessageBoxWindow.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>

#include "engine/backend/sdl/FontLocator.h"

namespace {

// Points of the text and the buttons' words; sizes of the box's parts in pixels.
constexpr int kFontSize = 18;
constexpr int kPadding = 20;
constexpr int kButtonGap = 16;
constexpr int kButtonPadding = 24;
constexpr int kButtonHeight = 36;
constexpr int kMinButtonWidth = 110;

constexpr SDL_Color kBackground{44, 38, 64, 255};
constexpr SDL_Color kText{255, 255, 255, 255};
constexpr SDL_Color kButton{92, 84, 122, 255};
constexpr SDL_Color kButtonHover{122, 112, 160, 255};
constexpr SDL_Color kFocus{255, 214, 80, 255};

// Code points of UTF-8 text with the bytes that make each; a malformed byte stands alone.
std::vector<std::pair<Uint32, std::string>> codePoints(const std::string& text) {
    std::vector<std::pair<Uint32, std::string>> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of the sequence; a stray continuation byte (0x80 to 0xBF)
        // falls through to 1.
        size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        // A sequence cut off by the end of the text is taken byte by byte, which also keeps text[i
        // + k] below within bounds.
        if (i + length > text.size()) {
            length = 1;
        }
        // The mask strips the length bits from the lead byte. "×" is C3 97: length 2, mask 0xFF >>
        // 3 = 0x1F, so 0x03, then 0x03 << 6 | 0x17 = 0xD7.
        Uint32 point = length == 1 ? lead : lead & (0xFF >> (length + 1));
        for (size_t k = 1; k < length; ++k) {
            point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out.emplace_back(point, text.substr(i, length));
        i += length;
    }
    return out;
}

// Gives at least one line: empty text is one empty line, and "a\n" is "a" and an empty line, so a
// trailing newline adds height to the box.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            return lines;
        }
        start = end + 1;
    }
}

struct FontCloser {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using Font = std::unique_ptr<TTF_Font, FontCloser>;

// Null when there is no font file, SDL_ttf does not start or the file does not open. TTF_WasInit
// keeps repeated calls from raising SDL_ttf's init count.
Font openFont() {
    const std::string path = MessageBoxWindow::fontPath();
    if (path.empty() || (TTF_WasInit() == 0 && TTF_Init() != 0)) {
        return nullptr;
    }
    return Font(TTF_OpenFont(path.c_str(), kFontSize));
}

// A failed measurement counts as 0, like empty text, so the layout falls back to its minimum sizes
// instead of using an unset width.
int textWidth(TTF_Font* font, const std::string& text) {
    int w = 0;
    int h = 0;
    return text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0 ? 0 : w;
}

void fill(SDL_Renderer* renderer, const SDL_Rect& rect, SDL_Color colour) {
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRect(renderer, &rect);
}

// `text` with its left edge at x (or centred on x when `centred`), its top at y.
void drawText(SDL_Renderer* renderer, TTF_Font* font, const std::string& text, int x, int y, bool centred) {
    // Blank lines come here from splitLines, and SDL_ttf gives an error for text of zero width.
    // Further down, a failed surface or texture leaves out only this piece of text.
    if (text.empty()) {
        return;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), kText);
    if (surface == nullptr) {
        return;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    if (texture != nullptr) {
        const SDL_Rect to{centred ? x - surface->w / 2 : x, y, surface->w, surface->h};
        SDL_RenderCopy(renderer, texture, nullptr, &to);
        SDL_DestroyTexture(texture);
    }
    SDL_FreeSurface(surface);
}

// SDL_PointInRect counts the left and top edges as inside but not the right and bottom ones, so
// rectangles that touch never share a point.
bool inside(const SDL_Rect& rect, int x, int y) {
    const SDL_Point point{x, y};
    return SDL_PointInRect(&point, &rect) == SDL_TRUE;
}

// One answer on offer. show fills `rect` in two passes, size first and position once the box's
// width is known, in window coordinates that mouse events can be tested against directly.
struct Button {
    std::string words;
    MessageBoxWindow::Result result;
    SDL_Rect rect;
};

}  // namespace

std::string MessageBoxWindow::fontPath() {
    return engine::FontLocator::locate("HiraKakuProN-W6");
}

// Without a font every character except the newline is reported. Repeated characters are reported
// each time they occur.
std::vector<std::string> MessageBoxWindow::missingGlyphs(const std::string& text) {
    Font font = openFont();
    std::vector<std::string> missing;
    for (const auto& [point, bytes] : codePoints(text)) {
        // splitLines takes newlines out before anything is drawn, so the font needs no glyph for
        // them.
        if (point == '\n') {
            continue;
        }
        if (!font || TTF_GlyphIsProvided32(font.get(), point) == 0) {
            missing.push_back(bytes);
        }
    }
    return missing;
}

MessageBoxWindow::Rect MessageBoxWindow::placeOver(const Rect& owner, int width, int height,
                                                   const Rect& screen) {
    const Rect& around = owner.w > 0 && owner.h > 0 ? owner : screen;
    // A 400 wide box over an owner at x 100, 800 wide, goes to 100 + (800 - 400) / 2 = 300. Over
    // an owner at x 1700, 400 wide, it would start at 1700; on a 1920 wide screen the limit below
    // pulls it back to 1520.
    Rect box{around.x + (around.w - width) / 2, around.y + (around.h - height) / 2, width, height};
    // Whole on the screen; a box larger than the screen keeps its top left corner on it.
    box.x = std::max(screen.x, std::min(box.x, screen.x + screen.w - width));
    box.y = std::max(screen.y, std::min(box.y, screen.y + screen.h - height));
    return box;
}

MessageBoxWindow::Result MessageBoxWindow::show(const std::string& title, const std::string& text,
                                                const std::string& accept, const std::string& decline,
                                                const Rect& owner) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return Result::Unavailable;
    }
    Font font = openFont();
    if (!font) {
        return Result::Unavailable;
    }
    const std::vector<std::string> lines = splitLines(text);
    const int lineHeight = TTF_FontLineSkip(font.get());
    int textW = 0;
    for (const std::string& line : lines) {
        textW = std::max(textW, textWidth(font.get(), line));
    }
    // Decline stands left of accept, as in SDL's boxes.
    std::vector<Button> buttons;
    // The order in this list matters beyond the layout: Escape takes the first button and the
    // starting focus is the last.
    if (!decline.empty()) {
        buttons.push_back({decline, Result::Declined, {}});
    }
    buttons.push_back({accept, Result::Accepted, {}});
    int buttonsW = 0;
    for (Button& button : buttons) {
        // A word 80 wide gives 80 + 2 * 24 = 128; one 40 wide gives 88 and is raised to 110.
        button.rect.w = std::max(kMinButtonWidth, textWidth(font.get(), button.words) + 2 * kButtonPadding);
        button.rect.h = kButtonHeight;
        buttonsW += button.rect.w;
    }
    buttonsW += kButtonGap * static_cast<int>(buttons.size() - 1);
    // With text 300 wide and two buttons of 110, buttonsW is 236 and the width 300 + 40 = 340. The
    // buttons then start at 340 - 20 - 236 = 84 and 210, and the last ends at 320, one padding
    // from the edge.
    const int width = std::max(textW, buttonsW) + 2 * kPadding;
    const int textH = lineHeight * static_cast<int>(lines.size());
    const int height = kPadding + textH + kPadding + kButtonHeight + kPadding;
    int x = width - kPadding - buttonsW;  // the buttons stand at the right, as on most desktops
    for (Button& button : buttons) {
        button.rect.x = x;
        button.rect.y = height - kPadding - kButtonHeight;
        x += button.rect.w + kButtonGap;
    }

    // The owner's centre picks the display, so for a window lying across two monitors the box
    // opens on the one that holds its middle.
    const int ownerX = owner.x + owner.w / 2;
    const int ownerY = owner.y + owner.h / 2;
    const SDL_Point ownerCentre{ownerX, ownerY};
    int display = owner.w > 0 ? SDL_GetPointDisplayIndex(&ownerCentre) : 0;
    SDL_Rect usable{0, 0, width, height};
    // A negative index, for a point on no display, becomes the first display. If the bounds cannot
    // be read, the fallback area runs from the origin to the owner's far corner and is at least as
    // large as the box, so placeOver still has room to centre it.
    if (SDL_GetDisplayUsableBounds(std::max(display, 0), &usable) != 0) {
        usable = {0, 0, std::max(width, owner.x + owner.w), std::max(height, owner.y + owner.h)};
    }
    const Rect place = placeOver(owner, width, height, {usable.x, usable.y, usable.w, usable.h});

    // Hidden until the renderer exists, so that a failure below can return Unavailable without a
    // window having flashed up.
    SDL_Window* window = SDL_CreateWindow(title.c_str(), place.x, place.y, width, height, SDL_WINDOW_HIDDEN);
    if (window == nullptr) {
        return Result::Unavailable;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr) {
        SDL_DestroyWindow(window);
        return Result::Unavailable;
    }
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);

    size_t focus = buttons.size() - 1;  // Return takes the accept button unless moved
    int hover = -1;
    // What closing the window, SDL_QUIT or a failed wait gives, even when accept is the only
    // button.
    Result result = Result::Declined;
    bool open = true;
    while (open) {
        // Everything is drawn again before each wait, whatever the last event was, so handlers
        // only change `focus` and `hover` and never draw.
        SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, 255);
        SDL_RenderClear(renderer);
        for (size_t i = 0; i < lines.size(); ++i) {
            drawText(renderer, font.get(), lines[i], kPadding, kPadding + static_cast<int>(i) * lineHeight,
                     false);
        }
        for (size_t i = 0; i < buttons.size(); ++i) {
            const SDL_Rect& rect = buttons[i].rect;
            // Drawn before the button and 2 pixels larger on each side; the button covers the
            // middle and leaves a ring.
            if (i == focus) {
                fill(renderer, {rect.x - 2, rect.y - 2, rect.w + 4, rect.h + 4}, kFocus);
            }
            fill(renderer, rect, static_cast<int>(i) == hover ? kButtonHover : kButton);
            drawText(renderer, font.get(), buttons[i].words, rect.x + rect.w / 2,
                     rect.y + (rect.h - TTF_FontHeight(font.get())) / 2, true);
        }
        SDL_RenderPresent(renderer);

        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            break;
        }
        switch (event.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                    open = false;
                }
                break;
            case SDL_KEYDOWN:
                switch (event.key.keysym.sym) {
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                    case SDLK_SPACE:
                        result = buttons[focus].result;
                        open = false;
                        break;
                    case SDLK_ESCAPE:
                        // With two buttons this is decline; with one it is accept, so Escape then
                        // accepts.
                        result = buttons.front().result;
                        open = false;
                        break;
                    case SDLK_LEFT:
                    case SDLK_RIGHT:
                    case SDLK_TAB:
                        // With at most two buttons a step forward is also a step back, so one line
                        // serves all three keys; a single button keeps the focus at 0.
                        focus = (focus + 1) % buttons.size();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEMOTION:
                // Cleared first, so that moving off a button takes its highlight away.
                hover = -1;
                for (size_t i = 0; i < buttons.size(); ++i) {
                    if (inside(buttons[i].rect, event.motion.x, event.motion.y)) {
                        hover = static_cast<int>(i);
                    }
                }
                break;
            case SDL_MOUSEBUTTONUP:
                for (const Button& button : buttons) {
                    if (event.button.button == SDL_BUTTON_LEFT &&
                        inside(button.rect, event.button.x, event.button.y)) {
                        result = button.result;
                        open = false;
                    }
                }
                break;
            default:
                break;
        }
    }
    // The renderer draws into the window and goes before it; the font closes itself on return.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return result;
}
