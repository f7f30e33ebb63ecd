#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// Writes the start of a PNG (signature and header chunk): enough for the texture cache to know
// the picture's size when no decoder is installed.
inline void writePngHeader(const std::string& path, uint32_t width, uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&bytes](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
        }
    };
    be32(13);
    bytes += "IHDR";
    be32(width);
    be32(height);
    bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    be32(0);                                          // CRC, not checked by a size probe
    std::ofstream(path, std::ios::binary) << bytes;
}
