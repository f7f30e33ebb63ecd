#include "engine/backend/web/CanvasImageDecoder.h"

#include <emscripten/emscripten.h>

// Size of the decoded picture of these bytes (its pixels wait in the page), or 0 when the page
// holds none. The page keys pictures by a hash of their bytes and their length.
EM_JS(int, zelvoria_picture_find, (const char* bytes, int length, int* wide, int* high), {
    const picture = Module.zelvoria.pictures.find(HEAPU8.subarray(bytes, bytes + length));
    if (!picture) {
        return 0;
    }
    HEAP32[wide >> 2] = picture.width;
    HEAP32[high >> 2] = picture.height;
    return 1;
});

EM_JS(void, zelvoria_picture_copy, (const char* bytes, int length, unsigned char* target), {
    const picture = Module.zelvoria.pictures.find(HEAPU8.subarray(bytes, bytes + length));
    HEAPU8.set(Module.zelvoria.pictures.pixels(picture), target);
});

namespace engine {

bool CanvasImageDecoder::decode(const std::string& bytes, Image& out, std::string& why) {
    int wide = 0;
    int high = 0;
    if (!zelvoria_picture_find(bytes.data(), static_cast<int>(bytes.size()), &wide, &high) || wide <= 0 ||
        high <= 0) {
        why = "the browser did not decode this picture";
        return false;
    }
    out.width = wide;
    out.height = high;
    out.pixels.resize(static_cast<size_t>(wide) * high * 4);
    zelvoria_picture_copy(bytes.data(), static_cast<int>(bytes.size()), out.pixels.data());
    return true;
}

}  // namespace engine
