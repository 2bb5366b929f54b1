// The CPU renderer of the window: turns the cells of the text screen into a
// 640x400 buffer of ARGB pixels, redrawing only the cells that look different.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen.h"

/** The 16 text colours as 0xAARRGGBB: levels 0, 85, 170, 255, colour 6 brown. */
// clang-format off
inline constexpr std::array<uint32_t, 16> kVgaPalette = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF,
};
// clang-format on

/** One blink phase, shown and hidden alike: 16 frames of the 70 Hz text mode. */
inline constexpr int64_t kBlinkPhaseUs = 228'571;

/** The first and last pixel rows a drawing touched; empty when last < first. */
struct PixelRows {
    int first = 0;
    int last = -1;
    bool empty() const { return last < first; }
};

class TextRenderer {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 400;

    TextRenderer();

    /** Draws rows x 80 cells (25 or 50 rows). With blinking on, attribute bit 7
        hides the foreground while blink_shown is false; with it off, bit 7 makes
        the background bright. */
    PixelRows draw(const Cell* cells, int rows, bool blinking, bool blink_shown);
    /** The next draw redraws every cell. */
    void invalidate() { drawn_rows_ = 0; }
    /** True when the last drawing holds cells that blink. */
    bool has_blinking_cells() const { return blinking_cells_ > 0; }

    const uint32_t* pixels() const { return pixels_.data(); }
    uint32_t pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * kWidth + x]; }

private:
    void draw_cell(int row, int col, int glyph_height, uint32_t look);

    std::vector<uint32_t> pixels_;
    // Per cell what it shows: code, foreground and background colour.
    std::vector<uint32_t> drawn_;
    int drawn_rows_ = 0;
    int blinking_cells_ = 0;
};
