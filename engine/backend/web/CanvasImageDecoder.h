#pragma once

#include "engine/assets/ImageDecoder.h"

namespace engine {

// Pictures decoded by the browser. A page cannot decode a picture synchronously, so the page's
// loader decodes every picture of the pack as it arrives (createImageBitmap, then a Canvas 2D
// read-back) and keeps the pixels under the file's bytes; decoding here finds them there.
// Bytes the loader never saw (a picture written at run time) are refused with a reason.
class CanvasImageDecoder : public ImageDecoder {
public:
    bool decode(const std::string& bytes, Image& out, std::string& why) override;
};

}  // namespace engine
