// Cell-by-cell drawing of the text screen with the VGA fonts and palette.

#include "platform/sdl/text_renderer.h"

#include <algorithm>

#include "platform/sdl/vga_font.h"

namespace {

// For every byte of a glyph row, its 8 pixels as all-ones or all-zero masks,
// so that a row is drawn as bg ^ ((fg ^ bg) & mask) without branches.
struct RowMasks {
    std::array<std::array<uint32_t, 8>, 256> mask{};
    constexpr RowMasks() {
        for (int bits = 0; bits < 256; ++bits) {
            // 0x80 >> x makes x = 0 test bit 7, matching the fonts' leftmost-bit order. For
            // example, row byte 0xA0 lights pixels 0 and 2.
            for (int x = 0; x < 8; ++x) mask[bits][x] = (bits & (0x80 >> x)) ? 0xFFFFFFFFu : 0u;
        }
    }
};
constexpr RowMasks kRowMasks;

// Code in bits 0-7, foreground in 8-11, background in 12-15. Bit 16 is always set, so no look
// equals the 0 that drawn_ is filled with.
constexpr uint32_t look_of(uint8_t ch, int fg, int bg) {
    return uint32_t{ch} | uint32_t(fg) << 8 | uint32_t(bg) << 12 | 1u << 16;
}

}  // namespace

TextRenderer::TextRenderer()
    : pixels_(static_cast<size_t>(kWidth) * kHeight, kVgaPalette[0]),
      drawn_(static_cast<size_t>(Screen::kCols) * 50, 0) {}

PixelRows TextRenderer::draw(const Cell* cells, int rows, bool blinking, bool blink_shown) {
    // 400 rows of pixels split into 25 rows gives 16-pixel glyphs (the 8x16 font), and split into
    // 50 rows gives 8-pixel glyphs (the 8x8 font).
    const int glyph_height = kHeight / rows;
    // A change in row count clears every remembered look so that each cell redraws. invalidate()
    // also lands here by setting drawn_rows_ to 0.
    if (rows != drawn_rows_) {
        std::fill(drawn_.begin(), drawn_.end(), 0u);
        drawn_rows_ = rows;
    }
    PixelRows touched;
    // Starting at first = kHeight with last = -1 leaves the range empty when no cell changed.
    touched.first = kHeight;
    blinking_cells_ = 0;
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < Screen::kCols; ++col) {
            const size_t i = static_cast<size_t>(row) * Screen::kCols + col;
            const Cell cell = cells[i];
            int fg = cell.attr & 15;
            int bg = cell.attr >> 4;
            if (blinking) {
                // With blinking on, bit 7 means blink, not a bright background, so only background
                // colours 0-7 remain.
                bg &= 7;
                if (cell.attr & 0x80) {
                    ++blinking_cells_;
                    // In the hidden phase the foreground takes the background colour. For example,
                    // attr 0x9E gives fg 14 and bg 1, and the glyph is drawn in colour 1 on colour
                    // 1.
                    if (!blink_shown) fg = bg;
                }
            }
            const uint32_t look = look_of(cell.ch, fg, bg);
            if (drawn_[i] == look) continue;
            drawn_[i] = look;
            draw_cell(row, col, glyph_height, look);
            touched.first = std::min(touched.first, row * glyph_height);
            // Rows are scanned from the top down, so the latest change is always the lowest one.
            touched.last = row * glyph_height + glyph_height - 1;
        }
    }
    return touched;
}

void TextRenderer::draw_cell(int row, int col, int glyph_height, uint32_t look) {
    const uint8_t ch = static_cast<uint8_t>(look & 0xFF);
    const uint32_t fg = kVgaPalette[(look >> 8) & 15];
    const uint32_t bg = kVgaPalette[(look >> 12) & 15];
    const uint32_t diff = fg ^ bg;
    const uint8_t* glyph = glyph_height == 16 ? kFont8x16[ch].data() : kFont8x8[ch].data();
    uint32_t* out = pixels_.data() + static_cast<size_t>(row) * glyph_height * kWidth + col * 8;
    for (int y = 0; y < glyph_height; ++y, out += kWidth) {
        const auto& mask = kRowMasks.mask[glyph[y]];
        // Where the mask is all ones, bg ^ (fg ^ bg) equals fg; where it is all zeros, the pixel
        // stays bg.
        for (int x = 0; x < 8; ++x) out[x] = bg ^ (diff & mask[x]);
    }
}
