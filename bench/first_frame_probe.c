/* Loaded with LD_PRELOAD into the desktop host: ends the process at once (status 0) when the
 * first frame that drew something is presented, so that timing the whole process from outside
 * (farm-bench) gives the time from process start to the first drawn frame. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;
typedef struct SDL_Texture SDL_Texture;
typedef struct SDL_Vertex SDL_Vertex;

static int drawn = 0;

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices, int count,
                       const int* indices, int indexCount) {
    int (*draw)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int) =
        (int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int))dlsym(RTLD_NEXT,
                                                                                          "SDL_RenderGeometry");
    drawn = 1;
    return draw ? draw(renderer, texture, vertices, count, indices, indexCount) : -1;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    void (*present)(SDL_Renderer*) = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    if (present) {
        present(renderer);
    }
    if (drawn) {
        _exit(0);
    }
}
