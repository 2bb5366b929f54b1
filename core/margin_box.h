// The numbered 3x3 boxes in the left margin that show a move's row and count
// beside the row's band.
#pragma once

/** Draws a reverse-coloured box at rows top..top+2, columns 1-3, with value on
    its middle line, and ends in the normal colours. */
void draw_margin_box(int top, int value);
