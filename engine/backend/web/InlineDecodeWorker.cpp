// DecodeWorker for a page without threads (no SharedArrayBuffer unless the server sends the
// cross-origin isolation headers): a picture asked for ahead is decoded at once, in the frame
// that asks, and its future is ready from then on. The web build links this file in place of
// engine/assets/DecodeWorker.cpp.

#include <utility>

#include "engine/assets/DecodeWorker.h"
#include "engine/assets/TextureCache.h"

namespace engine {

DecodeWorker::~DecodeWorker() = default;

std::future<Image> DecodeWorker::decode(const std::string& name, int maxSize) {
    std::promise<Image> result;
    Image image;
    std::string ignored;  // a failure is reported when the picture is taken
    TextureCache::loadImage(name, image, maxSize, ignored);
    result.set_value(std::move(image));
    return result.get_future();
}

void DecodeWorker::cancelQueued() {}

void DecodeWorker::waitUntilIdle() const {}

}  // namespace engine
