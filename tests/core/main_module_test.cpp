// Tests of the main module: the start-up order, the turn loop and its
// whose-turn line, both win screens, a new game, restart, quit, the good-bye
// line and the end of the program, all as whole runs on the headless backend.
#include "core/main_module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/core/game_bot.h"
#include "tests/support/game_test.h"

namespace {

constexpr int64_t kCapUs = 7'200'000'000;  // two hours of virtual time

class MainModuleTest : public GameTest {
protected:
    /** Runs action every 20 ms of virtual time until it returns false. */
    void watch(std::function<bool()> action) { watchers_.push_back(std::move(action)); }

    /** Runs the whole program with the bot; gives the exit status (-1: none). */
    int run_program() {
        bot.start();
        schedule_watchers(20'000);
        const auto status = run_capped(MAIN_MODULE, kCapUs);
        EXPECT_FALSE(capped()) << "the run did not end";
        return status.value_or(-1);
    }

    void expect_last_screen_empty() {
        const Screen& screen = platform_screen();
        EXPECT_EQ(screen.rows(), 25);
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(row_text(row), std::string(80, ' ')) << row;
            EXPECT_TRUE(attrs_are(row, 1, 80, attr_of(7, 0))) << row;
        }
    }

    std::vector<std::string> events_of(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : backend.events()) {
            if (e.text.rfind(prefix, 0) == 0) out.push_back(e.text);
        }
        return out;
    }

    GameBot bot{backend};
    TempFolder folder_;  // each test in a fresh current folder

private:
    void schedule_watchers(int64_t t_us) {
        backend.at(t_us, [this, t_us] {
            for (auto& w : watchers_) {
                if (w && !w()) w = nullptr;
            }
            schedule_watchers(t_us + 20'000);
        });
    }
    std::vector<std::function<bool()>> watchers_;
};

TEST_F(MainModuleTest, StartUpOrder) {
    // Stop on the title page and look at what happened before it.
    bot.saw_title = true;  // the bot types nothing there
    backend.at(5'000'000, [] { throw ProgramEnd{42}; });
    EXPECT_EQ(run_program(), 42);
    const auto& events = backend.events();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0].text, "window_icon own") << "the icon comes first";
    EXPECT_EQ(events[1].text, "window_title Quorble Nim");
    // The configuration was read (and created) before the title page.
    EXPECT_TRUE(std::filesystem::exists("quorble2022.ini"));
    EXPECT_EQ(shared().CFG.FG, 2);
    EXPECT_EQ(shared().ROWCOUNT[1], 7) << "board tables set before the title page";
    EXPECT_EQ(platform_screen().rows(), 25);
    EXPECT_EQ(screen_text(18, 27, 11), "Quorble Nim");
}

TEST_F(MainModuleTest, EnterGoesToTheBoardAndTheFirstMoveQuestion) {
    bot.first_moves = {""};  // leave the question unanswered
    std::string question_row;
    int rows = 0;
    backend.at(30'000'000, [&] {
        question_row = screen_text(25, 30, 33);
        rows = platform_screen().rows();
        throw ProgramEnd{42};
    });
    EXPECT_EQ(run_program(), 42);
    EXPECT_EQ(rows, 50);
    EXPECT_EQ(question_row, "First move by You (1) or Me (2) ?");
    EXPECT_EQ(shared().BEURT, BEURT_NONE);
}

// The computer moves first and wins; Y starts a second game without the title
// page, which the computer wins again; N leads to the good-bye line and the end.
TEST_F(MainModuleTest, ComputerWinsTwiceThenGoodBye) {
    bot.first_moves = {"2"};
    bot.play = GameBot::Play::kOneFromFirstRow;
    bot.another_game = {"y", "n"};
    EXPECT_EQ(run_program(), 0);
    EXPECT_EQ(bot.questions, 2);
    EXPECT_EQ(bot.win_screens, 2);
    EXPECT_TRUE(bot.saw_goodbye);
    EXPECT_EQ(events_of("window_title").size(), 1u) << "the title page is shown once";
    EXPECT_EQ(shared().BEURT, BEURT_QUIT);
    expect_last_screen_empty();
}

