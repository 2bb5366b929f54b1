// The computer's side of Nim: the binary position tables, the count of
// Quorbles left, and the search and display of the computer's move.
#pragma once

#include <cstdint>

/** Refreshes BINROW and PARITY from ROWCOUNT. */
void Convert_To_BIN();
/** The Quorbles left on the board: 0 empty, 15 full. */
int16_t SpelGedaan();
/** Chooses the computer's move, shows it in the margin and carries it out. */
void Bereken_Zet();
