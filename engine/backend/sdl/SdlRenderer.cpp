#include "engine/backend/sdl/SdlRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

#include "engine/assets/EdgeBleed.h"
#include "engine/assets/Texture.h"
#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/PictureCodec.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/QuadCorners.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {

uint64_t nextRendererId = 1;

// What a Texture keeps for us: the SDL copy and who made it. A handle can outlive its renderer
// (textures stay cached when a window closes); SDL frees a renderer's textures with it, so the
// handle must then not free its copy again.
struct TextureHandle {
    SDL_Texture* texture = nullptr;
    uint64_t rendererId = 0;
    std::shared_ptr<bool> rendererAlive;
    // Every texel has full alpha: an untinted, unscaled copy at full opacity then lands exactly
    // as blending would put it, and SDL's software renderer copies it row by row instead of
    // blending each pixel (a full-screen background is a third of a busy frame otherwise).
    bool opaque = false;
    SDL_BlendMode blendMode = SDL_BLENDMODE_BLEND;  // the one last set on `texture`
};

bool everyTexelOpaque(const Image& image) {
    const size_t count = static_cast<size_t>(image.width) * image.height;
    for (size_t i = 0; i < count; ++i) {
        if (image.pixels[i * 4 + 3] != 255) {
            return false;
        }
    }
    return count > 0;
}

// The blend mode a draw needs, set on the texture only when it changes.
void useBlendMode(TextureHandle& handle, SDL_BlendMode mode) {
    if (handle.blendMode != mode && SDL_SetTextureBlendMode(handle.texture, mode) == 0) {
        handle.blendMode = mode;
    }
}

bool whole(float value) {
    return std::fabs(value - std::round(value)) < 1e-3f;
}

void releaseTextureHandle(void* pointer) {
    auto* handle = static_cast<TextureHandle*>(pointer);
    if (handle->texture && handle->rendererAlive && *handle->rendererAlive) {
        SDL_DestroyTexture(handle->texture);
    }
    delete handle;
}

SDL_Color vertexColor(Color3B color, uint8_t opacity) {
    return SDL_Color{color.r, color.g, color.b, opacity};
}

uint8_t channel(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
}

// True when the four vertices are exactly the corners of an upright rectangle of some width and
// height (in any order), which `box` then gets.
bool uprightBox(const SDL_Vertex* corners, SDL_FRect* box) {
    float left = corners[0].position.x, right = left, top = corners[0].position.y, bottom = top;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, corners[i].position.x);
        right = std::max(right, corners[i].position.x);
        top = std::min(top, corners[i].position.y);
        bottom = std::max(bottom, corners[i].position.y);
    }
    unsigned seen = 0;  // one bit per corner of the box that some vertex sits on
    for (int i = 0; i < 4; ++i) {
        const SDL_FPoint at = corners[i].position;
        if ((at.x != left && at.x != right) || (at.y != top && at.y != bottom)) {
            return false;
        }
        seen |= 1u << ((at.x == right ? 2 : 0) + (at.y == bottom ? 1 : 0));
    }
    if (seen != 0xF || !(right > left) || !(bottom > top)) {
        return false;
    }
    *box = SDL_FRect{left, top, right - left, bottom - top};
    return true;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Window* window, SDL_Surface* surface)
    : renderer_(renderer),
      window_(window),
      surface_(surface),
      alive_(std::make_shared<bool>(true)),
      id_(nextRendererId++) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    softwareWindow_ = window_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                      (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (softwareWindow_) {
        const Uint32 windowFormat = SDL_GetWindowPixelFormat(window_);
        if (SDL_BYTESPERPIXEL(windowFormat) == 4 && !SDL_ISPIXELFORMAT_ALPHA(windowFormat) &&
            !SDL_ISPIXELFORMAT_FOURCC(windowFormat)) {
            opaqueFormat_ = windowFormat;
        }
    }
}

