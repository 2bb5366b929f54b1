// The board's reaction to a shot: every standing Quorble turns its head towards
// the row about to be shot, one after another, row by row and slot by slot.
#include <string>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"

void board_turns_to_row() {
    auto& s = shared();
    // One letter per row: Up, Down, or Left towards the row's own shooter.
    std::string looks;
    if (s.RIJ == 1) {
        looks = "LUU";
    } else if (s.RIJ == 2) {
        looks = "DLU";
    } else {
        looks = "DDL";
    }
    board::normal_colours();
    for (int r = 1; r <= 3; ++r) {
        const std::string look = text_mid(looks, r, 1);
        for (int slot = 1; slot <= 7; ++slot) {
            if (s.SLOTCOL[r][slot] == 0) continue;
            if (text_equal(look, "U")) {
                draw_frame(H_UP, r, slot);
            } else if (text_equal(look, "D")) {
                draw_frame(H_DOWN, r, slot);
            } else {
                draw_frame(H_LEFT1, r, slot);
                delay_seconds(0.2);
                draw_frame(H_LEFT2, r, slot);
            }
            delay_seconds(0.2);
        }
    }
}
