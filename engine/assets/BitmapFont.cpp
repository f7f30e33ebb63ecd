/*
 * Turns the text of a font description into glyph, kerning and page tables, and measures UTF-8
 * text with them. Parsing goes line by line: each line is split into a tag and its pairs, the tag
 * picks which table is filled, and checks that span several lines run once the input has ended. A
 * failure gives a null font and a reason. Measuring decodes the text to code points and sums
 * advances and kerning. Page textures start empty and are handed in afterwards, so parsing itself
 * touches no pictures.
 */
#include "engine/assets/BitmapFont.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

namespace {

// A line's key=value pairs, in the order written; a key written again replaces its value. A
// line holds about ten, so a flat list beats a tree of nodes allocated one by one.
class FntFields {
public:
    using Items = std::vector<std::pair<std::string, std::string>>;

    FntFields() { items_.reserve(12); }
    Items::const_iterator find(std::string_view key) const {
        return std::find_if(items_.begin(), items_.end(),
                            [&](const auto& item) { return item.first == key; });
    }
    Items::const_iterator end() const { return items_.end(); }
    std::size_t count(std::string_view key) const { return find(key) == end() ? 0 : 1; }
    // Appends an empty value when the key is new. The reference lasts only until the next new key,
    // because the list may move its items as it grows.
    std::string& operator[](std::string_view key) {
        for (auto& item : items_) {
            if (item.first == key) {
                return item.second;
            }
        }
        return items_.emplace_back(std::string(key), std::string()).second;
    }

private:
    Items items_;
};

// One line of the text format: a tag, then key=value pairs; values may be quoted.
struct FntLine {
    std::string tag;
    FntFields values;

    // True only when the whole value is a number that fits an int: "12" passes, "12px" does not. A
    // missing key leaves `out` alone, so the caller's default stands.
    bool integer(const char* key, int& out) const {
        const auto it = values.find(key);
        if (it == values.end()) {
            return false;
        }
        const std::string& text = it->second;
        const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && stop == text.data() + text.size();
    }
};

// Walks the line once with `pos`. `char id=65 x=2` gives the tag `char` and the pairs id/65 and
// x/2; a blank line gives an empty tag and still succeeds.
bool splitLine(const std::string& line, FntLine& out) {
    std::size_t pos = 0;
    auto skipSpace = [&] {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) {
            ++pos;
        }
    };
    skipSpace();
    const std::size_t tagStart = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') {
        ++pos;
    }
    out.tag = line.substr(tagStart, pos - tagStart);
    for (;;) {
        skipSpace();
        if (pos >= line.size()) {
            return true;
        }
        // The search for '=' runs past blanks, so a stray word `foo` before `x=1` makes the key
        // `foo x`, and the blank inside it is what gets the line refused.
        const std::size_t eq = line.find('=', pos);
        if (eq == std::string::npos) {
            return false;
        }
        const std::string key = line.substr(pos, eq - pos);
        if (key.empty() || key.find_first_of(" \t") != std::string::npos) {
            return false;
        }
        pos = eq + 1;
        std::string value;
        if (pos < line.size() && line[pos] == '"') {
            // A quoted value may hold blanks. There is no escape: the next quote ends it.
            const std::size_t close = line.find('"', pos + 1);
            if (close == std::string::npos) {
                return false;
            }
            value = line.substr(pos + 1, close - pos - 1);
            pos = close + 1;
        } else {
            const std::size_t start = pos;
            while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') {
                ++pos;
            }
            value = line.substr(start, pos - start);
        }
        out.values[key] = std::move(value);
    }
}

// Keeps the trailing slash: "fonts/a.fnt" gives "fonts/". Without a slash there is no folder to
// put in front, and a page file's name is used as it is.
std::string folderOf(const std::string& name) {
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

}  // namespace

// The lead byte tells how many continuation bytes follow and holds the top bits of the code. A
// byte that cannot start or complete a sequence becomes U+FFFD and decoding resumes at the very
// next byte, so one damaged byte does not swallow the characters after it.
std::u32string BitmapFont::decodeUtf8(const std::string& utf8) {
    std::u32string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            code = lead & 0x07;
        } else {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The last continuation byte must lie inside the text, or the loop would read past the
        // end.
        bool ok = i + static_cast<std::size_t>(extra) < utf8.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
            } else {
                // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC,
                // the euro sign.
                code = code << 6 | (next & 0x3F);
            }
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // Overlong forms and surrogates are not characters.
        static const char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum of 0x80. Its bytes have the right form,
        // so the sequence is skipped as a whole and gives a single U+FFFD.
        if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            code = U'\uFFFD';
        }
        out.push_back(code);
        i += extra + 1;
    }
    return out;
}

