// The board tables after INIT_QUORBLES, the sixty figure lines through the
// frames that draw them, the mirror pairs and the frame-drawing rule.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "platform/api.h"
#include "state/shared_state.h"
#include "tests/figures/board_fixture.h"

namespace figures_test {
namespace {

using Slots = std::array<int16_t, 8>;

// clang-format off
const std::array<Slots, 4> kStartSlots{{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {5, 17, 26, 35, 44, 53, 62, 71},
    {8, 25, 35, 45, 55, 65, 0, 0},
    {6, 33, 43, 53, 0, 0, 0, 0},
}};
// clang-format on

void expect_start_tables() {
    auto& s = shared();
    // Index 0 of each table is unused; rows run from 1 to 3.
    EXPECT_EQ(s.ROWCOUNT, (std::array<int16_t, 4>{0, 7, 5, 3}));
    // Band tops are rows 2, 19 and 36, and each band is 14 rows.
    EXPECT_EQ(s.ROWTOP, (std::array<int16_t, 4>{0, 2, 19, 36}));
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(s.SLOTCOL[r], kStartSlots[r]) << "row " << r;
}

// Each frame as the figure lines give it, top line first, block glyphs for
// codes 219, 221 and 222.
struct FrameCase {
    const char* name;
    const Frame& frame;
    // Band offset of the frame's first line: 0 for heads, 6 for bodies, 11 for legs.
    int first_offset;
    // Expected lines as pictures; their glyph counts are the cell widths the test checks.
    std::vector<std::string> lines;
};

// clang-format off
const std::vector<FrameCase> kFrames = {
    {"H_FRONT",   H_FRONT,   0, {"  ▌▐  ", "  ▌▐  ", " ▐██▌ ", " █▐▌█ ", " █▌▐█ ", "  ██  "}},
    {"H_FRONT_B", H_FRONT_B, 0, {"  ▌▐  ", "  ▌▐  ", " ▐██▌ ", " █▐▌█ ", " █▌▐█ ", "  ▌▐  "}},
    {"H_UP",      H_UP,      0, {"      ", "  ▌▐  ", " ▐▐▌▌ ", " █▌▐█ ", " ████ ", "  ██  "}},
    {"H_DOWN",    H_DOWN,    0, {"      ", "  ▌▐  ", " ▐██▌ ", " ████ ", " █▐▌█ ", " ▐▌▐▌ "}},
    {"H_LEFT1",   H_LEFT1,   0, {" ▐ ▌  ", " ▐ ▌  ", " ▐██▌ ", " ▌█▐█ ", " █ ██ ", "  ██  "}},
    {"H_LEFT2",   H_LEFT2,   0, {"  ▌   ", "  ▌   ", " ▐██▌ ", " ▌███ ", "▐████ ", "  ██  "}},
    {"H_RIGHT1",  H_RIGHT1,  0, {"  ▐ ▌ ", "  ▐ ▌ ", " ▐██▌ ", " █▌█▐ ", " ██ █ ", "  ██  "}},
    {"H_RIGHT2",  H_RIGHT2,  0, {"   ▐  ", "   ▐  ", " ▐██▌ ", " ███▐ ", " ████▌", "  ██  "}},
    {"B_REST",    B_REST,    6, {" ████ ", "▐▌██▐▌", "█ ██ █", "▐▌██▐▌", " █▌▐█ "}},
    {"B_SHOOTER", B_SHOOTER, 6, {" ████ ", "▐▌█▐▐▌", "█ ██ █", "▐▌██▐▌", " █▌▐█ "}},
    {"B_POSE1",   B_POSE1,   6, {" ████ ", "▐▌██▐▌", "█ ██▐▌", "▐▌██▐▌", " █▌▐ █"}},
    {"B_POSE2",   B_POSE2,   6, {" ████ ", "▐▌██▐▌", "▐▌██ █", "▐▌██▐▌", "█ ▌▐█ "}},
    {"B_POSE3",   B_POSE3,   6, {" ████ ", "▐▌██▐▌", "▐▌██▐▌", "▐▌██▐▌", "█ ▌▐ █"}},
    {"B_POSE4",   B_POSE4,   6, {" ████ ", "▐▌███ ", "█ ███ ", "▐▌██▐▌", " █▌▐ █"}},
    {"B_POSE5",   B_POSE5,   6, {" ████ ", " ███▐▌", " ███ █", "▐▌██▐▌", "█ ▌▐█ "}},
    {"B_POSE6",   B_POSE6,   6, {" ████ ", " ████ ", " ████ ", "▐▌██▐▌", "█ ▌▐ █"}},
    {"B_ARM1",    B_ARM1,    6, {" ████ ", "▐▌█▐█ ", "█ ███ ", "▐▌███ ", " █▌▐█ "}},
    {"B_ARM2",    B_ARM2,    6, {" ████ ", "▐▌█▐█ ", "█ ██████", "▐▌██  ", " █▌▐  "}},
    {"B_GUN",     B_GUN,     6, {" ████ ", "▐▌█▐▐▌█,-= ", "█ ██ █▌   ", "▐▌██      ", " █▌▐      "}},
    {"B_AIM",     B_AIM,     6, {" ███████/-=", "▐▌█▐       ", "█ ██       ", "▐▌██       ", " █▌▐      "}},
    {"L_REST",    L_REST,   11, {"  ▌▐  ", "  ▌▐  ", " █▌▐█ "}},
};
// clang-format on

int glyphs(const std::string& utf8) {
    // Counts code points by skipping UTF-8 continuation bytes (10xxxxxx), which gives a picture's
    // width in cells.
    int n = 0;
    for (unsigned char ch : utf8) n += (ch & 0xC0) != 0x80;
    return n;
}

// A mirror image: cells in reverse order, half blocks swapped.
std::string mirror(const std::string& line) {
    std::vector<std::string> cells;
    for (size_t i = 0; i < line.size();) {
        // Pictures hold only ASCII and the block glyphs, each three bytes in UTF-8, so any
        // non-ASCII lead byte starts a three-byte cell.
        const size_t len = static_cast<unsigned char>(line[i]) < 0x80 ? 1 : 3;
        cells.push_back(line.substr(i, len));
        i += len;
    }
    std::string out;
    for (auto it = cells.rbegin(); it != cells.rend(); ++it) {
        // Full blocks and spaces look the same mirrored; a left half block becomes a right one and
        // the reverse.
        out += *it == "▌" ? "▐" : *it == "▐" ? "▌" : *it;
    }
    return out;
}

std::vector<std::string> drawn_lines(const Frame& frame) {
    auto& s = shared();
    std::vector<std::string> out;
    for (int k = 0; k < frame.count; ++k) {
        // Whole lines, not cut to six cells, so the gun frames' wider lines are compared in full.
        const std::string& text = s.FIGROW[frame.lines[k]];
        out.push_back(picture_of_text(text));
    }
    return out;
}

}  // namespace

TEST_F(BoardTest, InitSetsTheStartTables) { expect_start_tables(); }

TEST_F(BoardTest, InitRestoresTheTablesAfterAGameThatEmptiedEverySlot) {
    // Kept to check that INIT_QUORBLES leaves the figure lines untouched.
    const auto lines_before = shared().FIGROW;
    for (int16_t r = 1; r <= 3; ++r) {
        shared().RIJ = r;
        // Setting AANTAL to the row's whole count makes WIS_QUORBLES empty the row.
        shared().AANTAL = shared().ROWCOUNT[r];
        WIS_QUORBLES();
    }
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(shared().ROWCOUNT[r], 0);
        for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(shared().SLOTCOL[r][slot], 0);
    }
    INIT_QUORBLES();
    expect_start_tables();
    EXPECT_EQ(shared().FIGROW, lines_before);
}

