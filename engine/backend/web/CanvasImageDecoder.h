#pragma once

#include "engine/assets/ImageDecoder.h"

namespace engine {

// Pictures decoded by the browser. A page cannot start decoding a picture synchronously, so the
// page's loader has every picture of the pack decoded as it arrives (an <img> of its bytes) and
// keeps it under the file's bytes; decoding here draws it onto a Canvas 2D and reads the pixels
// back, which is synchronous once the picture has loaded. Bytes the loader never saw (a picture
// written at run time) are refused with a reason.
class CanvasImageDecoder : public ImageDecoder {
public:
    bool decode(const std::string& bytes, Image& out, std::string& why) override;
};

}  // namespace engine
