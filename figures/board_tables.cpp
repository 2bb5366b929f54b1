// The board tables, the sixty figure lines every figure is drawn from, and the
// one routine that draws a named frame at a row's band and slot.
#include <array>
#include <cstdint>
#include <string>

#include "figures/figures.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace {

// One figure line: its cell count and its code page 437 codes, cell 0 first.
struct FigureLine {
    // Only the first cells entries of codes are printed; entries past it are zero-filled by the
    // initializer and never reach the text. Widths here are 6, 8, 10 or 11.
    int cells;
    std::array<uint8_t, 11> codes;
};

// clang-format off
constexpr std::array<FigureLine, 60> kFigureLines{{
    /* 00 */ { 6, {32, 32, 32, 32, 32, 32}},
    /* 01 */ { 6, {32, 32, 221, 222, 32, 32}},
    /* 02 */ { 6, {32, 222, 32, 221, 32, 32}},
    /* 03 */ { 6, {32, 32, 221, 32, 32, 32}},
    /* 04 */ { 6, {32, 32, 222, 32, 221, 32}},
    /* 05 */ { 6, {32, 32, 32, 222, 32, 32}},
    /* 06 */ { 6, {32, 222, 219, 219, 221, 32}},
    /* 07 */ { 6, {32, 219, 222, 221, 219, 32}},
    /* 08 */ { 6, {32, 219, 221, 222, 219, 32}},
    /* 09 */ { 6, {32, 32, 219, 219, 32, 32}},
    /* 10 */ { 6, {32, 32, 221, 222, 32, 32}},
    /* 11 */ { 6, {32, 222, 222, 221, 221, 32}},
    /* 12 */ { 6, {32, 219, 221, 222, 219, 32}},
    /* 13 */ { 6, {32, 219, 219, 219, 219, 32}},
    /* 14 */ { 6, {32, 222, 221, 222, 221, 32}},
    /* 15 */ { 6, {32, 221, 219, 222, 219, 32}},
    /* 16 */ { 6, {32, 219, 32, 219, 219, 32}},
    /* 17 */ { 6, {32, 221, 219, 219, 219, 32}},
    /* 18 */ { 6, {222, 219, 219, 219, 219, 32}},
    /* 19 */ { 6, {32, 219, 221, 219, 222, 32}},
    /* 20 */ { 6, {32, 219, 219, 32, 219, 32}},
    /* 21 */ { 6, {32, 219, 219, 219, 222, 32}},
    /* 22 */ { 6, {32, 219, 219, 219, 219, 221}},
    /* 23 */ { 6, {32, 219, 219, 219, 219, 32}},
    /* 24 */ { 6, {32, 219, 219, 219, 219, 32}},
    /* 25 */ { 6, {222, 221, 219, 219, 222, 221}},
    /* 26 */ { 6, {219, 32, 219, 219, 32, 219}},
    /* 27 */ { 6, {222, 221, 219, 219, 222, 221}},
    /* 28 */ { 6, {32, 219, 221, 222, 219, 32}},
    /* 29 */ { 6, {222, 221, 219, 222, 222, 221}},
    /* 30 */ { 6, {219, 32, 219, 219, 222, 221}},
    /* 31 */ { 6, {32, 219, 221, 222, 32, 219}},
    /* 32 */ { 6, {222, 221, 219, 219, 32, 219}},
    /* 33 */ { 6, {219, 32, 221, 222, 219, 32}},
    /* 34 */ { 6, {219, 32, 221, 222, 32, 219}},
    /* 35 */ { 6, {32, 219, 219, 219, 219, 32}},
    /* 36 */ { 6, {222, 221, 219, 219, 219, 32}},
    /* 37 */ { 6, {219, 32, 219, 219, 219, 32}},
    /* 38 */ { 6, {32, 219, 221, 222, 32, 219}},
    /* 39 */ { 6, {32, 219, 219, 219, 222, 221}},
    /* 40 */ { 6, {32, 219, 219, 219, 32, 219}},
    /* 41 */ { 6, {219, 32, 221, 222, 219, 32}},
    /* 42 */ { 6, {219, 32, 221, 222, 32, 219}},
    /* 43 */ { 6, {222, 221, 219, 219, 219, 32}},
    /* 44 */ { 6, {219, 32, 219, 219, 219, 32}},
    /* 45 */ { 8, {219, 32, 219, 219, 219, 219, 219, 219}},
    /* 46 */ { 6, {222, 221, 219, 219, 32, 32}},
    /* 47 */ { 6, {32, 219, 221, 222, 32, 32}},
    /* 48 */ {10, {222, 221, 219, 219, 222, 221, 219, 44, 45, 61}},
    /* 49 */ {10, {219, 32, 219, 219, 32, 219, 221, 32, 32, 32}},
    /* 50 */ {10, {222, 221, 219, 219, 32, 32, 32, 32, 32, 32}},
    /* 51 */ {10, {32, 219, 221, 222, 32, 32, 32, 32, 32, 32}},
    /* 52 */ {11, {32, 219, 219, 219, 219, 219, 219, 219, 47, 45, 61}},
    /* 53 */ {11, {222, 221, 219, 219, 32, 32, 32, 32, 32, 32, 32}},
    /* 54 */ {11, {219, 32, 219, 219, 32, 32, 32, 32, 32, 32, 32}},
    /* 55 */ { 6, {222, 221, 219, 222, 219, 32}},
    /* 56 */ {11, {222, 221, 219, 222, 222, 221, 219, 44, 45, 61, 32}},
    /* 57 */ {11, {222, 221, 219, 222, 32, 32, 32, 32, 32, 32, 32}},
    /* 58 */ { 6, {32, 32, 221, 222, 32, 32}},
    /* 59 */ { 6, {32, 219, 221, 222, 219, 32}},
}};
// clang-format on

