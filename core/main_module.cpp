// The main module: start-up order, the turn loop with its whose-turn line,
// the win screens, a new game on Y and the good-bye line on N or Esc.
#include "core/main_module.h"

#include "core/board_setup.h"
#include "core/move_entry.h"
#include "core/nim_strategy.h"
#include "core/win_screens.h"
#include "figures/figures.h"
#include "platform/api.h"
#include "screens/config.h"
#include "screens/title_page.h"
#include "state/shared_state.h"

namespace {

constexpr int kTurnRow = 49;
constexpr int kTurnCol = 60;
constexpr int kGoodbyeRow = 25;
constexpr int kGoodbyeCol = 30;
constexpr int16_t kFullBoard = 15;

// Returns after a move, a restart or a quit; BEURT then says which.
void play_turn() {
    auto& s = shared();
    text_color(s.CFG.FG, s.CFG.BG);
    text_locate(kTurnRow, kTurnCol);
    if (s.BEURT == BEURT_HUMAN) {
        text_print(" * It's your turn *");
        // Only keys typed once the player's turn is shown count.
        key_buffer_clear();
        VRAAG_RIJ_KOL_2();
    } else {
        text_print("   * It's my turn *");
        ANIMATE_SHOOTERS();
        ANIMATE_QUORBLES();
        Bereken_Zet();
    }
}

void end_turn() {
    auto& s = shared();
    if (SpelGedaan() == 0) {
        s.BEURT = static_cast<int16_t>(-s.BEURT);
    } else if (SpelGedaan() != kFullBoard && s.BEURT != BEURT_QUIT) {
        s.BEURT = static_cast<int16_t>(s.BEURT ^ 3);
    }
    // A full board after a turn means the player restarted: the new answer stands.
}

[[noreturn]] void say_goodbye() {
    auto& s = shared();
    WIS_VELD();
    text_locate(kGoodbyeRow, kGoodbyeCol);
    text_print("Thank you for playing Quorble Nim.", true);
    do {
        s.KEYIN = key_poll();
        ANIMATE_SHOOTERS();
    } while (s.KEYIN.empty());
    screen_text_size(80, 25);
    text_color(7, 0);
    screen_clear();
    program_exit(0);
}

void new_game() {
    WIS_VELD();
    INIT_CONFIG();
    INIT_QUORBLES();
    Plaats_Alle_Quorbles();
}

}  // namespace

void MAIN_MODULE() {
    shared() = SharedState{};
    auto& s = shared();
    window_icon();
    INIT_CONFIG();
    INIT_QUORBLES();
    STARTSCHERM();
    screen_text_size(80, 50);
    Plaats_Alle_Quorbles();

    for (;;) {
        while (s.BEURT >= 0) {
            play_turn();
            end_turn();
        }
        if (s.BEURT == BEURT_HUMAN_WIN) {
            HUMAN_WIN();
        } else if (s.BEURT == BEURT_COMPUTER_WIN) {
            I_WIN();
        }
        if (s.BEURT == BEURT_QUIT) say_goodbye();
        new_game();
    }
}
