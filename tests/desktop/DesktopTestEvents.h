#pragma once

#include <SDL.h>

#include <cstring>

// SDL events as the window system would send them, for tests that drive the real window.

/// The left mouse button going down or up, or the mouse moving with it held, at window point
/// (x, y).
inline void pushMouse(Uint32 type, int x, int y) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
        event.motion.state = SDL_BUTTON_LMASK;
    } else {
        event.button.x = x;
        event.button.y = y;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&event);
}
