#pragma once

#include <map>
#include <string>

#include "engine/assets/BitmapFont.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Bitmap fonts by .fnt name (asset-relative), parsed once with their page textures.
class FontCache {
public:
    // Null and reported once when the file is missing or malformed.
    BitmapFont* fontForFile(const std::string& fntFile);
    void removeFont(const std::string& fntFile);
    void removeAll();

private:
    std::map<std::string, RefPtr<BitmapFont>> fonts_;  // owning
};

}  // namespace engine
