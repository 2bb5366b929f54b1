// The letterbox arithmetic of the window and the full screen.

#include "platform/sdl/view_rect.h"

#include <cstdint>

namespace {
constexpr int kPictureW = 640;
constexpr int kPictureH = 400;
}  // namespace

ViewRect view_rect(int out_w, int out_h, Fullscreen mode, bool smooth) {
    if (out_w <= 0 || out_h <= 0) return {};
    if (mode == Fullscreen::kStretch) return {0, 0, out_w, out_h};

    // The largest 8:5 rectangle inside the output, rounded to whole pixels.
    int w = out_w;
    int h = out_h;
    if (int64_t{out_w} * kPictureH > int64_t{out_h} * kPictureW) {
        w = static_cast<int>((int64_t{out_h} * kPictureW + kPictureH / 2) / kPictureH);
    } else {
        h = static_cast<int>((int64_t{out_w} * kPictureH + kPictureW / 2) / kPictureW);
    }
    if (!smooth) {
        const int whole = w / kPictureW;
        if (whole >= 1 && int64_t{whole} * kPictureW * 10 >= int64_t{w} * 9) {
            w = whole * kPictureW;
            h = whole * kPictureH;
        }
    }
    return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}
