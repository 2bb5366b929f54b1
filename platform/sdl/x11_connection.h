// The X server connection behind a window, apart from the rest because Xlib's
// own names (Screen) would clash with ours.
#pragma once

struct SDL_Window;

/** The file descriptor of the window's X11 connection, or -1 when it has none. */
int x11_connection(SDL_Window* window);