TEST_F(BoardTest, InitInTheMiddleOfAGameGivesANewBoardAndDrawsNothing) {
    auto& s = shared();
    s.RIJ = 1;
    s.AANTAL = 3;
    WIS_QUORBLES();
    // INIT has to overwrite a stale count, not adjust it.
    s.ROWCOUNT[2] = 99;  // a count left lowered by a search
    const Screen before = screen();
    INIT_QUORBLES();
    expect_start_tables();
    // An unchanged screen version means INIT printed nothing; the cursor and attribute are checked
    // as well.
    EXPECT_EQ(screen().version(), before.version());
    EXPECT_EQ(screen().cursor_row(), before.cursor_row());
    EXPECT_EQ(screen().cursor_col(), before.cursor_col());
    EXPECT_EQ(screen().attribute(), before.attribute());
}

TEST_F(BoardTest, FigureLinesHaveTheirCellCounts) {
    auto& s = shared();
    for (int i = 0; i < 60; ++i) {
        size_t cells = 6;
        if (i == 45) cells = 8;
        if (i >= 48 && i <= 51) cells = 10;
        if ((i >= 52 && i <= 54) || i == 56 || i == 57) cells = 11;
        EXPECT_EQ(s.FIGROW[i].size(), cells) << "FIGROW" << i;
    }
}

