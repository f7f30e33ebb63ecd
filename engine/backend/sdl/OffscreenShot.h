#pragma once

#include <string>

namespace engine {

// An offscreen frame that draws the director's running scene and writes it as a PNG, behind
// virtual calls only, so that a program can take it from a module it loads (the runner does).
class OffscreenShot {
public:
    virtual ~OffscreenShot() = default;
    virtual void renderFrame() = 0;
    // False with the reason on standard error when the file cannot be written.
    virtual bool savePng(const std::string& path) = 0;
    virtual int pixelsWide() const = 0;
    virtual int pixelsHigh() const = 0;
};

}  // namespace engine