namespace {

// No page is larger than this many pixels on a side; a measure beyond it is a damaged file, and
// keeping every measure this small keeps the sums over a line far from overflowing.
constexpr int kMaxMetric = 1 << 16;

bool inRange(std::initializer_list<int> values) {
    for (int v : values) {
        if (v < -kMaxMetric || v > kMaxMetric) {
            return false;
        }
    }
    return true;
}

// A line quoted in a message: printable ASCII only and short, so that the message stays one line.
std::string excerpt(const std::string& line) {
    constexpr std::size_t kLongest = 40;
    std::string out;
    for (std::size_t i = 0; i < line.size() && out.size() < kLongest; ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        out.push_back(c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?');
    }
    return line.size() > kLongest ? out + "..." : out;
}

}  // namespace

RefPtr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& fntName,
                                     std::string& error) {
    auto font = RefPtr<BitmapFont>::adopt(new BitmapFont);
    font->fileName_ = fntName;
    bool haveCommon = false;
    // -1 means that no page count was given, and the comparison after the loop is left out.
    int pageCount = -1;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    // `number` is the last line read, so a check made after the loop reports the file's last line.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return nullptr;
    };
    // The binary layout starts "BMF" and a version byte; reading it as lines would only quote bytes.
    if (text.size() >= 4 && text.compare(0, 3, "BMF") == 0 && static_cast<unsigned char>(text[3]) < 0x20) {
        error = "a binary font file; only the text format is read";
        return nullptr;
    }
    if (text.find('\0') != std::string::npos) {
        error = "not a text font file";
        return nullptr;
    }
    while (std::getline(lines, raw)) {
        ++number;
        FntLine line;
        if (!splitLine(raw, line)) {
            return fail("cannot read \"" + excerpt(raw) + "\"");
        }
        if (line.tag.empty()) {
            continue;
        }
        if (line.tag == "info") {
            font->face_ = line.values.count("face") ? line.values["face"] : "";
            line.integer("size", font->fontSize_);
        } else if (line.tag == "common") {
            if (!line.integer("lineHeight", font->lineHeight_) || !line.integer("base", font->base_) ||
                font->lineHeight_ <= 0) {
                return fail("common needs lineHeight and base");
            }
            if (!inRange({font->lineHeight_, font->base_})) {
                return fail("common has a measure out of range");
            }
            line.integer("scaleW", font->scaleW_);
            line.integer("scaleH", font->scaleH_);
            if (line.values.count("pages") && (!line.integer("pages", pageCount) || pageCount < 1)) {
                return fail("bad page count");
            }
            haveCommon = true;
        } else if (line.tag == "page") {
            int id = -1;
            const auto file = line.values.find("file");
            if (!line.integer("id", id) || id < 0 || id > 255 || file == line.values.end() ||
                file->second.empty()) {
                return fail("page needs id and file");
            }
            // Page lines may come in any order, so the list grows to the highest id seen; a gap
            // stays an empty name and is refused after the loop. The limit of 255 on the id bounds
            // this growth.
            if (font->pages_.size() <= static_cast<std::size_t>(id)) {
                font->pages_.resize(id + 1);
            }
            font->pages_[id] = folderOf(fntName) + file->second;
        } else if (line.tag == "char") {
            // Left unset because a failed read returns before any of them is used; only the page
            // is optional and defaults to 0.
            int id, x, y, w, h, xo, yo, adv;
            int page = 0;
            if (!line.integer("id", id) || !line.integer("x", x) || !line.integer("y", y) ||
                !line.integer("width", w) || !line.integer("height", h) || !line.integer("xoffset", xo) ||
                !line.integer("yoffset", yo) || !line.integer("xadvance", adv) ||
                (line.values.count("page") && !line.integer("page", page))) {
                return fail("char needs id x y width height xoffset yoffset xadvance");
            }
            // Width and height may be 0, as for a space, but not negative; offsets and the advance
            // may be.
            if (id < 0 || id > 0x10FFFF || w < 0 || h < 0 || page < 0 ||
                !inRange({x, y, w, h, xo, yo, adv})) {
                return fail("char out of range");
            }
            BitmapGlyph glyph;
            glyph.id = static_cast<char32_t>(id);
            glyph.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                              static_cast<float>(h));
            glyph.xOffset = xo;
            glyph.yOffset = yo;
            glyph.xAdvance = adv;
            glyph.page = page;
            font->glyphs_[glyph.id] = glyph;
        } else if (line.tag == "kerning") {
            int first, second, amount;
            if (!line.integer("first", first) || !line.integer("second", second) ||
                !line.integer("amount", amount)) {
                return fail("kerning needs first second amount");
            }
            if (!inRange({amount})) {
                return fail("kerning out of range");
            }
            // The order of the pair matters: an amount for A then V says nothing about V then A.
            font->kerning_[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = amount;
        }
        // "chars count" and "kernings count" are only hints; the lines themselves count.
    }
    // These checks wait for the end of the input because pages, glyphs and the common line may
    // come in any order.
    if (!haveCommon) {
        return fail("no common line");
    }
    if (font->pages_.empty()) {
        return fail("no page");
    }
    for (std::size_t i = 0; i < font->pages_.size(); ++i) {
        if (font->pages_[i].empty()) {
            return fail("page " + std::to_string(i) + " is not given");
        }
    }
    if (pageCount > 0 && static_cast<std::size_t>(pageCount) != font->pages_.size()) {
        return fail("common says " + std::to_string(pageCount) + " pages, the file has " +
                    std::to_string(font->pages_.size()));
    }
    // After this each glyph's page is a valid index into pages_ and pageTextures_.
    for (const auto& [id, glyph] : font->glyphs_) {
        if (static_cast<std::size_t>(glyph.page) >= font->pages_.size()) {
            return fail("char " + std::to_string(id) + " is on a page the font lacks");
        }
    }
    // One null slot for each page; the size set here is the bound that pageTexture and
    // setPageTexture check against.
    font->pageTextures_.resize(font->pages_.size());
    return font;
}