TEST_F(BoardTest, LinesThatNoFrameDrawsHoldTheirTexts) {
    auto& s = shared();
    EXPECT_EQ(picture_of_text(s.FIGROW[23]), " ████ ");
    EXPECT_EQ(picture_of_text(s.FIGROW[48]), "▐▌██▐▌█,-=");
    // Equal texts stay lines of their own.
    EXPECT_EQ(s.FIGROW[1], s.FIGROW[10]);
    EXPECT_EQ(s.FIGROW[1], s.FIGROW[58]);
}

TEST_F(BoardTest, EveryFrameDrawsItsFigureLinesAndNothingElse) {
    for (const FrameCase& c : kFrames) {
        SCOPED_TRACE(c.name);
        fill_sentinel(2, 0);
        draw_frame(c.frame, 1, 1);  // row 1 slot 1: band from screen row 2, column 17
        ASSERT_EQ(c.frame.count, static_cast<int>(c.lines.size()));
        EXPECT_EQ(c.frame.first_offset, c.first_offset);
        size_t written = 0;
        for (int k = 0; k < c.frame.count; ++k) {
            const int width = glyphs(c.lines[k]);
            // Row 2 is ROWTOP[1]; line k lands at band offset first_offset + k.
            EXPECT_EQ(cells(2 + c.first_offset + k, 17, width), c.lines[k]) << "line " << k;
            for (int col = 17; col < 17 + width; ++col) {
                EXPECT_EQ(attr(2 + c.first_offset + k, col), attr_of(2, 0));
            }
            written += static_cast<size_t>(width);
        }
        // The total written equals the expected widths, so the frame wrote no cell outside its
        // lines.
        EXPECT_EQ(written_cells().size(), written);
    }
}

TEST_F(BoardTest, MirrorPairs) {
    // The first four pairs are left and right images of each other; a frame paired with itself
    // must be symmetric.
    const std::vector<std::pair<const Frame*, const Frame*>> pairs = {
        {&H_LEFT1, &H_RIGHT1}, {&H_LEFT2, &H_RIGHT2},    {&B_POSE1, &B_POSE2}, {&B_POSE4, &B_POSE5},
        {&H_FRONT, &H_FRONT},  {&H_FRONT_B, &H_FRONT_B}, {&H_UP, &H_UP},       {&H_DOWN, &H_DOWN},
        {&B_REST, &B_REST},    {&B_POSE3, &B_POSE3},     {&B_POSE6, &B_POSE6}, {&L_REST, &L_REST},
    };
    for (const auto& [left, right] : pairs) {
        const auto a = drawn_lines(*left);
        const auto b = drawn_lines(*right);
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(mirror(a[k]), b[k]) << "line " << k;
    }
}