std::unique_ptr<SdlRenderer> SdlRenderer::createForWindow(SDL_Window* window, WindowDrawing drawing,
                                                          std::string* error) {
    SDL_Renderer* renderer = nullptr;
    if (drawing == WindowDrawing::accelerated) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    } else {
        // Left alone, SDL backs the window's surface with a texture of its accelerated renderer,
        // which would bring GL (and its memory and start-up) back under the software renderer.
        // SDL_FRAMEBUFFER_ACCELERATION in the environment still has the last word.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_NORMAL);
    }
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        *error = std::string("cannot create a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, window, nullptr));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int pixelsWide, int pixelsHigh,
                                                          std::string* error) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        *error = "an offscreen frame needs a positive size";
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, pixelsWide, pixelsHigh, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        *error = std::string("cannot allocate the offscreen frame: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        *error = std::string("cannot create the software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, nullptr, surface));
}

SdlRenderer::~SdlRenderer() {
    // From here the textures' handles know that SDL_DestroyRenderer takes their copies along.
    *alive_ = false;
    SDL_DestroyRenderer(renderer_);
    if (surface_) {
        SDL_FreeSurface(surface_);
    }
}

int SdlRenderer::maxTextureSize() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0) {
        return 0;
    }
    if (info.max_texture_width > 0 && info.max_texture_height > 0) {
        return std::min(info.max_texture_width, info.max_texture_height);
    }
    return std::max(info.max_texture_width, info.max_texture_height);
}

std::string SdlRenderer::driverName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.name == nullptr) {
        return "unknown";
    }
    return info.name;
}

int SdlRenderer::pixelsWide() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlRenderer::pixelsHigh() const {
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlRenderer::begin(Size designSize) {
    const float w = static_cast<float>(pixelsWide());
    const float h = static_cast<float>(pixelsHigh());
    // A window of another shape than the game's frame shows the whole game, bars beside it.
    const Letterbox box = Letterbox::fit(w, h, designSize.width, designSize.height);
    scaleX_ = box.scale;
    scaleY_ = box.scale;
    offsetX_ = box.x;
    outputHigh_ = box.y + box.high;
    // A window that changed size without telling the renderer (full screen on a server without a
    // window manager) still gets drawn whole.
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Cleared at the first draw, unless that draw covers the whole output opaquely itself.
    clearPending_ = true;
    barsShown_ = box.x >= 0.5f || box.y >= 0.5f;
    if (barsShown_) {
        // Sprites that reach past the frame's edge stay out of the bars.
        const SDL_Rect clip{static_cast<int>(box.x + 0.5f), static_cast<int>(box.y + 0.5f),
                            static_cast<int>(box.wide + 0.5f), static_cast<int>(box.high + 0.5f)};
        SDL_RenderSetClipRect(renderer_, &clip);
    }
}

void SdlRenderer::clearIfPending() {
    if (clearPending_) {
        clearPending_ = false;
        // SDL_RenderClear ignores the clip rectangle: the bars are cleared too.
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
}

void SdlRenderer::end() {
    clearIfPending();
    if (window_) {
        SDL_RenderPresent(renderer_);
    } else {
        SDL_RenderFlush(renderer_);
    }
}

void SdlRenderer::renderFrame() {
    Director* director = Director::instance();
    begin(director->winSize());
    director->drawScene(*this);
    end();
}

void SdlRenderer::renderTree(const Node& root, Size designSize) {
    begin(designSize);
    root.visit(*this, AffineTransform::identity(), 255);
    end();
}

Image SdlRenderer::readFrame() {
    Image image;
    if (window_) {
        Director* director = Director::instance();
        begin(director->winSize());
        director->drawScene(*this);
    }
    clearIfPending();
    image.width = pixelsWide();
    image.height = pixelsHigh();
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                             image.width * 4) != 0) {
        std::cerr << "renderer: cannot read the frame back (" << SDL_GetError() << ")\n";
        return {};
    }
    // Nothing has drawn a frame in the window yet when a picture is wanted first thing: the read
    // frame is complete either way, and the window's next frame is drawn anew.
    return image;
}

