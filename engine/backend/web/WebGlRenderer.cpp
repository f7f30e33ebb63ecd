/*
 * Turns the scene's quads, polygons and fans into triangles in canvas pixels and sends them in
 * batches through one shader program. create() makes the context and compile() sets up the GL
 * state that all later drawing relies on. renderFrame() fits the design size into the canvas, then
 * has the director walk the scene, which comes back through the draw calls. Those fill batch_, and
 * its vertices belong to the texture named by bound_, so flush() has to run before another texture
 * is bound.
 */
#include "engine/backend/web/WebGlRenderer.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

#include "engine/assets/EdgeBleed.h"
#include "engine/assets/Texture.h"
#include "engine/core/Director.h"
#include "engine/core/QuadCorners.h"

namespace engine {

namespace {

// Pixels arrive straight (not premultiplied); the fragment colour is premultiplied here so that
// blending with (ONE, ONE_MINUS_SRC_ALPHA) gives what straight-alpha blending gives on the
// desktop, and so the canvas composites onto the page without a halo.
const char* kVertexShader = R"(
attribute vec2 position;
attribute vec2 texel;
attribute vec4 tint;
uniform vec2 scale;
varying vec2 uv;
varying vec4 colour;
void main() {
    uv = texel;
    colour = tint;
    gl_Position = vec4(position.x * scale.x - 1.0, 1.0 - position.y * scale.y, 0.0, 1.0);
}
)";

// Half-opaque red, (1, 0, 0, 0.5), leaves here as (0.5, 0, 0, 0.5).
const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D picture;
varying vec2 uv;
varying vec4 colour;
void main() {
    vec4 c = texture2D(picture, uv) * colour;
    gl_FragColor = vec4(c.rgb * c.a, c.a);
}
)";

// The GL copy a Texture keeps for us. A handle can outlive its renderer (textures stay cached);
// the context is gone with the renderer then, and with it the copy.
struct TextureHandle {
    // Stays 0 for a picture without pixels; the handle is stored all the same.
    GLuint texture = 0;
    // Shared with the renderer, so the flag can still be read after the renderer is destroyed.
    std::shared_ptr<bool> rendererAlive;
};

// Handed to the texture together with its handle. The GL name is deleted only while the flag is
// true; the handle's own memory is freed in either case.
void releaseTextureHandle(void* pointer) {
    auto* handle = static_cast<TextureHandle*>(pointer);
    if (handle->texture && handle->rendererAlive && *handle->rendererAlive) {
        glDeleteTextures(1, &handle->texture);
    }
    delete handle;
}

// Returns 0 on failure, which is never a valid shader name, and leaves the compiler's message in
// *error, cut to what the 512 byte log holds.
GLuint shader(GLenum kind, const char* source, std::string* error) {
    const GLuint id = glCreateShader(kind);
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    GLint ok = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512] = {};
        glGetShaderInfoLog(id, sizeof log, nullptr, log);
        *error = std::string("a shader does not compile: ") + log;
        glDeleteShader(id);
        return 0;
    }
    return id;
}

// Clamping comes first, so 1.5 gives 255 instead of overflowing the byte; 0.5 scales to 127.5 and
// rounds to 128.
uint8_t channel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

}  // namespace

WebGlRenderer::WebGlRenderer(int context) : context_(context), alive_(std::make_shared<bool>(true)) {}

std::unique_ptr<WebGlRenderer> WebGlRenderer::create(const std::string& canvasSelector, std::string* error) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = false;
    attributes.premultipliedAlpha = true;
    // The browser tests and the README's picture read the canvas back after it was shown.
    attributes.preserveDrawingBuffer = true;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvasSelector.c_str(), &attributes);
    // Only a handle above zero is a context; failures come back as zero or negative codes.
    if (context <= 0) {
        *error = "this browser gives the page no WebGL";
        return nullptr;
    }
    // GL calls act on the current context, so this has to come before compile().
    emscripten_webgl_make_context_current(context);
    std::unique_ptr<WebGlRenderer> renderer(new WebGlRenderer(static_cast<int>(context)));
    // On failure the unique_ptr destroys the renderer, and its destructor takes the context down
    // too.
    if (!renderer->compile(error)) {
        return nullptr;
    }
    return renderer;
}

// The flag goes down first, so handles released later skip their GL delete. The program, the
// buffer and the white texture need no deletes of their own: they go with the context.
WebGlRenderer::~WebGlRenderer() {
    *alive_ = false;
    emscripten_webgl_destroy_context(context_);
}

