/*
 * Looks up, opens and wraps the SDL module, so that the rest of the runner can hold a backend
 * without SDL being loaded. Decoding, measuring, rendering and shots all go through backend(),
 * which does the search, dlopen and factory call once and from then on returns the same pointer.
 * Decoder and Fonts hold only a pointer back to their owner, and turn a null backend into a failed
 * decode, an empty size or an empty image.
 */
#include "LazySdlBackend.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kModuleName = "libzelvoria-sdl.so";

}  // namespace

LazySdlBackend::LazySdlBackend() = default;

// The module's objects go before the module would; it is never closed, since SDL and the
// font library keep threads and handlers of their own until the process ends.
LazySdlBackend::~LazySdlBackend() = default;

std::string LazySdlBackend::modulePath() {
    std::error_code error;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    // A runner at /opt/z/bin/runner is tried with /opt/z/bin first, then with /opt/z/lib/zelvoria.
    // The link is resolved, so starting the runner through a symlink still searches beside the
    // real binary.
    const std::filesystem::path folder = binary.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / kModuleName, folder.parent_path() / "lib" / "zelvoria" / kModuleName}) {
        // The error_code overload makes a missing or unreadable candidate count as absent instead
        // of throwing.
        if (std::filesystem::is_regular_file(candidate, error)) {
            return candidate.string();
        }
    }
    return {};
}

engine::SdlBackend* LazySdlBackend::backend(std::string* why) {
    // Threads arriving during the first load wait here until it ends, which is why backend_ and
    // failure_ can be read below without a lock. A failed load also uses up the flag, so it is not
    // tried again.
    std::call_once(once_, [this] {
        const std::string path = modulePath();
        if (path.empty()) {
            failure_ =
                std::string("cannot find ") + kModuleName + " beside the runner nor in ../lib/zelvoria";
        } else if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            using Create = engine::SdlBackend* (*)();
            // RTLD_LOCAL keeps the module's symbols out of the global scope, so the factory is
            // looked up through the handle, by its exact unmangled name.
            auto create = reinterpret_cast<Create>(dlsym(module, "zelvoria_sdl_backend_create"));
            if (create) {
                backend_.reset(create());
            } else {
                failure_ = path + " has no zelvoria_sdl_backend_create";
            }
        } else {
            failure_ = std::string("cannot load ") + dlerror();
        }
        if (!backend_) {
            std::fprintf(stderr, "zelvoria-sim: %s: no picture, text or shot can be drawn\n",
                         failure_.c_str());
        }
    });
    if (!backend_ && why) {
        *why = failure_;
    }
    return backend_.get();
}

std::unique_ptr<engine::OffscreenShot> LazySdlBackend::createOffscreen(int pixelsWide, int pixelsHigh,
                                                                       bool fastPng, std::string* error) {
    engine::SdlBackend* loaded = backend(error);
    return loaded ? loaded->createOffscreen(pixelsWide, pixelsHigh, fastPng, error) : nullptr;
}

bool LazySdlBackend::Decoder::decode(const std::string& bytes, engine::Image& out, std::string& why) {
    engine::SdlBackend* loaded = owner_->backend(&why);
    return loaded && loaded->images().decode(bytes, out, why);
}

engine::Size LazySdlBackend::Fonts::measure(const std::string& fontName, float pointSize,
                                            const std::string& text, engine::Size dimensions,
                                            engine::TextAlignment hAlign) {
    engine::SdlBackend* loaded = owner_->backend(nullptr);
    return loaded ? loaded->fonts().measure(fontName, pointSize, text, dimensions, hAlign) : engine::Size{};
}

engine::Image LazySdlBackend::Fonts::render(const std::string& fontName, float pointSize,
                                            const std::string& text, engine::Size dimensions,
                                            engine::TextAlignment hAlign,
                                            engine::VerticalTextAlignment vAlign, float pixelsPerPoint) {
    engine::SdlBackend* loaded = owner_->backend(nullptr);
    return loaded
               ? loaded->fonts().render(fontName, pointSize, text, dimensions, hAlign, vAlign, pixelsPerPoint)
               : engine::Image{};
}