bool SdlRenderer::savePng(const std::string& path) {
    Image frame = readFrame();
    if (!frame.hasPixels()) {
        return false;
    }
    std::string why;
    if (!PictureCodec::writePng(path, frame, pngCompression_, &why)) {
        std::cerr << "renderer: cannot write " << path << " (" << why << ")\n";
        return false;
    }
    return true;
}

SDL_FPoint SdlRenderer::toPixels(Vec2 world) const {
    return SDL_FPoint{offsetX_ + world.x * scaleX_, outputHigh_ - world.y * scaleY_};
}

SDL_Texture* SdlRenderer::makeTexture(const Image& image, bool opaque) {
    if (!image.hasPixels()) {
        return nullptr;
    }
    // A window's own format without alpha for an opaque picture: SDL's software renderer then
    // copies it without converting each pixel, and fades it by its fast blend of one alpha for
    // the whole picture, where a picture with an alpha channel takes SDL's generic per-pixel path
    // (a full-screen background fading: 7 ms instead of 1).
    const Uint32 format = opaque && opaqueFormat_ != SDL_PIXELFORMAT_UNKNOWN
                              ? opaqueFormat_
                              : static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!texture) {
        std::cerr << "renderer: cannot upload a " << image.width << "x" << image.height << " picture ("
                  << SDL_GetError() << ")\n";
        return nullptr;
    }
    if (format != SDL_PIXELFORMAT_RGBA32) {
        std::vector<uint8_t> converted(image.pixels.size());
        SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.pixels.data(),
                          image.width * 4, format, converted.data(), image.width * 4);
        SDL_UpdateTexture(texture, nullptr, converted.data(), image.width * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        return texture;
    }
    const std::vector<uint8_t> pixels = bleedEdges(image);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

SDL_Texture* SdlRenderer::upload(const Texture& texture) {
    auto* handle = static_cast<TextureHandle*>(texture.rendererHandle());
    if (handle && handle->rendererId == id_ && texture.rendererHandleGeneration() == texture.generation()) {
        return handle->texture;
    }
    const Image& image = texture.decodedImage();
    const bool opaque = everyTexelOpaque(image);
    auto* fresh = new TextureHandle{makeTexture(image, opaque), id_, alive_};
    fresh->opaque = fresh->texture && opaque;
    if (fresh->texture) {
        // The renderer's copy is the one drawn from now on; a picture from a file can be decoded
        // again should another copy be needed.
        texture.releasePixels();
    }
    // The handle slot is the renderer's cache; it does not change what the texture shows.
    const_cast<Texture&>(texture).setRendererHandle(fresh, releaseTextureHandle);
    return fresh->texture;
}

void SdlRenderer::prepare(const Texture& texture) {
    upload(texture);
}

