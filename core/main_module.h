// The program's entry routine: start-up, the turn loop, the end of a game,
// the good-bye line and the new game.
#pragma once

/** Runs the whole program; it ends inside through program_exit. */
void MAIN_MODULE();
