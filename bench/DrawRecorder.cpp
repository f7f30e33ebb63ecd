#include "DrawRecorder.h"

extern "C" {
int __real_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices);
int __wrap_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices);
}

namespace {

bool recording = false;
SDL_Renderer* target = nullptr;  // not owned

std::vector<DrawRecorder::Draw>& list() {
    static std::vector<DrawRecorder::Draw> draws;
    return draws;
}

}  // namespace

int __wrap_SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                              int numVertices, const int* indices, int numIndices) {
    if (recording) {
        target = renderer;
        DrawRecorder::Draw draw{texture, {vertices, vertices + numVertices}, {}};
        if (indices) {
            draw.indices.assign(indices, indices + numIndices);
        }
        list().push_back(std::move(draw));
    }
    return __real_SDL_RenderGeometry(renderer, texture, vertices, numVertices, indices, numIndices);
}

void DrawRecorder::start() {
    list().clear();
    recording = true;
}

void DrawRecorder::stop() {
    recording = false;
}

const std::vector<DrawRecorder::Draw>& DrawRecorder::draws() {
    return list();
}

SDL_Renderer* DrawRecorder::renderer() {
    return target;
}

void DrawRecorder::replay() {
    if (!target) {
        return;
    }
    SDL_RenderSetViewport(target, nullptr);
    SDL_RenderSetClipRect(target, nullptr);
    SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
    SDL_RenderClear(target);
    for (const Draw& draw : list()) {
        __real_SDL_RenderGeometry(
            target, draw.texture, draw.vertices.data(), static_cast<int>(draw.vertices.size()),
            draw.indices.empty() ? nullptr : draw.indices.data(), static_cast<int>(draw.indices.size()));
    }
    SDL_RenderFlush(target);
}