TEST_F(MainModuleTest, ComputerWinScreenShowsIWin) {
    bot.first_moves = {"2"};
    bot.play = GameBot::Play::kOneFromFirstRow;
    bot.another_game = {"n"};
    bot.goodbye_key = false;
    std::string banner, prompt, goodbye, box;
    int16_t beurt_at_win = 0;
    watch([&] {
        if (prompt.empty() && GameBot::cells(28, 29, 20) == "Another game? Press ") {
            banner = GameBot::cells(22, 30, 28);
            prompt = GameBot::cells(28, 29, 30);
            beurt_at_win = shared().BEURT;
        }
        if (GameBot::cells(25, 30, 34) == "Thank you for playing Quorble Nim.") {
            goodbye = GameBot::cells(25, 1, 80);
            throw ProgramEnd{42};
        }
        return true;
    });
    EXPECT_EQ(run_program(), 42);
    EXPECT_EQ(beurt_at_win, BEURT_COMPUTER_WIN);
    EXPECT_EQ(banner, std::string("\xDE\xDB\xDB\xDD   \xDB\xDB \xDB\xDB \xDB\xDB \xDE\xDB\xDB\xDD "
                                  "\xDC\xDB\xDB\xDB\xDB\xDB\xDC"));
    EXPECT_EQ(prompt, "Another game? Press  Y  or  N ");
    // The good-bye line stands in the blanked field; the shooters stay at the left.
    EXPECT_EQ(goodbye.substr(13),
              std::string(16, ' ') + "Thank you for playing Quorble Nim." + std::string(17, ' '));
    EXPECT_EQ(shared().BEURT, BEURT_QUIT);
}

TEST_F(MainModuleTest, PlayerWinsThenGoodBye) {
    bot.first_moves = {"1"};
    bot.play = GameBot::Play::kWell;
    bot.another_game = {"n"};
    std::string sentence;
    watch([&] {
        if (GameBot::cells(28, 36, 10) != "YOU WIN !?") return true;
        sentence = GameBot::cells(22, 30, 31);
        return false;
    });
    EXPECT_EQ(run_program(), 0);
    EXPECT_EQ(sentence, "Through Some Amazingly Graceful");
    EXPECT_EQ(bot.win_screens, 1);
    EXPECT_TRUE(bot.saw_goodbye);
    expect_last_screen_empty();
}

// The whose-turn line alternates, starting with the side that moves first.
class TurnLineTest : public MainModuleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(TurnLineTest, Alternates) {
    const std::string first = GetParam();
    bot.first_moves = {first};
    bot.play = GameBot::Play::kOneFromFirstRow;
    EXPECT_EQ(run_program(), 0);
    ASSERT_GE(bot.turn_lines.size(), 4u);
    for (size_t i = 0; i < bot.turn_lines.size(); ++i) {
        const bool player = (i % 2 == 0) == (first == "1");
        EXPECT_EQ(bot.turn_lines[i], player ? " * It's your turn *" : "   * It's my turn *") << i;
    }
    EXPECT_EQ(bot.win_screens, 1);
}

INSTANTIATE_TEST_SUITE_P(FirstMove, TurnLineTest, ::testing::Values("1", "2"));

TEST_F(MainModuleTest, EscDuringTheFirstMoveGoesToGoodBye) {
    bot.first_moves = {"1"};
    bot.instead_of_move = [](int) { return std::vector<std::string>{"\x1b"}; };
    EXPECT_EQ(run_program(), 0);
    EXPECT_EQ(bot.win_screens, 0);
    EXPECT_EQ(bot.player_turns, 1);
    EXPECT_TRUE(bot.saw_goodbye);
    expect_last_screen_empty();
}

TEST_F(MainModuleTest, EscAtTheCountPromptKeepsTheRowBox) {
    bot.first_moves = {"1"};
    bot.goodbye_key = false;
    // A normal first move, then on the next turn row 2 and Esc.
    bot.instead_of_move = [](int turn) {
        return turn == 2 ? std::vector<std::string>{"2", "\x1b"} : std::vector<std::string>{};
    };
    std::string box;
    uint8_t box_attr = 0;
    watch([&] {
        if (GameBot::cells(25, 30, 34) != "Thank you for playing Quorble Nim.") return true;
        box = GameBot::cells(19 + 4, 1, 3);
        box_attr = attr_at(19 + 4, 1);
        throw ProgramEnd{42};
    });
    EXPECT_EQ(run_program(), 42);
    EXPECT_EQ(box, " 2 ");
    EXPECT_EQ(box_attr, attr_of(0, 2));
    EXPECT_EQ(bot.win_screens, 0);
}

// R restarts: the first-move question comes back, the board is full and the
// turn goes to the side chosen there, even the player again.
TEST_F(MainModuleTest, RestartDuringAMove) {
    bot.first_moves = {"1", "1"};
    bot.play = GameBot::Play::kOneFromFirstRow;
    bot.instead_of_move = [](int turn) {
        return turn == 2 ? std::vector<std::string>{"r"} : std::vector<std::string>{};
    };
    std::vector<int> totals_at_question;
    bool in_question = false;
    watch([&] {
        const bool question = GameBot::cells(25, 30, 5) == "First";
        if (question && !in_question) {
            const auto& s = shared();
            totals_at_question.push_back(s.ROWCOUNT[1] + s.ROWCOUNT[2] + s.ROWCOUNT[3]);
        }
        in_question = question;
        return true;
    });
    EXPECT_EQ(run_program(), 0);
    EXPECT_EQ(bot.questions, 2);
    EXPECT_EQ(bot.win_screens, 1);
    EXPECT_EQ(totals_at_question, (std::vector<int>{15, 15}));
    // After the restart the player moves first again: "your turn" twice in a row.
    bool twice = false;
    for (size_t i = 1; i < bot.turn_lines.size(); ++i) {
        twice |= bot.turn_lines[i] == " * It's your turn *" &&
                 bot.turn_lines[i - 1] == bot.turn_lines[i];
    }
    EXPECT_TRUE(twice);
}

