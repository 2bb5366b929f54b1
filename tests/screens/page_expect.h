// What every framed page shares, written out from the page tables: the frame,
// the large figure's cells and the NIM banner, for the page tests to compare.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/screens/page_fixture.h"

namespace page_test {

// The large figure: rows 4-17, the column ranges that hold 219.
// clang-format off
inline const std::vector<std::pair<int, std::vector<std::pair<int, int>>>> kFigureCells = {
    { 4, {{9, 9}, {12, 12}}},
    { 5, {{9, 9}, {12, 12}}},
    { 6, {{8, 13}}},
    { 7, {{7, 8}, {10, 11}, {13, 14}}},
    { 8, {{7, 9}, {12, 14}}},
    { 9, {{9, 12}}},
    {10, {{7, 14}}},
    {11, {{6, 7}, {9, 12}, {14, 15}}},
    {12, {{5, 6}, {9, 12}, {15, 16}}},
    {13, {{6, 7}, {9, 12}, {14, 15}}},
    {14, {{7, 9}, {12, 14}}},
    {15, {{9, 9}, {12, 12}}},
    {16, {{9, 9}, {12, 12}}},
    {17, {{6, 9}, {12, 15}}},
};

// Banner 2, NIM, as the help page has it ('#' 219, '_' 220, ' ' blank).
inline const std::vector<std::string> kNim = {
    "_#####_ #### _######_",
    "##   ##  ##  ## ## ##",
    "##   ##  ##  ## ## ##",
    "##   ## #### ## ## ##",
};
// clang-format on

/** Turns a drawing of '#', '_', '^', ']', '[' into code page 437 bytes. */
inline std::string cells(const std::string& drawing) {
    std::string out = drawing;
    for (char& c : out) {
        if (c == '#') c = '\xDB';
        if (c == '_') c = '\xDC';
        if (c == '^') c = '\xDF';
        if (c == ']') c = '\xDE';
        if (c == '[') c = '\xDD';
    }
    return out;
}

/** Columns 2 to 17 of a figure row: blanks with 219 in the figure's cells. */
inline std::string figure_columns(int row) {
    std::string out(16, ' ');
    for (const auto& [r, ranges] : kFigureCells) {
        if (r != row) continue;
        for (auto [from, to] : ranges) {
            for (int col = from; col <= to; ++col) out[col - 2] = kFull;
        }
    }
    return out;
}

/** Frame edges on rows 1 and bottom, 219 at both ends of the rows between. */
inline void expect_frame(int bottom) {
    EXPECT_EQ(PageTest::screen().cell(1, 1).ch, 219);
    EXPECT_EQ(PageTest::screen().cell(1, 80).ch, 219);
    for (int col = 2; col <= 79; ++col) ASSERT_EQ(PageTest::screen().cell(1, col).ch, 223) << col;
    for (int row = 2; row < bottom; ++row) {
        EXPECT_EQ(PageTest::screen().cell(row, 1).ch, 219) << "row " << row;
        EXPECT_EQ(PageTest::screen().cell(row, 80).ch, 219) << "row " << row;
    }
    for (int col = 1; col <= 80; ++col) {
        ASSERT_EQ(PageTest::screen().cell(bottom, col).ch, 223) << "bottom edge col " << col;
    }
}

/** The large figure in rows 4-17, columns 2-17 (column 17 blank). */
inline void expect_figure() {
    for (int row = 4; row <= 17; ++row) {
        EXPECT_EQ(PageTest::screen().cell(row, 17).ch, ' ') << "row " << row;
    }
    for (int row = 2; row <= 23; ++row) {
        const std::string want = row >= 4 && row <= 17 ? figure_columns(row) : std::string(16, ' ');
        EXPECT_EQ(std::string(PageTest::text(row, 2, 17)), want) << "figure row " << row;
    }
}

/** Banner 1 (QUORBLE) on four rows from top: only 219, 220, 223 and blanks in
    columns 23-77, 220 only in the upper rows and 223 only in the lower rows,
    a blank column between the letters, columns 78-79 blank. */
inline void expect_banner1_lettering(int top) {
    for (int line = 0; line < 4; ++line) {
        const int row = top + line;
        for (int col = 23; col <= 77; ++col) {
            const uint8_t ch = PageTest::screen().cell(row, col).ch;
            EXPECT_TRUE(ch == 219 || ch == 220 || ch == 223 || ch == 32) << row << "," << col;
            if (line >= 2) {
                EXPECT_NE(ch, 220) << row << "," << col;
            } else {
                EXPECT_NE(ch, 223) << row << "," << col;
            }
        }
        for (int gap = 30; gap <= 70; gap += 8) {
            EXPECT_EQ(PageTest::screen().cell(row, gap).ch, ' ') << "gap " << row << "," << gap;
        }
        EXPECT_EQ(PageTest::text(row, 78, 79), "  ") << "row " << row;
    }
    // Every letter uses its first and last columns and all four rows.
    for (int letter = 0; letter < 7; ++letter) {
        const int left = 23 + 8 * letter;
        bool left_used = false, right_used = false, top_used = false, bottom_used = false;
        for (int line = 0; line < 4; ++line) {
            for (int col = left; col < left + 7; ++col) {
                if (PageTest::screen().cell(top + line, col).ch == ' ') continue;
                left_used |= col == left;
                right_used |= col == left + 6;
                top_used |= line == 0;
                bottom_used |= line == 3;
            }
        }
        EXPECT_TRUE(left_used && right_used && top_used && bottom_used) << "letter " << letter;
    }
}

/** Banner 2 (NIM) on four rows from top, from column 38. */
inline void expect_banner2(int top, bool title_variant) {
    for (int line = 0; line < 4; ++line) {
        std::string want = kNim[line];
        if (title_variant && (line == 0 || line == 3)) want.replace(8, 4, "]##[");
        EXPECT_EQ(PageTest::text(top + line, 38, 58), cells(want)) << "NIM line " << line;
    }
}

}  // namespace page_test
