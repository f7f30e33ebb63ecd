#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Renderer.h"

namespace engine {

// Draws the engine's scene graph with WebGL 1 (the GLES2 calls) into the page's canvas. World
// points (origin bottom left) map onto the canvas so that the design resolution fills it, scaled
// uniformly and centred between bars when the canvas has another shape. Quads of one texture go
// out in one draw call; a texture change or the end of the frame sends them.
class WebGlRenderer : public Renderer {
public:
    // `canvasSelector` names the canvas ("#game"). Null with the reason in *error when the
    // browser gives no WebGL context.
    static std::unique_ptr<WebGlRenderer> create(const std::string& canvasSelector, std::string* error);
    ~WebGlRenderer() override;
    WebGlRenderer(const WebGlRenderer&) = delete;
    WebGlRenderer& operator=(const WebGlRenderer&) = delete;

    int maxTextureSize() const { return maxTextureSize_; }
    // One frame of the director's running scene into the canvas's current size in pixels.
    void renderFrame(int pixelsWide, int pixelsHigh);

    void drawQuad(const TexturedQuad& quad, const AffineTransform& world) override;
    void fillPolygon(const Vec2* vertices, size_t count, const AffineTransform& world,
                     const Color4F& color) override;
    void drawTexturedFan(const Texture* texture, const Vec2* vertices, const Vec2* texturePixels,
                         size_t count, const AffineTransform& world, Color3B color, uint8_t opacity) override;
    void prepare(const Texture& texture) override;

private:
    struct Vertex {
        float x, y;  // canvas pixels, y down
        float u, v;  // 0..1
        uint8_t r, g, b, a;
    };

    explicit WebGlRenderer(int context);
    bool compile(std::string* error);
    // The GL copy of a texture, uploaded on first use and again after its pixels change; 0 when
    // it has no pixels.
    GLuint upload(const Texture& texture);
    void use(GLuint texture);
    void flush();
    // Canvas pixels of a world point.
    void toPixels(Vec2 world, float* x, float* y) const;
    void pushTriangle(const Vertex& a, const Vertex& b, const Vertex& c);

    int context_;  // the browser's WebGL context handle
    GLuint program_ = 0;
    GLuint buffer_ = 0;
    GLuint white_ = 0;  // 1x1 white texel for untextured fills
    GLint scaleUniform_ = -1;
    GLint samplerUniform_ = -1;
    int maxTextureSize_ = 0;
    GLuint bound_ = 0;
    std::vector<Vertex> batch_;
    // Lets the textures' handles know whether this renderer (and so their GL copies) still exists.
    std::shared_ptr<bool> alive_;
    float scale_ = 1;  // canvas pixels per point
    float offsetX_ = 0;
    float bottom_ = 0;  // canvas pixels from the top to the frame's bottom
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
};

}  // namespace engine
