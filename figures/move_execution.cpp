// Carrying out a move: the shooter looks around and raises its gun, the board
// turns to the row, the Quorbles are shot, the gun is lowered, the margin
// boxes are blanked and every row is counted again.
#include <cstdint>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace {

using board::TimedFrame;

// clang-format off
constexpr TimedFrame kRaise[] = {
    {B_ARM1, 0.2 },
    {B_ARM2, 0.2 },
    {B_GUN,  0.35},
    {B_AIM,  0.2 },
};
// clang-format on

// Five blanks after each line clear what a wider gun line left to its right.
constexpr const char* kGunBlanks = "     ";

constexpr int kBoxOffsets[] = {3, 4, 5, 7, 8, 9};

}  // namespace

void gun_raise() {
    auto& s = shared();
    board::play_on_shooter(kRaise, s.RIJ);
}

void gun_lower() {
    auto& s = shared();
    board::shooter_colour_if_second();
    draw_frame(B_GUN, s.RIJ, 0, kGunBlanks);
    delay_seconds(0.2);
    draw_frame(B_ARM2, s.RIJ, 0, kGunBlanks);
    delay_seconds(0.2);
    draw_frame(B_ARM1, s.RIJ, 0, kGunBlanks);
    delay_seconds(0.2);
    draw_frame(B_SHOOTER, s.RIJ, 0, kGunBlanks);
}

void clear_margin_boxes() {
    auto& s = shared();
    for (int r = 1; r <= 3; ++r) {
        for (int offset : kBoxOffsets) {
            text_locate(s.ROWTOP[r] + offset, 1);
            text_print("   ");
        }
    }
    delay_seconds(0.2);
}

void recount_rows() {
    auto& s = shared();
    for (int r = 1; r <= 3; ++r) {
        s.ROWCOUNT[r] = 0;
        for (int slot = 1; slot <= 7; ++slot) {
            if (s.SLOTCOL[r][slot] != 0) ++s.ROWCOUNT[r];
        }
    }
}

void WIS_QUORBLES() {
    board::shooter_colour_if_second();
    shooter_look_around();
    gun_raise();
    board_turns_to_row();
    shoot_quorbles();
    gun_lower();
    clear_margin_boxes();
    recount_rows();
}
