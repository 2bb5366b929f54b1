// The stages of a move on the board, in the order WIS_QUORBLES runs them, and
// the colour roles the figures are drawn in. Tests call the stages one by one.
#pragma once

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

}  // namespace board
