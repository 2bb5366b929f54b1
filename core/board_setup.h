// A new game's board: the shooters, the question of who moves first, and the
// fifteen Quorbles in their standing pose.
#pragma once

/** Draws the board, asks who moves first and leaves the answer in BEURT. */
void Plaats_Alle_Quorbles();
