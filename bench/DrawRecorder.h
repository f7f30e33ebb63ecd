#pragma once

#include <SDL.h>

#include <vector>

// Catches every SDL_RenderGeometry call the engine's renderer makes, and the texture blend modes
// it sets (the program is linked with --wrap=SDL_RenderGeometry,--wrap=SDL_SetTextureBlendMode) so
// that the same frame can be drawn again without the engine, two
// ways: the caught calls replayed as they are (what the renderer adds on top of its own SDL
// calls), and the same sprites drawn as a program without our engine would draw them, one plain
// SDL call per sprite (the yardstick). Textures are the renderer's own and must outlive the
// recorded list.
class DrawRecorder {
public:
    struct Draw {
        SDL_Texture* texture;  // not owned
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        SDL_BlendMode blend;  // the texture's blend mode when drawn
        bool setsBlend;       // the renderer set that mode just before this draw
    };

    // One picture as a plain SDL program states it: a texture region copied onto a rectangle
    // turned about its centre, with colour and alpha modulation; or a filled rectangle. A draw
    // that is neither (a skewed quad, a fan, a polygon) stays a geometry call: SDL has no plainer
    // one for it.
    struct Sprite {
        SDL_Texture* texture = nullptr;  // not owned; null for a filled rectangle
        SDL_Rect source{};               // texture pixels
        SDL_FRect target{};              // output pixels, before turning
        double angle = 0;                // degrees clockwise about the target's centre
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        SDL_Color color{};
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        const Draw* geometry = nullptr;  // into draws(); drawn as it was caught when set
    };

    // Records the draws made until `stop`, replacing what was recorded before.
    static void start();
    static void stop();
    static const std::vector<Draw>& draws();
    // The SDL renderer the draws went to (null before the first one).
    static SDL_Renderer* renderer();

    // Draws the recorded list as a frame: clear, every draw, flush; as SdlRenderer::renderFrame
    // does around its tree walk.
    static void replay();

    // The recorded draws read back as sprites, in drawing order (made at `stop`).
    static const std::vector<Sprite>& sprites();
    // Draws the same frame the plain way: clear, then per sprite its blend mode, colour and alpha
    // modulation and SDL_RenderCopyExF (SDL_RenderFillRectF for a filled one), the rest as
    // geometry, flush.
    static void replayPlain();

private:
    static bool clearTarget();
};
