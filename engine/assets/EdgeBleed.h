#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/Image.h"

namespace engine {

// The picture's pixels for a texture that is drawn filtered: with straight alpha, filtering mixes
// the colour of fully transparent texels into a picture's edges; those are usually black and would
// leave a dark seam around every scaled sprite. Each fully transparent texel takes the average
// colour of its visible neighbours instead (its alpha stays 0), which changes nothing that is seen.
std::vector<std::uint8_t> bleedEdges(const Image& image);

}  // namespace engine
