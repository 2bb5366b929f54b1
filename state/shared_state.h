// The program-wide state that every routine of the game shares, with the game's
// own names and index ranges. One instance for the whole run: shared().
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Turn state values.
constexpr int16_t BEURT_NONE = 0;
constexpr int16_t BEURT_HUMAN = 1;
constexpr int16_t BEURT_COMPUTER = 2;
constexpr int16_t BEURT_HUMAN_WIN = -1;
constexpr int16_t BEURT_COMPUTER_WIN = -2;
constexpr int16_t BEURT_QUIT = -255;

struct CONFIG {
    int16_t FULLSCREEN = 0;
    std::string SCHEME;
    int16_t FG = 0;
    int16_t BG = 0;
    int16_t HI = 0;
    int16_t SHOOTERS = 0;
    bool operator==(const CONFIG&) const = default;
};

struct SharedState {
    // credits (title page)
    std::string AUTHOR, VERSION, TITLE;
    // player-wins screen
    std::string CURWORD;
    // board (figures): FIGROW[0..59] are FIGROW00..FIGROW59
    std::array<std::string, 60> FIGROW{};
    std::array<int16_t, 4> ROWCOUNT{};
    std::array<int16_t, 4> ROWTOP{};
    std::array<std::array<int16_t, 8>, 4> SLOTCOL{};
    // nim tables: PARITY holds one-character texts, code 0 at the start
    std::array<std::string, 4> BINROW{};
    std::array<char, 4> PARITY{};
    // current move and turn
    int16_t RIJ = 0;
    int16_t AANTAL = 0;
    int16_t BEURT = BEURT_NONE;
    // settings (screens)
    std::array<std::string, 11> SCHEMES{};
    int16_t SCHEMENR = 0;
    std::array<int16_t, 81> WORDUSED{};
    std::array<std::string, 81> WORDS{};
    CONFIG CFG{};
    // main module: the key of the last poll in the good-bye wait
    std::string KEYIN;

    bool operator==(const SharedState&) const = default;
};

/** The one instance; a test starts afresh with shared() = SharedState{}. */
SharedState& shared();
