// The letterbox arithmetic of the window and the full screen, and the window's
// start and minimum sizes.

#include "platform/sdl/view_rect.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr int kPictureW = 640;
constexpr int kPictureH = 400;

// The largest 8:5 rectangle inside w x h, rounded to whole pixels.
WindowSize fit_8_by_5(int w, int h) {
    // Compares aspect ratios by cross-multiplying in 64 bits. An output wider than 8:5 is limited
    // by its height.
    if (int64_t{w} * kPictureH > int64_t{h} * kPictureW) {
        // Rounds to the nearest pixel. For example, 1920x1080 gives (691200 + 200) / 400 = 1728,
        // so 1728x1080.
        return {static_cast<int>((int64_t{h} * kPictureW + kPictureH / 2) / kPictureH), h};
    }
    return {w, static_cast<int>((int64_t{w} * kPictureH + kPictureW / 2) / kPictureW)};
}
}  // namespace

ViewRect view_rect(int out_w, int out_h, Fullscreen mode, bool smooth) {
    if (out_w <= 0 || out_h <= 0) return {};
    if (mode == Fullscreen::kStretch) {
        return {0, 0, out_w, out_h, smooth || out_w < kPictureW || out_h < kPictureH};
    }
    auto [w, h] = fit_8_by_5(out_w, out_h);
    if (!smooth) {
        const int whole = w / kPictureW;
        // Snaps down to a whole multiple only when that multiple keeps at least 90% of the width.
        // A fit of 1400 wide snaps to 1280x800, while 1728 stays as it is.
        if (whole >= 1 && int64_t{whole} * kPictureW * 10 >= int64_t{w} * 9) {
            w = whole * kPictureW;
            h = whole * kPictureH;
        }
    }
    // Integer halving centres the picture and puts any odd leftover pixel on the right or bottom
    // bar.
    return {(out_w - w) / 2, (out_h - h) / 2, w, h, smooth || w < kPictureW || h < kPictureH};
}

WindowSize initial_window_size(int usable_w, int usable_h) {
    if (usable_w < kPictureW || usable_h < kPictureH) {
        // Clamping to 1 keeps a zero or negative desktop from yielding a 0x0 window.
        return fit_8_by_5(std::max(usable_w, 1), std::max(usable_h, 1));
    }
    // Applies 90% first, then divides. For example, 1920x1040 gives min(1728/640, 936/400) = 2, so
    // 1280x800.
    const int scale =
        std::max(1, std::min(usable_w * 9 / 10 / kPictureW, usable_h * 9 / 10 / kPictureH));
    return {kPictureW * scale, kPictureH * scale};
}

WindowSize minimum_window_size(int display_w, int display_h) {
    if (display_w >= kPictureW && display_h >= kPictureH) return {kPictureW, kPictureH};
    return {kPictureW / 4, kPictureH / 4};
}
