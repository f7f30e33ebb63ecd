/*
 * Records the geometry calls that reach SDL during a frame and draws that frame again in two ways.
 * Between start and stop the wrapped SDL functions copy each call into a draw list and still pass
 * it on to SDL. stop then reads every draw back as plain sprites, or keeps it as geometry where
 * that fails. replay walks the draw list and replayPlain the sprite list, both onto the renderer
 * seen last. All state is shared by the whole program, and geometry sprites point into the draw
 * list, so neither list may be used across a new start until stop has rebuilt the sprites.
 */
#include "DrawRecorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <numbers>

extern "C" {
// With the linker's --wrap option, calls to the SDL name arrive at the __wrap_ function, and the
// __real_ name reaches SDL itself. C linkage keeps these names as the linker expects them. The
// replays call the __real_ names, so they can't record themselves.
int __real_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices);
int __wrap_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices);
int __real_SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blendMode);
int __wrap_SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blendMode);
}

namespace {

bool recording = false;
SDL_Texture* blendSetOn = nullptr;  // not owned; the texture whose blend mode was set last while recording
SDL_Renderer* target = nullptr;     // not owned

std::vector<DrawRecorder::Draw>& list() {
    static std::vector<DrawRecorder::Draw> draws;
    return draws;
}

std::vector<DrawRecorder::Sprite>& spriteList() {
    static std::vector<DrawRecorder::Sprite> sprites;
    return sprites;
}

// The tolerance, in texels or output pixels, absorbs float rounding such as 63.9999 against 64.
bool near(float a, float b) {
    return std::fabs(a - b) < 0.01f;
}

// The four corners of one picture (v[0..3]: its bottom left, bottom right, top left, top right,
// as the renderer orders them) read back as a region copied onto a turned rectangle.
bool readTextured(SDL_Texture* texture, const SDL_Vertex* v, DrawRecorder::Sprite* sprite) {
    int wide = 0;
    int high = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &wide, &high) != 0) {
        return false;
    }
    std::array<SDL_FPoint, 4> texel;
    for (int i = 0; i < 4; ++i) {
        // A plain copy has one colour and alpha for the whole picture, so corners of different
        // colours can't be stated as a sprite.
        if (v[i].color.r != v[0].color.r || v[i].color.g != v[0].color.g || v[i].color.b != v[0].color.b ||
            v[i].color.a != v[0].color.a) {
            return false;
        }
        // Texture coordinates run from 0 to 1 and the source region is in pixels: 0.25 in a
        // texture 256 wide is texel 64.
        texel[i] = SDL_FPoint{v[i].tex_coord.x * wide, v[i].tex_coord.y * high};
    }
    float left = texel[0].x, right = texel[0].x, top = texel[0].y, bottom = texel[0].y;
    for (const SDL_FPoint& t : texel) {
        left = std::min(left, t.x);
        right = std::max(right, t.x);
        top = std::min(top, t.y);
        bottom = std::max(bottom, t.y);
    }
    // Which corner shows the region's top left, top right and bottom left texel.
    auto corner = [&](float x, float y) {
        for (int i = 0; i < 4; ++i) {
            if (near(texel[i].x, x) && near(texel[i].y, y)) {
                return i;
            }
        }
        return -1;
    };
    // For a picture stored upright these are 2, 3 and 0, following the corner order above. A
    // picture stored turned or mirrored gives other corners, and the angle and flip worked out
    // below make up for it.
    const int topLeft = corner(left, top);
    const int topRight = corner(right, top);
    const int bottomLeft = corner(left, bottom);
    if (topLeft < 0 || topRight < 0 || bottomLeft < 0) {
        return false;
    }
    const SDL_FPoint a = v[topLeft].position;
    SDL_FPoint across{v[topRight].position.x - a.x, v[topRight].position.y - a.y};
    const SDL_FPoint down{v[bottomLeft].position.x - a.x, v[bottomLeft].position.y - a.y};
    // The side lengths become the size of the copy. They also scale the test below: a dot product
    // above 1% of their product means the corner is more than about 0.6 degrees off square.
    const float wideOut = std::hypot(across.x, across.y);
    const float highOut = std::hypot(down.x, down.y);
    // Only a rectangle turned as a whole is one copy: its two sides meet at a right angle.
    if (wideOut <= 0 || highOut <= 0 ||
        std::fabs(across.x * down.x + across.y * down.y) > 0.01f * wideOut * highOut) {
        return false;
    }
    sprite->flip = SDL_FLIP_NONE;
    // With y pointing down, an unmirrored picture has a positive cross product: across (1, 0) and
    // down (0, 1) give 1. An upside-down one, with down (0, -1), gives -1; across then becomes
    // (-1, 0), so it is stated as a horizontal flip turned by 180 degrees, which looks the same.
    if (across.x * down.y - across.y * down.x < 0) {
        // Mirrored: the output's left edge shows the region's right one.
        sprite->flip = SDL_FLIP_HORIZONTAL;
        across = SDL_FPoint{-across.x, -across.y};
    }
    // The centre is the corner plus half of both sides. It takes the top right corner's position
    // again because across may have been negated. With a at (10, 20), a top right of (110, 20) and
    // down (0, 50) it is (60, 45), and the target is 100 × 50 at (10, 20).
    const float centreX = a.x + (v[topRight].position.x - a.x + down.x) / 2;
    const float centreY = a.y + (v[topRight].position.y - a.y + down.y) / 2;
    sprite->texture = texture;
    sprite->source =
        SDL_Rect{static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top)),
                 static_cast<int>(std::lround(right - left)), static_cast<int>(std::lround(bottom - top))};
    sprite->target = SDL_FRect{centreX - wideOut / 2, centreY - highOut / 2, wideOut, highOut};
    // As y points down, a positive angle is clockwise, which is SDL's own sense: across (0, 1)
    // gives 90.
    sprite->angle = std::atan2(across.y, across.x) * 180.0 / std::numbers::pi;
    // A rounding residue would make an upright picture count as a turned one, which SDL draws by a
    // slower path.
    if (std::fabs(sprite->angle) < 1e-4) {
        sprite->angle = 0;
    }
    sprite->color = v[0].color;
    return true;
}

