// The colour roles of the board, taken from the configuration as it stands.
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace board {

void normal_colours() {
    auto& s = shared();
    text_color(s.CFG.FG, s.CFG.BG);
}

void reverse_colours() {
    auto& s = shared();
    text_color(s.CFG.BG, s.CFG.FG);
}

void second_colour() {
    auto& s = shared();
    text_color(s.CFG.HI, s.CFG.BG);
}

void shooter_colour_if_second() {
    auto& s = shared();
    if (s.CFG.SHOOTERS == 1) second_colour();
}

void shooter_colour() {
    auto& s = shared();
    if (s.CFG.SHOOTERS == 1) {
        second_colour();
    } else {
        normal_colours();
    }
}

}  // namespace board