// Keys typed during the computer's turn wait there and are dropped when the
// player's turn begins.
TEST_F(MainModuleTest, KeysTypedAheadOfThePlayersTurnAreDropped) {
    bot.first_moves = {"2"};
    bot.play = GameBot::Play::kOneFromFirstRow;
    bool typed_ahead = false;
    int still_waiting = 0;
    std::vector<int16_t> counts_at_second_turn;
    int my_turns = 0;
    std::string last_line;
    watch([&] {
        const std::string line = GameBot::cells(49, 60, 19);
        if (line == "   * It's my turn *") {
            if (!typed_ahead) {
                typed_ahead = true;
                platform_keys().push("3");
                platform_keys().push("3");
            } else if (my_turns == 1 && platform_keys().size() == 2) {
                ++still_waiting;
            }
        }
        if (line != last_line && line == "   * It's my turn *") {
            ++my_turns;
            if (my_turns == 2) {
                const auto& s = shared();
                counts_at_second_turn = {s.ROWCOUNT[1], s.ROWCOUNT[2], s.ROWCOUNT[3]};
            }
        }
        last_line = line;
        return my_turns < 2;
    });
    EXPECT_EQ(run_program(), 0);
    EXPECT_GT(still_waiting, 0) << "the computer's turn drops no keys";
    // The computer took one from row 1, the player one from row 1: row 3 is whole.
    EXPECT_EQ(counts_at_second_turn, (std::vector<int16_t>{5, 5, 3}));
}

// N typed together with another key: the waiting key ends the good-bye wait.
TEST_F(MainModuleTest, WaitingKeyEndsTheGoodByeWait) {
    bot.first_moves = {"2"};
    bot.play = GameBot::Play::kOneFromFirstRow;
    bot.another_game = {"?"};  // the bot's own answer is no answer
    bot.goodbye_key = false;
    watch([&] {
        if (GameBot::cells(28, 29, 20) != "Another game? Press ") return true;
        platform_keys().push("n");
        platform_keys().push("q");
        return false;
    });
    EXPECT_EQ(run_program(), 0);
    EXPECT_TRUE(bot.saw_goodbye || platform_screen().rows() == 25);
    expect_last_screen_empty();
}

TEST_F(MainModuleTest, ClosingTheWindowDuringAnAnimationEnds) {
    bot.first_moves = {"2"};
    int64_t close_us = 0;
    watch([&] {
        if (GameBot::cells(49, 60, 19) != "   * It's my turn *") return true;
        close_us = now_us() + 300'000;
        backend.close_at(close_us);
        return false;
    });
    EXPECT_EQ(run_program(), 0);
    ASSERT_GT(close_us, 0);
    EXPECT_LT(now_us() - close_us, 2'000) << "ended inside the wait";
    EXPECT_FALSE(bot.saw_goodbye) << "no good-bye line on a close";
    EXPECT_EQ(platform_screen().rows(), 50);
}

// Changes kept on the setup page without saving hold for the first game
// only; the second game reads the file again.
TEST_F(MainModuleTest, UnsavedSetupHoldsForTheFirstGameOnly) {
    bot.saw_title = true;
    // On the title page: setup, Down, Space, Space (scheme 2), Enter, Enter.
    int64_t t = 0;
    for (const std::string& key :
         {std::string("s"), kKeyDown, kKeySpace, kKeySpace, kKeyEnter, kKeyEnter}) {
        t += 100'000;
        key_at(t, key);
    }
    bot.first_moves = {"2"};
    bot.play = GameBot::Play::kOneFromFirstRow;
    bot.another_game = {"y", "n"};
    std::vector<int16_t> fg_at_question;
    bool in_question = false;
    watch([&] {
        const bool question = GameBot::cells(25, 30, 5) == "First";
        if (question && !in_question) fg_at_question.push_back(shared().CFG.FG);
        in_question = question;
        return true;
    });
    EXPECT_EQ(run_program(), 0);
    ASSERT_EQ(fg_at_question.size(), 2u);
    EXPECT_EQ(fg_at_question[0], 7) << "KTX-31 White in the first game";
    EXPECT_EQ(fg_at_question[1], 2) << "the file's default in the second";
}

}  // namespace