// An upright filled rectangle: four corners on two columns and two rows, one colour.
bool readFilled(const SDL_Vertex* v, DrawRecorder::Sprite* sprite) {
    float left = v[0].position.x, right = left, top = v[0].position.y, bottom = top;
    for (int i = 0; i < 4; ++i) {
        if (v[i].color.r != v[0].color.r || v[i].color.g != v[0].color.g || v[i].color.b != v[0].color.b ||
            v[i].color.a != v[0].color.a) {
            return false;
        }
        left = std::min(left, v[i].position.x);
        right = std::max(right, v[i].position.x);
        top = std::min(top, v[i].position.y);
        bottom = std::max(bottom, v[i].position.y);
    }
    // The bounds are known only after the first pass. A slanted quad (0, 0), (10, 0), (12, 5), (2,
    // 5) has columns 0 and 12, so its corner at x = 10 lies on neither and it is refused.
    for (int i = 0; i < 4; ++i) {
        if (!(near(v[i].position.x, left) || near(v[i].position.x, right)) ||
            !(near(v[i].position.y, top) || near(v[i].position.y, bottom))) {
            return false;
        }
    }
    sprite->texture = nullptr;
    sprite->target = SDL_FRect{left, top, right - left, bottom - top};
    sprite->color = v[0].color;
    return true;
}

// One caught draw as the sprites it holds: pictures as two triangles of an upright quad
// (indices q, q+1, q+2, q+2, q+1, q+3) or four around a centre (q+4, q, q+1, q+4, q+1, q+3,
// q+4, q+3, q+2, q+4, q+2, q), filled quads as a fan of four corners. False when any part is
// something else; the draw then stays geometry as a whole.
bool readDraw(const DrawRecorder::Draw& draw, std::vector<DrawRecorder::Sprite>* out) {
    const std::vector<int>& ix = draw.indices;
    const std::vector<SDL_Vertex>& vx = draw.vertices;
    // Marks where this draw's sprites begin, so that a failure part way through can take them
    // back.
    const size_t before = out->size();
    // Compares the indices from `at` with a pattern of offsets from `base`: base 4 with 0, 1, 2,
    // 2, 1, 3 needs 4, 5, 6, 6, 5, 7. Every pattern used below names all four corners, so a match
    // also proves that the readers may look at v[0] to v[3].
    auto matches = [&](size_t at, std::initializer_list<int> pattern, int base) {
        if (base < 0 || at + pattern.size() > ix.size()) {
            return false;
        }
        size_t k = at;
        for (int offset : pattern) {
            const int index = base + offset;
            if (index < 0 || static_cast<size_t>(index) >= vx.size() || ix[k++] != index) {
                return false;
            }
        }
        return true;
    };
    size_t at = 0;
    while (at < ix.size()) {
        DrawRecorder::Sprite sprite;
        const int first = ix[at];
        bool read = false;
        if (draw.texture && matches(at, {0, 1, 2, 2, 1, 3}, first)) {
            read = readTextured(draw.texture, &vx[static_cast<size_t>(first)], &sprite);
            at += 6;
        } else if (draw.texture && matches(at, {0, -4, -3, 0, -3, -1, 0, -1, -2, 0, -2, -4}, first)) {
            // The centre vertex follows its four corners, so a first index of 12 means a quad that
            // starts at vertex 8.
            read = readTextured(draw.texture, &vx[static_cast<size_t>(first - 4)], &sprite);
            at += 12;
        } else if (!draw.texture && matches(at, {0, 1, 2, 0, 2, 3}, first)) {
            read = readFilled(&vx[static_cast<size_t>(first)], &sprite);
            at += 6;
        }
        if (!read) {
            // Without this the quads already read would be drawn as sprites and then again with
            // the whole draw as geometry.
            out->resize(before);
            return false;
        }
        out->push_back(sprite);
    }
    // A draw without indices adds no sprite, so it has to be reported as unread or it would vanish
    // from the plain frame.
    return !ix.empty();
}

}  // namespace

