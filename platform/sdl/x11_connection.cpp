// Looks up the X11 connection of an SDL window.

#include "platform/sdl/x11_connection.h"

#include <SDL.h>
#include <SDL_syswm.h>

int x11_connection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        return ConnectionNumber(info.info.x11.display);
    }
#endif
    (void)window;
    return -1;
}
