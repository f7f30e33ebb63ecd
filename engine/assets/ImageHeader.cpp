#include "engine/assets/ImageHeader.h"

#include <cstdint>

namespace engine {

namespace {

std::uint32_t bigEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

bool readPng(const std::string& bytes, ImageHeader& out) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return false;
    }
    const std::uint32_t width = bigEndian(bytes, 16, 4);
    const std::uint32_t height = bigEndian(bytes, 20, 4);
    // PNG sizes are at most 2^31 - 1; anything above is not a PNG.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        return false;
    }
    out.format = ImageHeader::Format::Png;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

// Walks the segments up to the first start-of-frame marker, which holds the size.
bool readJpeg(const std::string& bytes, ImageHeader& out) {
    if (bytes.size() < 4 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8) {
        return false;
    }
    std::size_t pos = 2;
    while (pos + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[pos]) != 0xFF) {
            return false;
        }
        const auto marker = static_cast<unsigned char>(bytes[pos + 1]);
        if (marker == 0xFF) {
            ++pos;  // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;  // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return false;  // end of image or scan data before any frame header
        }
        const std::uint32_t length = bigEndian(bytes, pos + 2, 2);
        if (length < 2) {
            return false;
        }
        const bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (length < 7 || pos + 9 > bytes.size()) {
                return false;
            }
            const std::uint32_t height = bigEndian(bytes, pos + 5, 2);
            const std::uint32_t width = bigEndian(bytes, pos + 7, 2);
            if (width == 0 || height == 0) {
                return false;
            }
            out.format = ImageHeader::Format::Jpeg;
            out.width = static_cast<int>(width);
            out.height = static_cast<int>(height);
            return true;
        }
        pos += 2 + length;
    }
    return false;
}

}  // namespace

bool ImageHeader::read(const std::string& bytes, ImageHeader& out) {
    return readPng(bytes, out) || readJpeg(bytes, out);
}

}  // namespace engine