const BitmapGlyph* BitmapFont::glyph(char32_t codePoint) const {
    const auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::kerning(char32_t first, char32_t second) const {
    const auto it = kerning_.find({first, second});
    return it == kerning_.end() ? 0 : it->second;
}

// `previous` is the last character the font has, so kerning also joins the neighbours of a skipped
// one. Advances of 10 and 12 with a kerning of -2 give 20.
int BitmapFont::lineWidth(const std::string& utf8) const {
    // Wide enough for any line: each term is bounded by kMaxMetric.
    long long width = 0;
    char32_t previous = 0;
    bool havePrevious = false;
    for (char32_t c : decodeUtf8(utf8)) {
        const BitmapGlyph* g = glyph(c);
        if (!g) {
            continue;
        }
        if (havePrevious) {
            width += kerning(previous, c);
        }
        width += g->xAdvance;
        previous = c;
        havePrevious = true;
    }
    // A very long text can still exceed an int; clamping before the cast keeps such a width at the
    // limit instead of wrapping round.
    return static_cast<int>(
        std::clamp<long long>(width, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Empty text has no size at all, not even one line's height. Otherwise a trailing '\n' opens one
// more line: "a\n" with a line height of 20 is 40 high. `widest` starts at 0, so a negative line
// width cannot get through.
Size BitmapFont::measure(const std::string& utf8) const {
    if (utf8.empty()) {
        return Size();
    }
    int widest = 0;
    int count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = utf8.find('\n', start);
        widest =
            std::max(widest, lineWidth(utf8.substr(start, end == std::string::npos ? end : end - start)));
        ++count;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return Size(static_cast<float>(widest), static_cast<float>(count) * static_cast<float>(lineHeight_));
}

Texture* BitmapFont::pageTexture(int page) const {
    if (page < 0 || static_cast<std::size_t>(page) >= pageTextures_.size()) {
        return nullptr;
    }
    return pageTextures_[page].get();
}

// An index outside the font's pages is ignored.
void BitmapFont::setPageTexture(int page, RefPtr<Texture> texture) {
    if (page >= 0 && static_cast<std::size_t>(page) < pageTextures_.size()) {
        pageTextures_[page] = std::move(texture);
    }
}

}  // namespace engine
