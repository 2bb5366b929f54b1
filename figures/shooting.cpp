// Shooting the Quorbles of a move: a frame-paced beam from the shooter's muzzle
// to each target in turn, a curtain of blocks over it, a wipe, the beam erased.
#include <cstdint>
#include <string>

#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace {

constexpr int kFullBlock = 219;
constexpr int kRate = 30;

// The run of AANTAL slots from first must all hold a Quorble.
bool move_fits(int r, int first, int last) {
    auto& s = shared();
    if (first == 0 || last < first || last > 7) return false;
    for (int slot = first; slot <= last; ++slot) {
        if (s.SLOTCOL[r][slot] == 0) return false;
    }
    return true;
}

void shoot_slot(int slot) {
    auto& s = shared();
    const int r = s.RIJ;
    const int beam_row = s.ROWTOP[r] + 6;
    const int shooter = s.SLOTCOL[r][0];
    const int target = s.SLOTCOL[r][slot];
    const int first_c = shooter + 11;
    const std::string block = text_char(kFullBlock);
    const std::string blocks = text_repeat(6, block);
    const std::string blanks = text_repeat(6, " ");

    board::shooter_colour();
    // The muzzle flashes between "=" and a block as the beam advances.
    for (int c = first_c; c <= target; c += 3) {
        frame_limit(kRate);
        text_locate(beam_row, shooter + 10);
        text_print(c % 2 != 0 ? "=" : block);
        text_locate(beam_row, c);
        text_print("===-");
    }
    text_locate(beam_row, shooter + 9);
    text_print("-=");

    board::normal_colours();
    // The curtain grows from the figure's middle to its top and bottom.
    for (int k = 1; k <= 7; ++k) {
        frame_limit(kRate);
        text_locate(beam_row + 1 - k, target);
        text_print(blocks);
        text_locate(beam_row + k, target);
        text_print(blocks);
    }
    delay_seconds(0.2);
    for (int k = 1; k <= 7; ++k) {
        text_locate(beam_row + 1 - k, target);
        text_print(blanks);
        text_locate(beam_row + k, target);
        text_print(blanks);
        frame_limit(kRate);
    }
    delay_seconds(0.2);
    for (int c = first_c; c <= target; c += 3) {
        frame_limit(kRate);
        text_locate(beam_row, c);
        text_print("   ");
    }
    s.SLOTCOL[r][slot] = 0;
}

}  // namespace

void shoot_quorbles() {
    auto& s = shared();
    const int r = s.RIJ;
    int16_t first = 0;
    for (int16_t slot = 1; slot <= 7; ++slot) {
        if (s.SLOTCOL[r][slot] != 0) {
            first = slot;
            break;
        }
    }
    const int last = first + s.AANTAL - 1;
    // A move the row cannot give is left alone: nothing drawn, nothing emptied.
    if (!move_fits(r, first, last)) return;
    board::shooter_colour();
    for (int slot = first; slot <= last; ++slot) shoot_slot(slot);
}