std::string line_text(const FigureLine& line) {
    // One char per used code, cell 0 first, so the string's length equals cells.
    std::string text;
    for (int i = 0; i < line.cells; ++i) text += static_cast<char>(line.codes[i]);
    return text;
}

}  // namespace

// Resets the board for a new game: 7, 5 and 3 Quorbles (15 in all), FIGROW rebuilt from the table,
// band tops and slot columns. Band top is (r-1)*17+2, giving rows 2, 19 and 36; frames reach
// offset 13 at most (L_REST: offset 11 plus 3 lines), so row 3's band ends at row 49.
void INIT_QUORBLES() {
    auto& s = shared();
    s.ROWCOUNT[1] = 7;
    s.ROWCOUNT[2] = 5;
    s.ROWCOUNT[3] = 3;
    for (int i = 0; i < 60; ++i) s.FIGROW[i] = line_text(kFigureLines[i]);
    for (int r = 1; r <= 3; ++r) s.ROWTOP[r] = static_cast<int16_t>((r - 1) * 17 + 2);
    // Row 1: seven slots 9 columns apart, at 17, 26 and so on up to 71.
    for (int slot = 1; slot <= 7; ++slot) {
        s.SLOTCOL[1][slot] = static_cast<int16_t>((slot - 1) * 9 + 17);
    }
    for (int slot = 1; slot <= 7; ++slot) {
        // Row 2: five slots 10 apart, at 25 to 65; slots 6 and 7 get column 0, which draw_frame
        // treats as empty. Row 3 below does likewise with three slots at 33, 43 and 53.
        s.SLOTCOL[2][slot] = static_cast<int16_t>(slot <= 5 ? (slot - 1) * 10 + 25 : 0);
    }
    for (int slot = 1; slot <= 7; ++slot) {
        s.SLOTCOL[3][slot] = static_cast<int16_t>(slot <= 3 ? (slot - 1) * 10 + 33 : 0);
    }
    // The shooters stand in staggered columns, not in one line.
    s.SLOTCOL[1][0] = 5;
    // Slot 0 is the row's shooter: columns 5, 8 and 6 for rows 1, 2 and 3, all derived from row
    // 1's.
    s.SLOTCOL[2][0] = static_cast<int16_t>(s.SLOTCOL[1][0] + 3);
    s.SLOTCOL[3][0] = static_cast<int16_t>(s.SLOTCOL[1][0] + 1);
}

// Forwards with an empty tail, so only the frame's own lines are printed.
void draw_frame(const Frame& frame, int r, int slot) { draw_frame(frame, r, slot, ""); }

// Line k goes to screen row ROWTOP[r] + first_offset + k at the slot's column; for example B_REST
// on row 2, slot 1 fills rows 25 to 29 at column 25. A zero column draws nothing.
void draw_frame(const Frame& frame, int r, int slot, std::string_view tail) {
    auto& s = shared();
    const int col = s.SLOTCOL[r][slot];
    if (col == 0) return;  // an empty slot holds no figure
    for (int k = 0; k < frame.count; ++k) {
        text_locate(s.ROWTOP[r] + frame.first_offset + k, col);
        text_print(s.FIGROW[frame.lines[k]]);
        // The tail follows each line's text, so blanks passed here can cover cells that a wider
        // frame drawn earlier left to the right.
        if (!tail.empty()) text_print(tail);
    }
}
