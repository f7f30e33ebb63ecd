#pragma once

#include <SDL.h>

#include <vector>

// Catches every SDL_RenderGeometry call the engine's renderer makes (the program is linked with
// --wrap=SDL_RenderGeometry) so that the same list of draws can be replayed with bare SDL calls:
// the yardstick for what the renderer adds on top of SDL. Textures are the renderer's own and
// must outlive the recorded list.
class DrawRecorder {
public:
    struct Draw {
        SDL_Texture* texture;  // not owned
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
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
};
