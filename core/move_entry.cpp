// The player's move: a row key and a count key, each confirmed by a margin box,
// with refusals, Space to give up the row, R to restart and Esc to quit.
#include "core/move_entry.h"

#include <cstdint>
#include <string>

#include "core/board_setup.h"
#include "core/margin_box.h"
#include "core/nim_strategy.h"
#include "core/win_screens.h"
#include "figures/figures.h"
#include "platform/api.h"
#include "screens/config.h"
#include "state/shared_state.h"

namespace {

/** Polls until a key comes, keeping every figure moving after each poll. */
std::string wait_key() {
    std::string key;
    do {
        key = key_poll();
        ANIMATE_SHOOTERS();
        ANIMATE_QUORBLES();
    } while (key.empty());
    return key;
}

bool is_restart(const std::string& key) {
    return text_equal(key, "r") != 0 || text_equal(key, "R") != 0;
}

bool is_escape(const std::string& key) { return text_equal(key, text_char(27)) != 0; }

void restart() {
    WIS_VELD();
    INIT_CONFIG();
    INIT_QUORBLES();
    Plaats_Alle_Quorbles();
}

}  // namespace

void VRAAG_RIJ_KOL_2() {
    auto& s = shared();
    for (;;) {
        // Row prompt.
        std::string key = wait_key();
        if (is_restart(key)) return restart();
        if (is_escape(key)) {
            s.BEURT = BEURT_QUIT;
            return;
        }
        s.RIJ = static_cast<int16_t>(number_from_text(key));
        if (s.RIJ < 1 || s.RIJ > 3) continue;
        if (s.ROWCOUNT[s.RIJ] == 0) {
            Knik_Nee();
            continue;
        }
        const int top = s.ROWTOP[s.RIJ];
        draw_margin_box(top + 3, s.RIJ);

        // Count prompt.
        key = wait_key();
        if (is_restart(key)) return restart();
        if (is_escape(key)) {
            s.BEURT = BEURT_QUIT;
            return;
        }
        if (text_equal(key, " ") != 0) {
            text_locate(top + 3, 1);
            text_color(s.CFG.FG, s.CFG.BG);
            text_print("   ");
            text_locate(top + 4, 1);
            text_print("   ");
            text_locate(top + 5, 1);
            text_print("   ");
            continue;
        }
        s.AANTAL = static_cast<int16_t>(number_from_text(key));
        if (s.AANTAL < 1 || s.AANTAL > s.ROWCOUNT[s.RIJ]) {
            // The row is given up too: the move starts again from its row.
            Knik_Nee();
            continue;
        }
        draw_margin_box(top + 7, s.AANTAL);
        WIS_QUORBLES();
        Convert_To_BIN();
        return;
    }
}