TEST_F(BoardTest, QuorbleAndShooterDifferOnlyOnBandOffsetSeven) {
    fill_sentinel(2, 0);
    // Slot 1 of row 1 starts at column 17, and the shooter's slot 0 at column 5.
    for (const Frame* frame : {&H_FRONT, &B_REST, &L_REST}) draw_frame(*frame, 1, 1);
    for (const Frame* frame : {&H_FRONT, &B_SHOOTER, &L_REST}) draw_frame(*frame, 1, 0);
    for (int k = 0; k < 14; ++k) {
        const std::string quorble = cells(2 + k, 17, 6);
        const std::string shooter = cells(2 + k, 5, 6);
        // Offset 7 is the second body line, since bodies start at offset 6.
        if (k == 7) {
            EXPECT_EQ(quorble, "▐▌██▐▌");
            EXPECT_EQ(shooter, "▐▌█▐▐▌");
        } else {
            EXPECT_EQ(quorble, shooter) << "offset " << k;
        }
    }
}

TEST_F(BoardTest, EachGunFrameCoversTheFrameBefore) {
    const Frame* order[] = {&B_ARM1, &B_ARM2, &B_GUN, &B_AIM};
    for (int i = 1; i < 4; ++i) {
        const auto before = drawn_lines(*order[i - 1]);
        const auto after = drawn_lines(*order[i]);
        // Each line is at least as wide as the same line of the frame before, so drawing the next
        // frame leaves none of the last one's cells behind. All four frames have five lines.
        for (size_t k = 0; k < after.size(); ++k) EXPECT_GE(glyphs(after[k]), glyphs(before[k]));
    }
}

TEST_F(BoardTest, TheWholeBoardStaysInsideItsBands) {
    fill_sentinel(2, 0);
    draw_board();
    for (const auto& [row, col] : written_cells()) {
        // The bands are ROWTOP + 0 to 13 for tops 2, 19 and 36.
        const bool in_band =
            (row >= 2 && row <= 15) || (row >= 19 && row <= 32) || (row >= 36 && row <= 49);
        EXPECT_TRUE(in_band) << row << "," << col;
        // Column 5 is where slot 0 starts; 76 is the last cell of row 1 slot 7, which starts at
        // column 71.
        EXPECT_GE(col, 5);
        EXPECT_LE(col, 76);
    }
    // 36 + 13 = 49 is the last leg line of row 3, and slot 1 of that row is at column 33.
    EXPECT_EQ(cells(49, 33, 6), " █▌▐█ ");  // the feet of row 3
    EXPECT_EQ(cells(15, 71, 6), " █▌▐█ ");  // row 1 slot 7 ends at column 76
    // No print reached column 80, so no line wrap is left waiting.
    EXPECT_FALSE(screen().wrap_pending());
}

TEST_F(BoardTest, AnEmptySlotIsNeverDrawn) {
    // Row 2 slot 6 is already empty in the start tables, because row 2 has five slots.
    shared().SLOTCOL[2][1] = 0;
    fill_sentinel(2, 0);
    draw_frame(H_FRONT, 2, 1);
    draw_frame(B_POSE1, 2, 6);
    EXPECT_TRUE(written_cells().empty());
}

TEST_F(BoardTest, AShortLineLeavesTheRestOfAWiderOne) {
    fill_sentinel(2, 0);
    // B_AIM's first body line is 11 cells and B_SHOOTER's is 6, so columns 11 to 15 keep "██/-="
    // from the aim.
    draw_frame(B_AIM, 1, 0);
    draw_frame(B_SHOOTER, 1, 0);
    EXPECT_EQ(cells(8, 5, 11), " ████ ██/-=");
}

}  // namespace figures_test
