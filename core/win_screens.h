// The end of a game: blanking the playing field, the computer-wins and
// player-wins screens, and their "Another game?" question.
#pragma once

/** Blanks rows 2-49, columns 14-78, in the normal colours. */
void WIS_VELD();
/** The computer-wins banner, then the question; BEURT becomes 0 or BEURT_QUIT. */
void I_WIN();
/** The player-wins sentence with ten adjectives, then the question. */
void HUMAN_WIN();
