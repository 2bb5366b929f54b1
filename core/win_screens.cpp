// The end of a game: blanking the playing field, the computer-wins and
// player-wins screens, and their "Another game?" question.
#include "core/win_screens.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "figures/figures.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace {

// Appends text_char of each code in list order, so an empty list gives an empty string.
std::string from_codes(std::initializer_list<int> codes) {
    std::string text;
    for (int code : codes) text = text_concat(text, text_char(code));
    return text;
}

// One banner line: the screen row it goes on and its text, which I_WIN prints from column 30.
struct BannerRow {
    int row;
    std::string text;
};

/** I WIN in block letters, 28 columns from column 30. */
const std::array<BannerRow, 4>& banner() {
    // clang-format off
    static const std::array<BannerRow, 4> rows{{
        {22, from_codes({222,219,219,221, 32,32,32, 219,219,32,219,219,32,219,219, 32, 222,219,219,221, 32, 220,219,219,219,219,219,220})},
        {23, from_codes({ 32,219,219, 32, 32,32,32, 219,219,32,219,219,32,219,219, 32,  32,219,219, 32, 32, 219,219, 32, 32, 32,219,219})},
        {24, from_codes({ 32,219,219, 32, 32,32,32, 219,219,32,219,219,32,219,219, 32,  32,219,219, 32, 32, 219,219, 32, 32, 32,219,219})},
        {25, from_codes({222,219,219,221, 32,32,32, 223,219,219,219,219,219,219,223, 32, 222,219,219,221, 32, 219,219, 32, 32, 32,219,219})},
    }};
    // clang-format on
    return rows;
}

/** Asks for another game at (row, col); the first text goes in the colours in force. */
void another_game(int row, int col) {
    auto& s = shared();
    text_locate(row, col);
    text_print("Another game? Press ");
    // Y and N stand out in reversed colours; the normal pair is restored before the wait, so later
    // prints come out in normal colours.
    text_color(s.CFG.BG, s.CFG.FG);
    text_print(" Y ");
    text_color(s.CFG.FG, s.CFG.BG);
    text_print(" or ");
    text_color(s.CFG.BG, s.CFG.FG);
    text_print(" N ");
    text_color(s.CFG.FG, s.CFG.BG);

    std::string key;
    do {
        // Lowercasing lets Y and y, N and n count alike; the shooters keep animating after every
        // poll, even one that brings no key.
        key = text_lower(key_poll());
        ANIMATE_SHOOTERS();
    } while (text_equal(key, "y") == 0 && text_equal(key, "n") == 0);
    // N sets BEURT_QUIT, which MAIN_MODULE answers with the good-bye line; Y sets BEURT_NONE and
    // the main loop starts a new game.
    s.BEURT = text_equal(key, "n") != 0 ? BEURT_QUIT : BEURT_NONE;
}

}  // namespace

// Forty-eight rows of 65 spaces each from column 14, so columns 1-13, which hold the margin boxes,
// are left untouched.
void WIS_VELD() {
    auto& s = shared();
    text_color(s.CFG.FG, s.CFG.BG);
    for (int16_t row = 2; row <= 49; ++row) {
        text_locate(row, 14);
        text_print(text_spaces(65));
    }
}

void I_WIN() {
    delay_seconds(1);
    WIS_VELD();  // leaves the normal colours for the banner
    for (const auto& line : banner()) {
        text_locate(line.row, 30);
        text_print(line.text);
    }
    // The question goes below the banner, whose last line is row 25.
    another_game(28, 29);
}

void HUMAN_WIN() {
    auto& s = shared();
    delay_seconds(1);
    WIS_VELD();
    text_locate(22, 30);
    text_print("Through Some Amazingly Graceful", true);
    text_locate(24, 30);
    text_print("but", true);
    text_locate(26, 30);
    text_print("Personal Miscalculation,", true);
    text_locate(28, 36);
    text_print("YOU WIN !?", true);

    text_color(s.CFG.HI, s.CFG.BG);
    for (int16_t pass = 1; pass <= 10; ++pass) {
        int16_t r = 0;
        do {
            // Drawn again until it hits an index not yet marked in WORDUSED, so no marked word
            // comes up twice; with random_next below 1 the index runs 1 to 80.
            r = static_cast<int16_t>(num_floor(80.0f * random_next()) + 1);
        } while (s.WORDUSED[r] == 1);
        s.WORDUSED[r] = 1;
        s.CURWORD = s.WORDS[r];
        frame_limit(30);
        text_locate(24, 34);
        // Twenty blanks wipe the previous word before the next is printed in the same place.
        text_print(text_spaces(20));
        text_locate(24, 34);
        text_print(s.CURWORD);
        delay_seconds(1.0f + 0.7f * random_next());
        ANIMATE_SHOOTERS();
    }
    another_game(30, 30);
}