void SdlRenderer::drawQuad(const TexturedQuad& quad, const AffineTransform& world) {
    if (quad.opacity == 0) {
        return;
    }
    SDL_Texture* texture = nullptr;
    float textureWide = 0;
    float textureHigh = 0;
    if (quad.texture) {
        texture = upload(*quad.texture);
        textureWide = static_cast<float>(quad.texture->pixelsWide());
        textureHigh = static_cast<float>(quad.texture->pixelsHigh());
    }
    if (!texture || textureWide <= 0 || textureHigh <= 0) {
        return;
    }

    const QuadCorners shape = QuadCorners::of(quad);
    const std::array<Vec2, 4>& local = shape.local;
    const std::array<Vec2, 4>& uv = shape.texturePixels;

    const SDL_Color color = vertexColor(quad.color, quad.opacity);
    std::array<SDL_Vertex, 5> vertices{};
    for (size_t i = 0; i < 4; ++i) {
        vertices[i].position = toPixels(world.apply(local[i]));
        vertices[i].color = color;
        vertices[i].tex_coord = SDL_FPoint{uv[i].x / textureWide, uv[i].y / textureHigh};
    }
    const bool upright = !quad.rotated && world.b == 0 && world.c == 0;
    auto* handle = static_cast<TextureHandle*>(quad.texture->rendererHandle());
    // Copied texel for pixel: the same size in pixels on whole pixel positions, neither mirrored
    // nor tinted.
    const bool plainCopy =
        upright && handle->opaque && quad.opacity == 255 && quad.color.r == 255 && quad.color.g == 255 &&
        quad.color.b == 255 && uv[1].x - uv[0].x > 0 && uv[0].y - uv[2].y > 0 &&
        std::fabs((vertices[1].position.x - vertices[0].position.x) - (uv[1].x - uv[0].x)) < 1e-3f &&
        std::fabs((vertices[0].position.y - vertices[2].position.y) - (uv[0].y - uv[2].y)) < 1e-3f &&
        whole(vertices[2].position.x) && whole(vertices[2].position.y);
    useBlendMode(*handle, plainCopy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    // A plain copy over the whole output (a background) replaces every pixel: the clear below it
    // would be drawn for nothing.
    if (clearPending_ && plainCopy && !barsShown_ && vertices[2].position.x <= 0.5f &&
        vertices[2].position.y <= 0.5f && vertices[1].position.x >= static_cast<float>(pixelsWide()) - 0.5f &&
        vertices[1].position.y >= static_cast<float>(pixelsHigh()) - 0.5f) {
        clearPending_ = false;
    }
    clearIfPending();
    if (upright) {
        const int indices[] = {0, 1, 2, 2, 1, 3};
        SDL_RenderGeometry(renderer_, texture, vertices.data(), 4, indices, 6);
        return;
    }
    // SDL's software renderer takes two triangles that make an upright rectangle for a plain
    // copy and loses a quarter turn of the texture on the way (an atlas frame stored turned, a
    // node turned by 90°); four triangles around the centre keep the mapping as given.
    vertices[4].position = SDL_FPoint{(vertices[0].position.x + vertices[3].position.x) / 2,
                                      (vertices[0].position.y + vertices[3].position.y) / 2};
    vertices[4].color = color;
    vertices[4].tex_coord = SDL_FPoint{(vertices[0].tex_coord.x + vertices[3].tex_coord.x) / 2,
                                       (vertices[0].tex_coord.y + vertices[3].tex_coord.y) / 2};
    const int indices[] = {4, 0, 1, 4, 1, 3, 4, 3, 2, 4, 2, 0};
    SDL_RenderGeometry(renderer_, texture, vertices.data(), 5, indices, 12);
}

void SdlRenderer::fillPolygon(const Vec2* vertices, size_t count, const AffineTransform& world,
                              const Color4F& color) {
    if (count < 3 || color.a <= 0) {
        return;
    }
    clearIfPending();
    const SDL_Color fill{channel(color.r), channel(color.g), channel(color.b), channel(color.a)};
    std::vector<SDL_Vertex>& points = scratchVertices_;
    points.resize(count);
    for (size_t i = 0; i < count; ++i) {
        points[i] = SDL_Vertex{toPixels(world.apply(vertices[i])), fill, SDL_FPoint{0, 0}};
    }
    if (count == 4 && (blendFillRect(points.data()) || fillWindowRect(points.data()))) {
        return;
    }
    const std::vector<int>& indices = fanIndices(count);
    SDL_RenderGeometry(renderer_, nullptr, points.data(), static_cast<int>(count), indices.data(),
                       static_cast<int>(indices.size()));
}

const std::vector<int>& SdlRenderer::fanIndices(size_t count) {
    std::vector<int>& indices = scratchIndices_;
    indices.clear();
    for (size_t i = 1; i + 1 < count; ++i) {
        indices.insert(indices.end(), {0, static_cast<int>(i), static_cast<int>(i + 1)});
    }
    return indices;
}

void SdlRenderer::setOwnBlendFills(bool on) {
    ownBlendFills_ = on;
}

bool SdlRenderer::blendFillRect(const SDL_Vertex* corners) {
    const SDL_Color fill = corners[0].color;
    if (!ownBlendFills_ || !surface_ || surface_->format->format != SDL_PIXELFORMAT_RGBA32 ||
        SDL_MUSTLOCK(surface_) || fill.a == 0 || fill.a == 255) {
        return false;
    }
    // Only an upright rectangle on whole pixels: SDL fills exactly those pixels too, with no
    // rounding of its own to follow.
    SDL_FRect upright{};
    if (!uprightBox(corners, &upright)) {
        return false;
    }
    for (const float edge : {upright.x, upright.y, upright.x + upright.w, upright.y + upright.h}) {
        if (edge != std::floor(edge) || std::fabs(edge) > 1e6f) {
            return false;
        }
    }
    SDL_Rect box{static_cast<int>(upright.x), static_cast<int>(upright.y), static_cast<int>(upright.w),
                 static_cast<int>(upright.h)};
    const SDL_Rect frame{0, 0, surface_->w, surface_->h};
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&box, &frame, &inside)) {
        return true;  // nothing of it shows
    }
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        const SDL_Rect shown = inside;
        if (!SDL_IntersectRect(&shown, &clip, &inside)) {
            return true;
        }
    }
    // What SDL queued so far lands first.
    SDL_RenderFlush(renderer_);
    // SDL's software renderer blends such a quad with this arithmetic (each term scaled by 1/256
    // on its own); done here a row at a time instead of through its per-pixel format conversion.
    const unsigned alpha = fill.a;
    const unsigned keep = 255u - alpha;
    const unsigned add[4] = {fill.r * alpha >> 8, fill.g * alpha >> 8, fill.b * alpha >> 8,
                             255u * alpha >> 8};
    for (int y = inside.y; y < inside.y + inside.h; ++y) {
        uint8_t* pixel = static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch +
                         static_cast<size_t>(inside.x) * 4;
        for (int x = 0; x < inside.w; ++x, pixel += 4) {
            for (int c = 0; c < 4; ++c) {
                pixel[c] = static_cast<uint8_t>(add[c] + (keep * pixel[c] >> 8));
            }
        }
    }
    return true;
}

