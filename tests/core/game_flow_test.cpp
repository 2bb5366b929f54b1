// Whole games on the headless backend: the routines of the game core called
// in the order of the turn loop, from the first-move question to either win
// screen and "Another game?".
#include <array>

#include "core/board_setup.h"
#include "core/move_entry.h"
#include "core/nim_strategy.h"
#include "core/win_screens.h"
#include "tests/core/core_fixture.h"
#include "tests/core/game_bot.h"

namespace {

class GameFlowTest : public CoreTest {
protected:
    /** The player's keys for a turn: the winning move when there is one,
        else one Quorble from the first row that holds any. */
    std::vector<std::string> player_keys(bool plays_well) {
        return GameBot::move_for(plays_well ? GameBot::Play::kWell
                                            : GameBot::Play::kOneFromFirstRow);
    }

    /** Turns until the game ends; returns the number of turns. */
    int play(bool plays_well) {
        auto& s = shared();
        int turns = 0;
        while (s.BEURT >= 0) {
            ++turns;
            text_color(s.CFG.FG, s.CFG.BG);
            text_locate(49, 60);
            if (s.BEURT == BEURT_HUMAN) {
                text_print(" * It's your turn *");
                key_buffer_clear();
                EXPECT_EQ(cells(49, 60, 78), " * It's your turn *");
                for (const auto& key : player_keys(plays_well)) platform_keys().push(key);
                VRAAG_RIJ_KOL_2();
            } else {
                text_print("   * It's my turn *");
                EXPECT_EQ(cells(49, 60, 78), "   * It's my turn *");
                ANIMATE_SHOOTERS();
                ANIMATE_QUORBLES();
                Bereken_Zet();
            }
            if (SpelGedaan() == 0) {
                s.BEURT = static_cast<int16_t>(-s.BEURT);
            } else if (SpelGedaan() != 15 && s.BEURT != BEURT_QUIT) {
                s.BEURT = static_cast<int16_t>(s.BEURT ^ 3);
            }
            if (turns > 40) break;
        }
        return turns;
    }

    void new_game(const std::string& first) {
        WIS_VELD();
        INIT_CONFIG();
        INIT_QUORBLES();
        keys({first});
        Plaats_Alle_Quorbles();
    }
};

TEST_F(GameFlowTest, PlayerWinsThenPlaysAgain) {
    auto& s = shared();
    fresh_game();
    keys({"1"});
    Plaats_Alle_Quorbles();
    ASSERT_EQ(s.BEURT, BEURT_HUMAN);
    const int turns = play(true);
    EXPECT_EQ(s.BEURT, BEURT_HUMAN_WIN);
    EXPECT_EQ(turns % 2, 1);  // the player moved first and last
    EXPECT_EQ(s.ROWCOUNT, (std::array<int16_t, 4>{0, 0, 0, 0}));
    keys({"y"});
    HUMAN_WIN();
    EXPECT_EQ(s.BEURT, BEURT_NONE);
    EXPECT_EQ(cells(28, 36, 45), "YOU WIN !?");

    new_game("2");
    EXPECT_EQ(s.BEURT, BEURT_COMPUTER);
    EXPECT_EQ(s.ROWCOUNT, (std::array<int16_t, 4>{0, 7, 5, 3}));
    EXPECT_NE(cells(28, 36, 45), "YOU WIN !?");
    EXPECT_EQ(failure_count(), 0);
}

TEST_F(GameFlowTest, ComputerWinsThenGoodBye) {
    auto& s = shared();
    fresh_game();
    keys({"2"});
    Plaats_Alle_Quorbles();
    ASSERT_EQ(s.BEURT, BEURT_COMPUTER);
    const int turns = play(false);
    EXPECT_EQ(s.BEURT, BEURT_COMPUTER_WIN);
    EXPECT_EQ(turns % 2, 1);  // the computer moved first and last
    EXPECT_EQ(SpelGedaan(), 0);
    keys({"n"});
    I_WIN();
    EXPECT_EQ(s.BEURT, BEURT_QUIT);
    EXPECT_EQ(cells(28, 29, 41), "Another game?");
    EXPECT_EQ(failure_count(), 0);
}

// Esc in the middle of a game ends the turn loop with no win screen.
TEST_F(GameFlowTest, QuitDuringAGame) {
    auto& s = shared();
    fresh_game();
    keys({"1"});
    Plaats_Alle_Quorbles();
    text_locate(49, 60);
    key_buffer_clear();
    keys({"1", "2"});
    VRAAG_RIJ_KOL_2();
    s.BEURT = static_cast<int16_t>(s.BEURT ^ 3);
    Bereken_Zet();
    s.BEURT = static_cast<int16_t>(s.BEURT ^ 3);
    keys({"2", "\x1b"});
    VRAAG_RIJ_KOL_2();
    EXPECT_EQ(s.BEURT, BEURT_QUIT);
    EXPECT_EQ(cells(23, 1, 3), " 2 ");
}

}  // namespace
