// Where the 640x400 picture goes in the window or on the screen, and how big
// the window starts and may become: pure functions of sizes and modes.
#pragma once

#include "platform/api.h"

struct ViewRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    /** Linear scaling: asked for, or the picture is shown smaller than 640x400,
        where nearest scaling would drop rows and columns of the letters. */
    bool linear = false;
    bool operator==(const ViewRect&) const = default;
};

/** The destination of the picture in an output of out_w x out_h pixels. Stretch
    fills the output; the window and keep-aspect keep 8:5 with black bars. Without
    smooth scaling a whole multiple of 640x400 is taken when it keeps at least 90%
    of the size, so every picture pixel gets the same number of screen pixels. */
ViewRect view_rect(int out_w, int out_h, Fullscreen mode, bool smooth);

struct WindowSize {
    int w = 0;
    int h = 0;
    bool operator==(const WindowSize&) const = default;
};

/** The window at start on a desktop with usable_w x usable_h free: the largest
    whole multiple of 640x400 within 90% of it, 640x400 when only that fits, and
    on a smaller desktop the largest 8:5 size that fits. */
WindowSize initial_window_size(int usable_w, int usable_h);

/** The smallest window the user may make: the picture's own 640x400 where the
    display has room for it, so letters are never scaled down; else 160x100. */
WindowSize minimum_window_size(int display_w, int display_h);
