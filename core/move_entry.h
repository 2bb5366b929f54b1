// The player's move: a row key and a count key, each confirmed by a margin box,
// with refusals, Space to give up the row, R to restart and Esc to quit.
#pragma once

/** One turn of the player: a move, a restart (R) or a quit (Esc). */
void VRAAG_RIJ_KOL_2();
