/*
 * Loads bitmap fonts on first request and hands the same object back afterwards. A request goes
 * from the map to the file system, then the parser, then the texture cache for the page pictures.
 * The font is stored only after that, so a file that cannot be read or parsed is tried again on
 * the next request. The map holds the owning reference and callers get a bare pointer.
 */
#include "engine/assets/FontCache.h"

#include "engine/assets/TextureCache.h"
#include "engine/core/Diagnostics.h"
#include "engine/core/Director.h"
#include "engine/core/FileSystem.h"

namespace engine {

BitmapFont* FontCache::fontForFile(const std::string& fntFile) {
    if (const auto it = fonts_.find(fntFile); it != fonts_.end()) {
        return it->second.get();
    }
    Director* director = Director::instance();
    std::string text;
    if (!director->fileSystem().readFile(fntFile, text)) {
        director->diagnostics().reportMissing(fntFile);
        return nullptr;
    }
    std::string error;
    RefPtr<BitmapFont> font = BitmapFont::parse(text, fntFile, error);
    if (!font) {
        director->diagnostics().reportMissing(fntFile + ": " + error);
        return nullptr;
    }
    // A missing page is reported by the texture cache; the font still measures text, so layout
    // stays right and only that page's glyphs go undrawn.
    for (std::size_t page = 0; page < font->pageFiles().size(); ++page) {
        const std::string& file = font->pageFiles()[page];
        if (director->fileSystem().leadsOutside(file)) {
            director->diagnostics().reportMissing(fntFile + ": page \"" + file +
                                                  "\" leads outside the asset folder");
            // The loop index still advances, so later pages keep their own page number.
            continue;
        }
        Texture* texture = director->textureCache().addImage(file);
        font->setPageTexture(static_cast<int>(page), RefPtr<Texture>(texture));
    }
    // Taken before the move below, which leaves `font` empty.
    BitmapFont* result = font.get();
    fonts_[fntFile] = std::move(font);
    return result;
}

void FontCache::removeFont(const std::string& fntFile) {
    fonts_.erase(fntFile);
}

void FontCache::removeAll() {
    fonts_.clear();
}

}  // namespace engine