bool WebGlRenderer::compile(std::string* error) {
    const GLuint vertex = shader(GL_VERTEX_SHADER, kVertexShader, error);
    // A failed vertex shader leaves this 0 as well, so one test covers both and *error keeps the
    // first message.
    const GLuint fragment = vertex ? shader(GL_FRAGMENT_SHADER, kFragmentShader, error) : 0;
    if (!fragment) {
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    // Attribute locations take effect at link time, so they are bound before it. The numbers 0 to
    // 2 are the ones the vertex pointers below use.
    glBindAttribLocation(program_, 0, "position");
    glBindAttribLocation(program_, 1, "texel");
    glBindAttribLocation(program_, 2, "tint");
    glLinkProgram(program_);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
        *error = "the shaders do not link";
        return false;
    }
    glUseProgram(program_);
    scaleUniform_ = glGetUniformLocation(program_, "scale");
    samplerUniform_ = glGetUniformLocation(program_, "picture");
    glUniform1i(samplerUniform_, 0);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    // The offsets mirror Vertex: two floats at 0, two at 8, four bytes at 16. A change to that
    // struct must be made here too. Each pointer remembers the buffer bound at the time of the
    // call, hence buffer_ is bound above. GL_TRUE scales the colour bytes, so 255 reaches the
    // shader as 1.0.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(16));
    // White multiplied by the tint is the tint itself, which lets plain fills share the shader and
    // the batch format with pictures.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Must match the real binding, since use() skips the bind when the names are equal.
    bound_ = white_;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    return true;
}

void WebGlRenderer::renderFrame(int pixelsWide, int pixelsHigh) {
    emscripten_webgl_make_context_current(context_);
    Director* director = Director::instance();
    const Size design = director->winSize();
    // At least one pixel, so the divisions by w and h below are defined.
    pixelsWide_ = std::max(1, pixelsWide);
    pixelsHigh_ = std::max(1, pixelsHigh);
    const float w = static_cast<float>(pixelsWide_);
    const float h = static_cast<float>(pixelsHigh_);
    // The smaller ratio makes the whole design fit. A 480x320 design in a 1200x1000 canvas gives
    // min(2.5, 3.125) = 2.5, a frame of 1200x800, bars of 100 above and below, and bottom_ = 900.
    scale_ = design.width > 0 && design.height > 0 ? std::min(w / design.width, h / design.height) : 1;
    const float wide = design.width * scale_;
    const float high = design.height * scale_;
    offsetX_ = (w - wide) / 2;
    const float top = (h - high) / 2;
    bottom_ = top + high;

    glViewport(0, 0, pixelsWide_, pixelsHigh_);
    // glClear obeys the scissor, so the one left from the previous frame has to be off for the
    // bars to be cleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Sprites that reach past the frame's edge stay out of the bars (GL counts rows from the bottom).
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<int>(std::lround(offsetX_)), static_cast<int>(std::lround(h - bottom_)),
              static_cast<int>(std::lround(wide)), static_cast<int>(std::lround(high)));
    glUseProgram(program_);
    // With these factors the shader maps x = 0 to -1 and x = w to 1, and turns y over.
    glUniform2f(scaleUniform_, 2.0f / w, 2.0f / h);
    director->drawScene(*this);
    // Nothing follows the last batch to push it out, so it is sent here.
    flush();
}

// World y grows upwards and canvas y downwards, hence the subtraction. With scale 2.5 and bottom_
// 900, the point (480, 320) lands at (1200, 100).
void WebGlRenderer::toPixels(Vec2 world, float* x, float* y) const {
    *x = offsetX_ + world.x * scale_;
    *y = bottom_ - world.y * scale_;
}

