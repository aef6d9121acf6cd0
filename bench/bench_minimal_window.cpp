// The smallest SDL2 + GLES2 program of the game's size, for the figures the game is held to:
// a 640 x 1136 window with a GLES2 context that clears and swaps at 60 frames a second, as the
// desktop host paces its frames. bench/light.py runs it beside the game and reads its resident
// set, its CPU while it loops and its time to exit after one frame from outside, as it reads the
// game's.
//
//     bench_minimal_window [--frames N | --seconds S]
//
// Under a display it opens a window; with SDL_VIDEODRIVER=offscreen it runs headless on the
// same GL driver. Exit status 1 when SDL or GL cannot start.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/render/GL.h"

int main(int argc, char** argv) {
    long frames = 0;
    double seconds = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::atol(argv[i + 1]);
        if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    }
    if (frames <= 0 && seconds <= 0) frames = 1;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          640, 1136, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "window or context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 begin = SDL_GetPerformanceCounter();
    bool quit = false;
    for (long frame = 0; !quit; ++frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        SDL_Event event;
        while (SDL_PollEvent(&event)) quit = quit || event.type == SDL_QUIT;
        glClearColor(0.2f, 0.4f, 0.2f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        if (frame == 0) std::fputs("info/engine: window: the first frame is shown\n", stderr);
        if (frames > 0 && frame + 1 >= frames) break;
        if (seconds > 0 && (SDL_GetPerformanceCounter() - begin) / frequency >= seconds) break;
        const double spent = (SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