int __wrap_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices) {
    if (recording) {
        target = renderer;
        SDL_BlendMode blend = SDL_BLENDMODE_NONE;
        if (texture) {
            SDL_GetTextureBlendMode(texture, &blend);
        }
        // The vertices are copied because the caller's array need only last for this call.
        // setsBlend is true only when the latest recorded blend change was on this very texture.
        DrawRecorder::Draw draw{
            texture, {vertices, vertices + numVertices}, {}, blend, texture && texture == blendSetOn};
        // One blend change counts for one draw: after a change on a texture, the first draw with
        // it has setsBlend set and the second doesn't.
        blendSetOn = nullptr;
        // SDL allows null indices; the empty list stands for that and the replays turn it back
        // into null.
        if (indices) {
            draw.indices.assign(indices, indices + numIndices);
        }
        list().push_back(std::move(draw));
    }
    return __real_SDL_RenderGeometry(renderer, texture, vertices, numVertices, indices, numIndices);
}

int __wrap_SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode blendMode) {
    if (recording) {
        blendSetOn = texture;
    }
    return __real_SDL_SetTextureBlendMode(texture, blendMode);
}

void DrawRecorder::start() {
    list().clear();
    recording = true;
}

void DrawRecorder::stop() {
    recording = false;
    std::vector<Sprite>& sprites = spriteList();
    sprites.clear();
    for (const Draw& draw : list()) {
        const size_t first = sprites.size();
        if (readDraw(draw, &sprites)) {
            for (size_t i = first; i < sprites.size(); ++i) {
                // Draws without a texture were recorded with SDL_BLENDMODE_NONE for want of a mode
                // to ask for, so filled rectangles get their mode here.
                sprites[i].blend = draw.texture ? draw.blend : SDL_BLENDMODE_BLEND;
            }
        } else {
            Sprite geometry;
            // The pointer holds because the draw list doesn't change until the next start.
            geometry.geometry = &draw;
            sprites.push_back(geometry);
        }
    }
}

const std::vector<DrawRecorder::Sprite>& DrawRecorder::sprites() {
    return spriteList();
}

const std::vector<DrawRecorder::Draw>& DrawRecorder::draws() {
    return list();
}

SDL_Renderer* DrawRecorder::renderer() {
    return target;
}

// The frame as the renderer starts one: whole, unclipped, black. False without a target.
bool DrawRecorder::clearTarget() {
    if (!target) {
        return false;
    }
    SDL_RenderSetViewport(target, nullptr);
    SDL_RenderSetClipRect(target, nullptr);
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
    return true;
}

void DrawRecorder::replay() {
    if (!clearTarget()) {
        return;
    }
    for (const Draw& draw : list()) {
        // Repeats only the blend changes seen while recording, so that the replay costs the same
        // SDL calls as the caught frame.
        if (draw.setsBlend) {
            __real_SDL_SetTextureBlendMode(draw.texture, draw.blend);
        }
        __real_SDL_RenderGeometry(
            target, draw.texture, draw.vertices.data(), static_cast<int>(draw.vertices.size()),
            draw.indices.empty() ? nullptr : draw.indices.data(), static_cast<int>(draw.indices.size()));
    }
    // SDL may queue draw calls, so without the flush their work could fall outside the time
    // measured around this function.
    SDL_RenderFlush(target);
}

void DrawRecorder::replayPlain() {
    if (!clearTarget()) {
        return;
    }
    for (const Sprite& sprite : spriteList()) {
        if (sprite.geometry) {
            const Draw& draw = *sprite.geometry;
            if (draw.texture) {
                __real_SDL_SetTextureBlendMode(draw.texture, draw.blend);
            }
            __real_SDL_RenderGeometry(
                target, draw.texture, draw.vertices.data(), static_cast<int>(draw.vertices.size()),
                draw.indices.empty() ? nullptr : draw.indices.data(), static_cast<int>(draw.indices.size()));
        } else if (sprite.texture) {
            // Mode, colour and alpha belong to the texture and not to the copy, so they are set
            // anew for each sprite; another sprite may have used the same texture with other
            // values.
            __real_SDL_SetTextureBlendMode(sprite.texture, sprite.blend);
            SDL_SetTextureColorMod(sprite.texture, sprite.color.r, sprite.color.g, sprite.color.b);
            SDL_SetTextureAlphaMod(sprite.texture, sprite.color.a);
            // The null centre makes SDL turn the picture about the middle of the target, as
            // readTextured worked it out.
            SDL_RenderCopyExF(target, sprite.texture, &sprite.source, &sprite.target, sprite.angle, nullptr,
                              sprite.flip);
        } else {
            SDL_SetRenderDrawColor(target, sprite.color.r, sprite.color.g, sprite.color.b, sprite.color.a);
            SDL_RenderFillRectF(target, &sprite.target);
        }
    }
    SDL_RenderFlush(target);
}
