// The numbered 3x3 boxes in the left margin that show a move's row and count
// beside the row's band.
#include "core/margin_box.h"

#include "platform/api.h"
#include "state/shared_state.h"

void draw_margin_box(int top, int value) {
    auto& s = shared();
    text_locate(top, 1);
    text_color(s.CFG.BG, s.CFG.FG);
    text_print("   ");
    text_locate(top + 1, 1);
    text_print(text_from_int(value));
    text_print(" ");
    text_locate(top + 2, 1);
    text_print("   ");
    text_color(s.CFG.FG, s.CFG.BG);
}
