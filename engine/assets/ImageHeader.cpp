#include "engine/assets/ImageHeader.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace engine {

namespace {

std::uint32_t byteAt(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t be16(const std::string& bytes, std::size_t at) {
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

std::uint32_t be32(const std::string& bytes, std::size_t at) {
    return be16(bytes, at) << 16 | be16(bytes, at + 2);
}

bool isPng(const std::string& bytes) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    return bytes.size() >= 8 && bytes.compare(0, 8, kSignature, 8) == 0;
}

bool isJpeg(const std::string& bytes) {
    return bytes.size() >= 3 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8 &&
           byteAt(bytes, 2) == 0xFF;
}

bool readPng(const std::string& bytes, ImageHeader& out) {
    if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) {
        return false;
    }
    const std::uint32_t width = be32(bytes, 16);
    const std::uint32_t height = be32(bytes, 20);
    // PNG sizes are at most 2^31 - 1; anything above is not a PNG. Sizes too large to hold are
    // the caller's to refuse, with their own limit.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu) {
        return false;
    }
    out.format = ImageHeader::Format::Png;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    return true;
}

// The start-of-frame markers that carry the size: baseline, extended, progressive, lossless and
// their arithmetic-coded forms (0xC4 is a Huffman table, 0xC8 reserved, 0xCC arithmetic
// conditioning).
bool isStartOfFrame(std::uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the JPEG's segments up to its frame header. `more(n)` makes sure `bytes` holds at least n
// bytes if the file has them.
template <typename More>
bool readJpeg(std::string& bytes, More more, ImageHeader& out) {
    std::size_t at = 2;
    while (more(at + 4) && at + 4 <= bytes.size()) {
        if (byteAt(bytes, at) != 0xFF) {
            return false;
        }
        const std::uint32_t marker = byteAt(bytes, at + 1);
        if (marker == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;  // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return false;  // end of picture or start of scan before any frame header
        }
        const std::uint32_t length = be16(bytes, at + 2);
        if (length < 2) {
            return false;
        }
        if (isStartOfFrame(marker)) {
            // length(2) precision(1) height(2) width(2)
            if (length < 7 || !more(at + 9) || at + 9 > bytes.size()) {
                return false;
            }
            const std::uint32_t height = be16(bytes, at + 5);
            const std::uint32_t width = be16(bytes, at + 7);
            if (width == 0 || height == 0) {
                return false;
            }
            out.format = ImageHeader::Format::Jpeg;
            out.width = static_cast<int>(width);
            out.height = static_cast<int>(height);
            return true;
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace

bool ImageHeader::read(const std::string& bytes, ImageHeader& out) {
    if (isPng(bytes)) {
        return readPng(bytes, out);
    }
    if (isJpeg(bytes)) {
        std::string copy = bytes;
        return readJpeg(
            copy, [](std::size_t) { return true; }, out);
    }
    return false;
}

bool ImageHeader::readFile(const std::string& path, ImageHeader& out) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return false;
    }
    std::string bytes;
    // Reads the file in blocks until `bytes` holds at least `needed` bytes or the file ends.
    auto more = [&](std::size_t needed) {
        char block[4096];
        while (bytes.size() < needed) {
            const std::size_t got = std::fread(block, 1, sizeof block, file.get());
            if (got == 0) {
                return bytes.size() >= needed;
            }
            bytes.append(block, got);
        }
        return true;
    };
    more(24);
    if (isPng(bytes)) {
        return readPng(bytes, out);
    }
    if (isJpeg(bytes)) {
        return readJpeg(bytes, more, out);
    }
    return false;
}

bool ImageHeader::readSize(const std::string& bytes, int& width, int& height) {
    ImageHeader header;
    if (!read(bytes, header)) {
        return false;
    }
    width = header.width;
    height = header.height;
    return true;
}

bool ImageHeader::readFileSize(const std::string& path, int& width, int& height) {
    ImageHeader header;
    if (!readFile(path, header)) {
        return false;
    }
    width = header.width;
    height = header.height;
    return true;
}

}  // namespace engine
