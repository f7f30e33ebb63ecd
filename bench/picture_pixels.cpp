// Prints a PNG or JPEG file's decoded pixels: "WIDTH HEIGHT\n" and then the RGBA8 rows, top to
// bottom. bench/shot_compare.sh compares shots by these, since the runner's PNG encoding may
// differ from its baseline's while every pixel stays the same.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/backend/sdl/PictureCodec.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "--help") == 0) {
        std::fprintf(argc == 2 ? stdout : stderr, "usage: picture_pixels FILE.png|FILE.jpg\n");
        return argc == 2 ? 0 : 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "picture_pixels: cannot open %s\n", argv[1]);
        return 1;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    engine::Image image;
    std::string why;
    if (!engine::PictureCodec::decode(bytes.str(), image, why)) {
        std::fprintf(stderr, "picture_pixels: %s: %s\n", argv[1], why.c_str());
        return 1;
    }
    std::printf("%d %d\n", image.width, image.height);
    return std::fwrite(image.pixels.data(), 1, image.pixels.size(), stdout) == image.pixels.size() ? 0 : 1;
}
