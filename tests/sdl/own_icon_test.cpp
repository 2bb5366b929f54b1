// The program's own icon: a green standing figure on black, 100x200.

#include "platform/sdl/own_icon.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kGreen = 0xFF00AA00;
constexpr uint32_t kBlack = 0xFF000000;

class OwnIconTest : public ::testing::Test {
protected:
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kOwnIconW + x]; }
    std::vector<uint32_t> pixels = own_icon_pixels();
};

TEST_F(OwnIconTest, IsAGreenFigureOnBlack) {
    ASSERT_EQ(kOwnIconW, 100);
    ASSERT_EQ(kOwnIconH, 200);
    ASSERT_EQ(pixels.size(), 100u * 200u);
    int green = 0;
    for (uint32_t p : pixels) {
        EXPECT_TRUE(p == kGreen || p == kBlack);
        green += p == kGreen;
    }
    // Cells are 16x14 pixels from (2, 2): 6 x 14 cells hold 24 full and 26 half
    // blocks, counted by hand from the figure's rows.
    EXPECT_EQ(green, (24 * 16 + 26 * 8) * 14);
}

TEST_F(OwnIconTest, PartsOfTheFigureSitWhereTheCellsPutThem) {
    // Antennae: left half of column 2 and right half of column 3, top row.
    EXPECT_EQ(at(34, 2), kGreen);
    EXPECT_EQ(at(42, 2), kBlack);
    EXPECT_EQ(at(57, 2), kBlack);
    EXPECT_EQ(at(58, 2), kGreen);
    // Eyes: the dark halves in row 3 of the head, beside the green face.
    EXPECT_EQ(at(20, 50), kGreen);
    EXPECT_EQ(at(36, 50), kBlack);
    EXPECT_EQ(at(42, 50), kGreen);
    // Arms reach the outer columns in body rows 7 and 8; the feet in the last row.
    EXPECT_EQ(at(2, 2 + 8 * 14), kGreen);
    EXPECT_EQ(at(97, 2 + 8 * 14), kGreen);
    EXPECT_EQ(at(20, 2 + 13 * 14), kGreen);
    // The margin stays black.
    EXPECT_EQ(at(1, 100), kBlack);
    EXPECT_EQ(at(50, 199), kBlack);
}

TEST_F(OwnIconTest, StandsFacingFront) {
    for (int y = 0; y < kOwnIconH; ++y) {
        for (int x = 0; x < kOwnIconW / 2; ++x) ASSERT_EQ(at(x, y), at(99 - x, y)) << x << "," << y;
    }
}

}  // namespace
