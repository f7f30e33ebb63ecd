#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// A decoded picture: RGBA8, rows top to bottom, width * height * 4 bytes. A picture whose size is
// known but whose pixels were never decoded (no decoder installed) has an empty `pixels`.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    bool hasPixels() const {
        return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * height * 4;
    }
};

}  // namespace engine
