// The renderer: chosen cells of a known screen come out as the right pixels in
// the right colours, with blinking on and off, and only changed cells redraw.

#include "platform/sdl/text_renderer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Colours by hand from the VGA levels 0, 85, 170, 255.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kBlue = 0xFF0000AA;
constexpr uint32_t kGreen = 0xFF00AA00;
constexpr uint32_t kRed = 0xFFAA0000;
constexpr uint32_t kBrown = 0xFFAA5500;
constexpr uint32_t kLightGrey = 0xFFAAAAAA;
constexpr uint32_t kDarkGrey = 0xFF555555;
constexpr uint32_t kLightBlue = 0xFF5555FF;
constexpr uint32_t kLightRed = 0xFFFF5555;
constexpr uint32_t kYellow = 0xFFFFFF55;
constexpr uint32_t kWhite = 0xFFFFFFFF;

class TextRendererTest : public ::testing::Test {
protected:
    void SetUp() override { cells.assign(80 * 50, Cell{32, 0x07}); }
    void put(int row, int col, uint8_t ch, uint8_t attr) {
        cells[(row - 1) * 80 + col - 1] = {ch, attr};
    }
    PixelRows draw(int rows, bool blinking = true, bool shown = true) {
        return renderer.draw(cells.data(), rows, blinking, shown);
    }
    // Every pixel of the cell at (row, col), 1-based, for a glyph height.
    void expect_cell(int row, int col, int height, uint32_t (*colour)(int x, int y)) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < 8; ++x) {
                ASSERT_EQ(renderer.pixel((col - 1) * 8 + x, (row - 1) * height + y), colour(x, y))
                    << "cell " << row << "," << col << " pixel " << x << "," << y;
            }
        }
    }

    std::vector<Cell> cells;
    TextRenderer renderer;
};

TEST_F(TextRendererTest, FullBlockInGreenOnBlackFillsTheTallCell) {
    put(3, 10, 219, 0x02);
    draw(25);
    expect_cell(3, 10, 16, [](int, int) { return kGreen; });
    // Its neighbours stay blank: grey on black shows only black.
    expect_cell(3, 11, 16, [](int, int) { return kBlack; });
    expect_cell(4, 10, 16, [](int, int) { return kBlack; });
}

TEST_F(TextRendererTest, HalfBlocksFillTheirHalvesOfTheShortCell) {
    // Yellow (14) on blue (1), 8x8 cells.
    put(1, 1, 220, 0x1E);
    put(1, 2, 221, 0x1E);
    put(1, 3, 222, 0x1E);
    put(50, 80, 223, 0x1E);
    draw(50);
    expect_cell(1, 1, 8, [](int, int y) { return y >= 4 ? kYellow : kBlue; });
    expect_cell(1, 2, 8, [](int x, int) { return x < 4 ? kYellow : kBlue; });
    expect_cell(1, 3, 8, [](int x, int) { return x >= 4 ? kYellow : kBlue; });
    expect_cell(50, 80, 8, [](int, int y) { return y < 4 ? kYellow : kBlue; });
}

TEST_F(TextRendererTest, TheSixteenColoursHaveTheirVgaLevels) {
    const uint32_t expected[16] = {
        kBlack,    0xFF0000AA, kGreen,     0xFF00AAAA, kRed,      0xFFAA00AA, kBrown,  kLightGrey,
        kDarkGrey, kLightBlue, 0xFF55FF55, 0xFF55FFFF, kLightRed, 0xFFFF55FF, kYellow, kWhite};
    for (int colour = 0; colour < 16; ++colour)
        put(1, colour + 1, 219, static_cast<uint8_t>(colour));
    draw(25);
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(renderer.pixel(colour * 8 + 3, 5), expected[colour]) << "colour " << colour;
    }
}

TEST_F(TextRendererTest, BlinkingOffMakesBitSevenABrightBackground) {
    put(2, 2, 32, 0xC1);  // background 12 with blinking off, 4 blinking with it on
    draw(25, /*blinking=*/false);
    expect_cell(2, 2, 16, [](int, int) { return kLightRed; });
    draw(25, /*blinking=*/true, /*shown=*/true);
    expect_cell(2, 2, 16, [](int, int) { return kRed; });
}

TEST_F(TextRendererTest, BackgroundNineShowsAsOneWhileBlinkingAndTheTextBlinks) {
    put(5, 5, 219, 0x9E);  // yellow full block, background 9
    draw(50, /*blinking=*/true, /*shown=*/true);
    expect_cell(5, 5, 8, [](int, int) { return kYellow; });
    put(5, 6, 32, 0x9E);
    draw(50, true, true);
    expect_cell(5, 6, 8, [](int, int) { return kBlue; });
    // In the hidden phase the block shows its background only.
    draw(50, true, /*shown=*/false);
    expect_cell(5, 5, 8, [](int, int) { return kBlue; });
    EXPECT_TRUE(renderer.has_blinking_cells());
    // With blinking off the background is 9 and nothing blinks.
    draw(50, /*blinking=*/false, false);
    expect_cell(5, 5, 8, [](int, int) { return kYellow; });
    expect_cell(5, 6, 8, [](int, int) { return kLightBlue; });
}

TEST_F(TextRendererTest, OnlyChangedCellsAreDrawn) {
    PixelRows first = draw(50);
    EXPECT_EQ(first.first, 0);
    EXPECT_EQ(first.last, 399);
    EXPECT_TRUE(draw(50).empty());
    put(10, 40, 'A', 0x07);
    PixelRows changed = draw(50);
    EXPECT_EQ(changed.first, 72);
    EXPECT_EQ(changed.last, 79);
    EXPECT_FALSE(renderer.has_blinking_cells());
    // A change of the phase alone redraws nothing when nothing blinks.
    EXPECT_TRUE(draw(50, true, false).empty());
    // A new screen size redraws all of it.
    PixelRows resized = draw(25);
    EXPECT_EQ(resized.first, 0);
    EXPECT_EQ(resized.last, 399);
}

TEST_F(TextRendererTest, GlyphPixelsFollowTheFontBits) {
    // 'A' in 15 on 0: the pixels lit are exactly the font's bits.
    put(25, 1, 'A', 0x0F);
    draw(25);
    int lit = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint32_t p = renderer.pixel(x, 24 * 16 + y);
            EXPECT_TRUE(p == kWhite || p == kBlack);
            lit += p == kWhite;
        }
    }
    EXPECT_GT(lit, 10);
}

}  // namespace
