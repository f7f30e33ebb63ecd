#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

// One character of a bitmap font; all measures in pixels of the page texture.
struct BitmapGlyph {
    char32_t id = 0;
    Rect rect;  // region in the page, origin at the page's top left
    int xOffset = 0;
    int yOffset = 0;  // from the line's top down to the glyph's top
    int xAdvance = 0;
    int page = 0;
};

// A font in the text BMFont format with its page textures.
class BitmapFont : public Ref {
public:
    // Parses `text`, the contents of the file `fntName` (asset-relative; page files are relative to
    // its folder). Page textures are not loaded. Null and a reason in `error` when malformed.
    static RefPtr<BitmapFont> parse(const std::string& text, const std::string& fntName, std::string& error);

    const std::string& fileName() const { return fileName_; }
    const std::string& face() const { return face_; }
    int fontSize() const { return fontSize_; }
    int lineHeight() const { return lineHeight_; }
    int base() const { return base_; }
    int scaleW() const { return scaleW_; }
    int scaleH() const { return scaleH_; }
    // Asset-relative names of the page pictures, by page id.
    const std::vector<std::string>& pageFiles() const { return pages_; }

    // Null for a code point the font lacks.
    const BitmapGlyph* glyph(char32_t codePoint) const;
    // Extra advance between `first` and `second` (usually negative), 0 when none.
    int kerning(char32_t first, char32_t second) const;

    // Width in pixels of one line of UTF-8 text: the advances plus the kerning of each pair;
    // characters the font lacks add nothing.
    int lineWidth(const std::string& utf8) const;
    // Pixels: the widest line by the number of lines × lineHeight (text split at '\n').
    Size measure(const std::string& utf8) const;

    // Page textures, loaded through the texture cache. Null when that page's picture is missing.
    Texture* pageTexture(int page) const;
    void setPageTexture(int page, RefPtr<Texture> texture);

    static std::u32string decodeUtf8(const std::string& utf8);

private:
    BitmapFont() = default;

    std::string fileName_;
    std::string face_;
    int fontSize_ = 0;
    int lineHeight_ = 0;
    int base_ = 0;
    int scaleW_ = 0;
    int scaleH_ = 0;
    std::vector<std::string> pages_;
    std::vector<RefPtr<Texture>> pageTextures_;  // owning
    std::unordered_map<char32_t, BitmapGlyph> glyphs_;
    std::map<std::pair<char32_t, char32_t>, int> kerning_;
};

}  // namespace engine
