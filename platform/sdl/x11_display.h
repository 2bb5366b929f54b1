// What the X server behind a window offers: its connection, direct rendering,
// and a window manager. Apart from the rest because Xlib's own names (Screen)
// would clash with ours.
#pragma once

struct SDL_Window;

/** The file descriptor of the window's X11 connection, or -1 when it has none. */
int x11_connection(SDL_Window* window);

/** True when the window's X server offers direct rendering (DRI3 or DRI2),
    which a graphics card's driver brings and a virtual, remote or framebuffer-
    only server lacks. False also for a window that is not on X11. */
bool x11_direct_rendering(SDL_Window* window);

struct WindowManager {
    /** A window manager runs: it keeps the window's minimum size. */
    bool present = true;
    /** It makes windows full screen when asked (_NET_WM_STATE_FULLSCREEN). */
    bool does_fullscreen = true;
};

/** The window manager of the window's screen, as far as it announces itself
    (EWMH). Off X11 the platform's own window system is taken to do both. */
WindowManager x11_window_manager(SDL_Window* window);