bool SdlRenderer::fillWindowRect(const SDL_Vertex* corners) {
    // Offscreen frames keep the triangles' (or the renderer's own) arithmetic, so that shots stay
    // byte for byte; GL draws triangles as fast as rectangles.
    SDL_FRect box{};
    if (!softwareWindow_ || !uprightBox(corners, &box)) {
        return false;
    }
    const SDL_Color fill = corners[0].color;
    SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
    SDL_RenderFillRectF(renderer_, &box);
    return true;
}

void SdlRenderer::drawTexturedFan(const Texture* texture, const Vec2* vertices, const Vec2* texturePixels,
                                  size_t count, const AffineTransform& world, Color3B color,
                                  uint8_t opacity) {
    if (!texture || count < 3 || opacity == 0 || texture->pixelsWide() <= 0 || texture->pixelsHigh() <= 0) {
        return;
    }
    SDL_Texture* copy = upload(*texture);
    if (!copy) {
        return;
    }
    clearIfPending();
    useBlendMode(*static_cast<TextureHandle*>(texture->rendererHandle()), SDL_BLENDMODE_BLEND);
    const float wide = static_cast<float>(texture->pixelsWide());
    const float high = static_cast<float>(texture->pixelsHigh());
    const SDL_Color tint = vertexColor(color, opacity);
    std::vector<SDL_Vertex>& points = scratchVertices_;
    points.resize(count);
    for (size_t i = 0; i < count; ++i) {
        points[i] = SDL_Vertex{toPixels(world.apply(vertices[i])), tint,
                               SDL_FPoint{texturePixels[i].x / wide, texturePixels[i].y / high}};
    }
    const std::vector<int>& indices = fanIndices(count);
    SDL_RenderGeometry(renderer_, copy, points.data(), static_cast<int>(count), indices.data(),
                       static_cast<int>(indices.size()));
}

}  // namespace engine