GLuint WebGlRenderer::upload(const Texture& texture) {
    auto* handle = static_cast<TextureHandle*>(texture.rendererHandle());
    // A matching generation means the pixels have not changed since the handle was made. This also
    // returns a stored 0, so a picture without pixels is not asked for them again.
    if (handle && texture.rendererHandleGeneration() == texture.generation()) {
        return handle->texture;
    }
    const Image& image = texture.decodedImage();
    auto* fresh = new TextureHandle{0, alive_};
    if (image.hasPixels()) {
        // The bind below would otherwise make the waiting triangles draw with the new picture.
        flush();
        const std::vector<uint8_t> pixels = bleedEdges(image);
        glGenTextures(1, &fresh->texture);
        glBindTexture(GL_TEXTURE_2D, fresh->texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        // WebGL 1 repeats and mipmaps only pictures of power-of-two sides: none is asked for.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The bind above went around use(), so the record is brought up to date by hand.
        bound_ = fresh->texture;
        // The GL copy is the one drawn from now on; a picture from a file can be decoded again.
        texture.releasePixels();
    }
    // The handle slot is the renderer's cache; it does not change what the texture shows.
    const_cast<Texture&>(texture).setRendererHandle(fresh, releaseTextureHandle);
    return fresh->texture;
}

// Does the decoding and copying ahead of the first draw, which then finds the handle in place.
void WebGlRenderer::prepare(const Texture& texture) {
    upload(texture);
}

void WebGlRenderer::use(GLuint texture) {
    if (texture != bound_) {
        // The waiting triangles were made for the old texture and must be drawn while it is still
        // bound.
        flush();
        glBindTexture(GL_TEXTURE_2D, texture);
        bound_ = texture;
    }
}

void WebGlRenderer::flush() {
    if (batch_.empty()) {
        return;
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Replaces the buffer's whole store, so a batch may be larger than the one before.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch_.size()));
    batch_.clear();
}

void WebGlRenderer::pushTriangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    batch_.push_back(a);
    batch_.push_back(b);
    batch_.push_back(c);
}

void WebGlRenderer::drawQuad(const TexturedQuad& quad, const AffineTransform& world) {
    if (quad.opacity == 0 || !quad.texture) {
        return;
    }
    const float textureWide = static_cast<float>(quad.texture->pixelsWide());
    const float textureHigh = static_cast<float>(quad.texture->pixelsHigh());
    const GLuint texture = upload(*quad.texture);
    // A zero size would be a divisor below.
    if (!texture || textureWide <= 0 || textureHigh <= 0) {
        return;
    }
    use(texture);
    const QuadCorners shape = QuadCorners::of(quad);
    const std::array<Vec2, 4>& local = shape.local;
    const std::array<Vec2, 4>& uv = shape.texturePixels;
    std::array<Vertex, 4> corners;
    for (size_t i = 0; i < 4; ++i) {
        Vertex& v = corners[i];
        // Corners are transformed here and not in the shader, so quads with different transforms
        // can share one draw call.
        toPixels(world.apply(local[i]), &v.x, &v.y);
        v.u = uv[i].x / textureWide;
        v.v = uv[i].y / textureHigh;
        v.r = quad.color.r;
        v.g = quad.color.g;
        v.b = quad.color.b;
        v.a = quad.opacity;
    }
    // The two triangles share the edge between corners 1 and 2, so corners 0 and 3 must lie
    // opposite each other. Winding does not matter, as culling is off.
    pushTriangle(corners[0], corners[1], corners[2]);
    pushTriangle(corners[2], corners[1], corners[3]);
}

// Cuts the polygon into a fan around vertex 0, which covers exactly its shape when it is convex.
// Fewer than three points draw nothing.
void WebGlRenderer::fillPolygon(const Vec2* vertices, size_t count, const AffineTransform& world,
                                const Color4F& color) {
    if (count < 3 || color.a <= 0) {
        return;
    }
    use(white_);
    auto vertexAt = [&](size_t i) {
        Vertex v{};
        toPixels(world.apply(vertices[i]), &v.x, &v.y);
        v.r = channel(color.r);
        v.g = channel(color.g);
        v.b = channel(color.b);
        v.a = channel(color.a);
        return v;
    };
    const Vertex first = vertexAt(0);
    // Five vertices give the triangles 0-1-2, 0-2-3 and 0-3-4.
    for (size_t i = 1; i + 1 < count; ++i) {
        pushTriangle(first, vertexAt(i), vertexAt(i + 1));
    }
}

// The same fan with a picture on it. Both arrays must hold count entries, and texturePixels is in
// picture pixels: x = 32 in a picture 128 wide becomes u = 0.25.
void WebGlRenderer::drawTexturedFan(const Texture* texture, const Vec2* vertices, const Vec2* texturePixels,
                                    size_t count, const AffineTransform& world, Color3B color,
                                    uint8_t opacity) {
    if (!texture || count < 3 || opacity == 0 || texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0) {
        return;
    }
    const GLuint copy = upload(*texture);
    if (!copy) {
        return;
    }
    use(copy);
    const float wide = static_cast<float>(texture->pixelsWide());
    const float high = static_cast<float>(texture->pixelsHigh());
    auto vertexAt = [&](size_t i) {
        Vertex v{};
        toPixels(world.apply(vertices[i]), &v.x, &v.y);
        v.u = texturePixels[i].x / wide;
        v.v = texturePixels[i].y / high;
        v.r = color.r;
        v.g = color.g;
        v.b = color.b;
        v.a = opacity;
        return v;
    };
    const Vertex first = vertexAt(0);
    for (size_t i = 1; i + 1 < count; ++i) {
        pushTriangle(first, vertexAt(i), vertexAt(i + 1));
    }
}

}  // namespace engine
