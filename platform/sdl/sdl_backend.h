// The real window: the SDL2 backend of the platform.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/backend.h"

/** Thrown by make_sdl_backend when no display can show a window. */
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/** Opens the window (640x400 logical pixels, resizable) and returns its backend.
    Throws NoDisplay when there is no display, also when SDL would only offer an
    offscreen or dummy video driver. */
std::unique_ptr<Backend> make_sdl_backend();

/** Runs entry in the window: the body of main() of the windowed programs. Says
    on standard error in one line when there is no display, with status 1. */
int run_in_window(void (*entry)());
