/*
 * Gives fully transparent texels the average colour of the visible texels around them, leaving
 * each alpha as it was. It makes one pass over the picture, reading from the source and writing to
 * a copy, four bytes a texel with alpha last.
 */
#include "engine/assets/EdgeBleed.h"

#include <cstddef>

namespace engine {

std::vector<std::uint8_t> bleedEdges(const Image& image) {
    // Neighbours are read from `image`, not from this copy, so a colour filled in here cannot
    // spread on to the next texel.
    std::vector<std::uint8_t> pixels = image.pixels;
    const int w = image.width;
    const int h = image.height;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* texel = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            if (texel[3] != 0) {
                continue;
            }
            // Most transparent texels of an atlas lie in empty areas, where every neighbour is
            // transparent too and nothing changes: an inside texel checks its eight alphas first.
            if (x > 0 && y > 0 && x + 1 < w && y + 1 < h) {
                const std::size_t row = static_cast<std::size_t>(w) * 4;
                // Points at alpha bytes, hence the + 3; steps of 4 reach the alphas left and
                // right.
                const std::uint8_t* above = &image.pixels[(static_cast<std::size_t>(y - 1) * w + x) * 4 + 3];
                const std::uint8_t* here = above + row;
                const std::uint8_t* below = here + row;
                if ((above[-4] | above[0] | above[4] | here[-4] | here[4] | below[-4] | below[0] |
                     below[4]) == 0) {
                    continue;
                }
            }
            int sum[3] = {0, 0, 0};
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= w || ny >= h) {
                        continue;
                    }
                    const std::uint8_t* near = &image.pixels[(static_cast<std::size_t>(ny) * w + nx) * 4];
                    if (near[3] != 0) {
                        sum[0] += near[0];
                        sum[1] += near[1];
                        sum[2] += near[2];
                        ++count;
                    }
                }
            }
            // Integer average: reds of 200 and 101 give 301 / 2 = 150. With no visible neighbour
            // the texel keeps its colour.
            if (count > 0) {
                for (int c = 0; c < 3; ++c) {
                    texel[c] = static_cast<std::uint8_t>(sum[c] / count);
                }
            }
        }
    }
    return pixels;
}

}  // namespace engine
