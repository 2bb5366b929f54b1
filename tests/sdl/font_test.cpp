// The generated VGA fonts: every picture there, the block elements exact, and
// the glyphs the game prints recognisable in both sizes.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/sdl/vga_font.h"

namespace {

struct Font {
    const char* name;
    int height;
    std::vector<uint8_t> rows(int code) const {
        if (height == 16) return {kFont8x16[code].begin(), kFont8x16[code].end()};
        return {kFont8x8[code].begin(), kFont8x8[code].end()};
    }
};

int ink(const std::vector<uint8_t>& rows) {
    int lit = 0;
    for (uint8_t row : rows) lit += __builtin_popcount(row);
    return lit;
}

int lit_in_column(const std::vector<uint8_t>& rows, int x) {
    int lit = 0;
    for (uint8_t row : rows) lit += (row >> (7 - x)) & 1;
    return lit;
}

class FontTest : public ::testing::TestWithParam<Font> {};

TEST_P(FontTest, BlankCodesAreBlankAndEveryOtherCodeHasAPicture) {
    const Font font = GetParam();
    for (int code = 0; code < 256; ++code) {
        const bool blank = code == 0 || code == 32 || code == 255;
        EXPECT_EQ(ink(font.rows(code)) == 0, blank) << font.name << " code " << code;
    }
}

TEST_P(FontTest, BlockElementsFillTheCellAndItsHalvesExactly) {
    const Font font = GetParam();
    const int half = font.height / 2;
    for (int y = 0; y < font.height; ++y) {
        SCOPED_TRACE(std::string(font.name) + " row " + std::to_string(y));
        EXPECT_EQ(font.rows(219)[y], 0xFF);
        EXPECT_EQ(font.rows(220)[y], y >= half ? 0xFF : 0x00);
        EXPECT_EQ(font.rows(221)[y], 0xF0);
        EXPECT_EQ(font.rows(222)[y], 0x0F);
        EXPECT_EQ(font.rows(223)[y], y < half ? 0xFF : 0x00);
    }
}

TEST_P(FontTest, PrintedCharactersAreAllDifferent) {
    const Font font = GetParam();
    std::string printed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    printed += "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    for (int code : {16, 17, 24, 25, 196, 205, 217, 219, 220, 221, 222, 223}) {
        printed += static_cast<char>(code);
    }
    std::set<std::vector<uint8_t>> seen;
    for (char c : printed) {
        const auto rows = font.rows(static_cast<uint8_t>(c));
        EXPECT_GT(ink(rows), 0) << font.name << " code " << int(static_cast<uint8_t>(c));
        EXPECT_TRUE(seen.insert(rows).second)
            << font.name << " code " << int(static_cast<uint8_t>(c));
    }
}

TEST_P(FontTest, LinesAndCornerHaveTheirShapes) {
    const Font font = GetParam();
    // A single line: every row either full width or empty, one or two rows lit.
    const auto single = font.rows(196);
    int full_rows = 0;
    for (uint8_t row : single) {
        EXPECT_TRUE(row == 0xFF || row == 0x00);
        full_rows += row == 0xFF;
    }
    EXPECT_GE(full_rows, 1);
    EXPECT_LE(full_rows, 2);
    // A double line: two full rows with an empty one between them.
    const auto twin = font.rows(205);
    std::vector<int> full;
    for (int y = 0; y < font.height; ++y) {
        EXPECT_TRUE(twin[y] == 0xFF || twin[y] == 0x00);
        if (twin[y] == 0xFF) full.push_back(y);
    }
    ASSERT_EQ(full.size(), 2u);
    EXPECT_GT(full[1] - full[0], 1);
    // The lower right corner: a stroke down from the top edge and one in from
    // the left edge; nothing at the bottom or at the right edge.
    const auto corner = font.rows(217);
    EXPECT_NE(corner.front(), 0);
    EXPECT_EQ(corner.back(), 0);
    EXPECT_GT(lit_in_column(corner, 0), 0);
    EXPECT_EQ(lit_in_column(corner, 7), 0);
}

TEST_P(FontTest, PointersAndArrowsPointTheirWay) {
    const Font font = GetParam();
    // The right pointer has its broad side, so most of its ink, on the left;
    // the left pointer on the right.
    auto ink_left = [](const std::vector<uint8_t>& rows) {
        int lit = 0;
        for (uint8_t row : rows) lit += __builtin_popcount(row & 0xF0);
        return lit;
    };
    auto ink_right = [](const std::vector<uint8_t>& rows) {
        int lit = 0;
        for (uint8_t row : rows) lit += __builtin_popcount(row & 0x0F);
        return lit;
    };
    EXPECT_GT(ink_left(font.rows(16)), 2 * ink_right(font.rows(16)));
    EXPECT_GT(ink_right(font.rows(17)), 2 * ink_left(font.rows(17)));
    // The up arrow: its head (the widest row) sits above the middle of its ink,
    // the down arrow's below.
    auto widest_row = [](const std::vector<uint8_t>& rows) {
        int best = 0;
        for (int y = 1; y < static_cast<int>(rows.size()); ++y) {
            if (__builtin_popcount(rows[y]) > __builtin_popcount(rows[best])) best = y;
        }
        return best;
    };
    auto ink_middle = [](const std::vector<uint8_t>& rows) {
        int first = -1, last = -1;
        for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
            if (rows[y] == 0) continue;
            if (first < 0) first = y;
            last = y;
        }
        return (first + last) / 2.0;
    };
    EXPECT_LT(widest_row(font.rows(24)), ink_middle(font.rows(24)));
    EXPECT_GT(widest_row(font.rows(25)), ink_middle(font.rows(25)));
}

std::string size_name(const ::testing::TestParamInfo<Font>& param) {
    return param.param.height == 16 ? "Tall" : "Short";
}

INSTANTIATE_TEST_SUITE_P(BothSizes, FontTest, ::testing::Values(Font{"8x16", 16}, Font{"8x8", 8}),
                         size_name);

}  // namespace
