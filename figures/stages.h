// The stages of a move on the board, in the order WIS_QUORBLES runs them, and
// the colour roles the figures are drawn in. Tests call the stages one by one.
#pragma once

#include "figures/figures.h"
#include "platform/api.h"

void shooter_look_around();
void gun_raise();
void board_turns_to_row();
void shoot_quorbles();
void gun_lower();
void clear_margin_boxes();
void recount_rows();

namespace board {

/** FG on BG. */
void normal_colours();
/** BG on FG: the margin boxes. */
void reverse_colours();
/** HI on BG. */
void second_colour();
/** The second colour when SHOOTERS is 1, otherwise nothing: the colour in force stays. */
void shooter_colour_if_second();
/** Always sets a colour: the second when SHOOTERS is 1, else the normal colours. */
void shooter_colour();

/** A frame of the shooter and the pause that shows it. */
struct TimedFrame {
    const Frame& frame;
    double wait_s;
};

/** Draws each frame on the shooter of row r and pauses after it. */
template <typename Frames>
void play_on_shooter(const Frames& frames, int r) {
    for (const TimedFrame& step : frames) {
        draw_frame(step.frame, r, 0);
        delay_seconds(step.wait_s);
    }
}

}  // namespace board
