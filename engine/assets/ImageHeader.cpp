#include "engine/assets/ImageHeader.h"

#include <cstdint>
#include <cstdio>
#include <memory>

namespace engine {

namespace {

constexpr std::uint32_t kMaxSide = 1u << 16;

std::uint32_t byteAt(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t be16(const std::string& bytes, std::size_t at) {
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

std::uint32_t be32(const std::string& bytes, std::size_t at) {
    return be16(bytes, at) << 16 | be16(bytes, at + 2);
}

bool accept(std::uint32_t w, std::uint32_t h, int& width, int& height) {
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

bool isPng(const std::string& bytes) {
    static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    return bytes.size() >= 8 && bytes.compare(0, 8, kSignature, 8) == 0;
}

bool isJpeg(const std::string& bytes) {
    return bytes.size() >= 3 && byteAt(bytes, 0) == 0xFF && byteAt(bytes, 1) == 0xD8 &&
           byteAt(bytes, 2) == 0xFF;
}

// The start-of-frame markers that carry the size: baseline, extended, progressive, lossless and
// their arithmetic-coded forms (0xC4 is a Huffman table, 0xC8 reserved, 0xCC arithmetic
// conditioning).
bool isStartOfFrame(std::uint32_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the JPEG's segments from `at`. `more(n)` makes sure `bytes` holds at least n bytes if
// the file has them. Returns true once the frame header is found.
template <typename More>
bool readJpegSize(std::string& bytes, More more, int& width, int& height) {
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
            return accept(be16(bytes, at + 7), be16(bytes, at + 5), width, height);
        }
        at += 2 + length;
    }
    return false;
}

}  // namespace

bool ImageHeader::readSize(const std::string& bytes, int& width, int& height) {
    if (isPng(bytes)) {
        if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) {
            return false;
        }
        return accept(be32(bytes, 16), be32(bytes, 20), width, height);
    }
    if (isJpeg(bytes)) {
        std::string copy = bytes;
        return readJpegSize(
            copy, [](std::size_t) { return true; }, width, height);
    }
    return false;
}

bool ImageHeader::readFileSize(const std::string& path, int& width, int& height) {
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
        return readSize(bytes, width, height);
    }
    if (isJpeg(bytes)) {
        return readJpegSize(bytes, more, width, height);
    }
    return false;
}

}  // namespace engine
