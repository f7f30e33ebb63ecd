#pragma once

#include <string>
#include <vector>

// The message box the helper process draws itself: a small window with the text and one or two
// buttons, in the game's own Japanese font and centred over the game's window. SDL's own box on
// X11 draws with the server's core fonts, where "×" and the Latin letters come from a smaller
// face than the Japanese ones, and it opens in the upper middle of the screen wherever the game is.
class MessageBoxWindow {
public:
    enum class Result { Accepted, Declined, Unavailable };

    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const Rect&) const = default;
    };

    // `decline` empty: one button, `accept`. `owner`: the game window's place on the screen, empty
    // (w or h 0) to centre on the screen instead. Unavailable when there is no video or no font;
    // nothing is shown then.
    static Result show(const std::string& title, const std::string& text, const std::string& accept,
                       const std::string& decline, const Rect& owner);

    // Where a box of `width` x `height` goes: centred over `owner`, moved as little as needed to
    // stay whole on `screen`; centred on `screen` when `owner` is empty.
    static Rect placeOver(const Rect& owner, int width, int height, const Rect& screen);

    // The font file the box draws with; empty when there is none.
    static std::string fontPath();
    // The characters of `text` (as UTF-8, one entry each) that the box's font cannot draw.
    static std::vector<std::string> missingGlyphs(const std::string& text);
};
