#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Image.h"
#include "engine/backend/sdl/PictureCodec.h"
#include "engine/core/Renderer.h"

namespace engine {

class Node;

// Draws the engine's scene graph with SDL_Renderer: into a window, or into an offscreen surface
// through SDL's software renderer, which needs no display at all. World points (origin bottom
// left) map onto the output so that the design resolution fills it, scaled uniformly and centred
// when the output has another shape (a resized window).
class SdlRenderer : public Renderer {
public:
    enum class WindowDrawing {
        accelerated,  // SDL's GPU renderer (GL), SDL's software renderer if none can be made
        software,     // SDL's software renderer into the window's own surface
    };
    // `window` is not owned and must outlive the renderer. Null with the reason in *error when
    // SDL cannot make a renderer for it. SDL_RENDER_DRIVER, when set, still decides which
    // renderer SDL makes.
    static std::unique_ptr<SdlRenderer> createForWindow(SDL_Window* window, WindowDrawing drawing,
                                                        std::string* error);
    // "opengl", "software", ...: SDL's name of the renderer in use.
    std::string driverName() const;
    static std::unique_ptr<SdlRenderer> createOffscreen(int pixelsWide, int pixelsHigh, std::string* error);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    int pixelsWide() const;
    int pixelsHigh() const;
    // The largest texture side SDL's renderer takes, in pixels; 0 when it names no limit.
    int maxTextureSize() const;

    // One frame of the director's running scene (scaled from its window size), shown at once in
    // a window; an offscreen frame stays readable until the next.
    void renderFrame();
    // The same for any node tree; `designSize` is the size in points that fills the output.
    void renderTree(const Node& root, Size designSize);

    // The current frame as RGBA8, rows top to bottom. A window renderer draws the running scene
    // again for it, since a presented window frame cannot be read back.
    Image readFrame();
    // Writes the current frame as a PNG; false with the reason on stderr when it cannot.
    bool savePng(const std::string& path);
    // How savePng compresses (PictureCodec::Compression::Default unless set).
    void setPngCompression(PictureCodec::Compression compression) { pngCompression_ = compression; }

    // Offscreen, a half-transparent upright rectangle on whole pixels is blended into the frame by
    // the renderer itself, with SDL's arithmetic (the same pixels, several times faster than SDL's
    // generic per-pixel blending for this format). Off: every fill goes through SDL (for comparisons). On by
    // default.
    void setOwnBlendFills(bool on);

    void drawQuad(const TexturedQuad& quad, const AffineTransform& world) override;
    void fillPolygon(const Vec2* vertices, size_t count, const AffineTransform& world,
                     const Color4F& color) override;
    void drawTexturedFan(const Texture* texture, const Vec2* vertices, const Vec2* texturePixels,
                         size_t count, const AffineTransform& world, Color3B color, uint8_t opacity) override;
    void prepare(const Texture& texture) override;

private:
    SdlRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface);
    void begin(Size designSize);
    void end();
    // The frame's clear, put off until the first draw that needs it.
    void clearIfPending();
    SDL_FPoint toPixels(Vec2 world) const;
    // The SDL copy of a texture, uploaded on first use and again after its pixels change.
    SDL_Texture* upload(const Texture& texture);
    SDL_Texture* makeTexture(const Image& image, bool opaque);
    // Blends a filled quad (four corners in output pixels, one colour) into the offscreen surface;
    // false when SDL must draw it.
    bool blendFillRect(const SDL_Vertex* corners);
    // A window's upright rectangle of one colour as one SDL_RenderFillRectF, which SDL's software
    // renderer fills a row at a time (a full-window dim layer: 1.8 ms instead of 3 ms through
    // triangles). False when the corners are not such a rectangle.
    bool fillWindowRect(const SDL_Vertex* corners);
    // Triangles of a fan of `count` vertices around the first; valid until the next call.
    const std::vector<int>& fanIndices(size_t count);

    SDL_Renderer* renderer_;  // owned
    SDL_Window* window_;      // not owned; null offscreen
    SDL_Surface* surface_;    // owned; null for a window
    // Lets the textures' handles know whether this renderer (and so their SDL copies) still exists.
    std::shared_ptr<bool> alive_;
    uint64_t id_;
    float scaleX_ = 1;  // output pixels per point
    float scaleY_ = 1;
    float offsetX_ = 0;     // pixels of the left bar, when the output is wider than the frame
    float outputHigh_ = 0;  // pixels from the output's top to the frame's bottom, read once per frame
    PictureCodec::Compression pngCompression_ = PictureCodec::Compression::Default;
    bool ownBlendFills_ = true;
    bool clearPending_ = false;    // the frame is still to be cleared to black
    bool barsShown_ = false;       // the output is wider or taller than the frame: bars beside it
    bool softwareWindow_ = false;  // a window drawn by SDL's software renderer
    // The format opaque pictures are uploaded in: the window's own when SDL's software renderer
    // draws it and it has no alpha; else unknown (RGBA32 like every other picture).
    Uint32 opaqueFormat_ = SDL_PIXELFORMAT_UNKNOWN;
    // Kept from draw to draw so that polygons and fans allocate nothing once they have been seen.
    std::vector<SDL_Vertex> scratchVertices_;
    std::vector<int> scratchIndices_;
};

}  // namespace engine
