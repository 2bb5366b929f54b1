// Where the 640x400 picture goes in the window or on the screen: a pure
// function of the output size, the full-screen mode and the scaling.
#pragma once

#include "platform/api.h"

struct ViewRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const ViewRect&) const = default;
};

/** The destination of the picture in an output of out_w x out_h pixels. Stretch
    fills the output; the window and keep-aspect keep 8:5 with black bars. Without
    smooth scaling a whole multiple of 640x400 is taken when it keeps at least 90%
    of the size, so every picture pixel gets the same number of screen pixels. */
ViewRect view_rect(int out_w, int out_h, Fullscreen mode, bool smooth);
