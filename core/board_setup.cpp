// A new game's board: the shooters, the question of who moves first, and the
// fifteen Quorbles in their standing pose.
#include "core/board_setup.h"

#include <cstdint>
#include <string>

#include "figures/figures.h"
#include "platform/api.h"
#include "state/shared_state.h"

void Plaats_Alle_Quorbles() {
    auto& s = shared();
    text_color(s.CFG.FG, s.CFG.BG);
    screen_clear();

    if (s.CFG.SHOOTERS == 1) text_color(s.CFG.HI, s.CFG.BG);
    for (int16_t r = 1; r <= 3; ++r) {
        draw_frame(H_FRONT, r, 0);
        draw_frame(B_SHOOTER, r, 0);
        draw_frame(L_REST, r, 0);
    }

    text_color(s.CFG.FG, s.CFG.BG);
    s.BEURT = BEURT_NONE;
    text_locate(25, 30);
    text_print("First move by You (1) or Me (2) ?", true);

    std::string key;
    do {
        key = key_poll();
        ANIMATE_SHOOTERS();
    } while (text_equal(key, "1") == 0 && text_equal(key, "2") == 0);

    s.BEURT = static_cast<int16_t>(number_from_text(key));
    text_locate(25, 30);
    text_print(text_spaces(33));
    text_locate(25, 30);
    // The answer keeps the colours the shooters' last pass left.
    text_print(s.BEURT == BEURT_HUMAN ? "Very well, you may start !" : "OK,I'll start !");
    delay_seconds(1.6);
    text_locate(25, 30);
    text_print(text_spaces(33));

    text_color(s.CFG.FG, s.CFG.BG);
    for (int16_t r = 1; r <= 3; ++r) {
        const int16_t last = s.ROWCOUNT[r];
        for (int16_t slot = 1; slot <= last; ++slot) {
            draw_frame(H_FRONT, r, slot);
            draw_frame(B_REST, r, slot);
            draw_frame(L_REST, r, slot);
        }
    }
}
