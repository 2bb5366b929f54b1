// Measures the virtual duration of each stage of a scripted game on the
// headless backend and prints it beside the bounds that the routines' own
// waits add up to. Usage: quorble-stage-times [computer|player|window]
// "window" plays the short game of the real-window test and prints the
// virtual times of its events for comparison with the wall clock.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/main_module.h"
#include "tests/core/game_bot.h"

namespace {

// One timed span of the run, in virtual microseconds; the table prints to_us minus from_us in
// seconds beside the bound text.
struct Stage {
    std::string name;
    int64_t from_us = 0;
    int64_t to_us = 0;
    std::string bound;
};

}  // namespace

int main(int argc, char** argv) {
    // With no argument, or any word other than "player" or "window", the computer-wins game is
    // measured.
    const std::string mode = argc > 1 ? argv[1] : "computer";
    const bool player_wins = mode == "player";
    const bool window_game = mode == "window";
    // The game runs inside a fresh temporary folder, so any file it writes lands there and is
    // removed at the end; if mkdtemp fails, the program exits with 1.
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorble-stages-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return 1;
    std::filesystem::current_path(tmpl);

    HeadlessBackend backend;
    platform_start(backend);
    GameBot bot(backend);
    // In "player" mode the player moves first and the bot plays well; otherwise the computer moves
    // first and the bot takes one from the first row.
    bot.first_moves = {player_wins ? "1" : "2"};
    bot.play = player_wins ? GameBot::Play::kWell : GameBot::Play::kOneFromFirstRow;
    bot.another_game = {"n"};
    std::vector<std::pair<std::string, int64_t>> events;
    if (window_game) {
        // Enter and "2" typed together on the title page; the player then
        // empties row 1 and takes three from row 2; the computer wins.
        bot.saw_title = true;
        bot.first_moves = {""};
        // Both keys are queued at the same virtual instant, 1 s; the window events are later
        // printed relative to this moment.
        backend.key_at(1'000'000, "\r");
        backend.key_at(1'000'000, "2");
        // Each player turn is logged with its virtual time, and the bot types the returned keys
        // instead of choosing its own move.
        bot.instead_of_move = [&](int turn) {
            events.push_back({"your_turn_" + std::to_string(turn), backend.now_us()});
            return turn == 1 ? std::vector<std::string>{"1", "6"}
                             : std::vector<std::string>{"2", "3"};
        };
    }

    std::vector<Stage> stages;
    // -1 means the moment has not been seen yet; each of these is set once, at its first sighting.
    int64_t question_us = -1, answer_typed_us = -1, answer_shown_us = -1, board_empty_us = -1;
    int64_t turn_start_us = -1, goodbye_us = -1, goodbye_key_us = -1;
    std::string last_line;
    // Starts non-zero so that board_empty_us is set only when the count of standing Quorbles falls
    // to zero.
    int last_total = 15;
    size_t typed_seen = 0;
    int computer_turn = 0;
    bool your_turn_seen = false, prompt_seen = false;

    // A look at the screen and the state every virtual millisecond.
    std::function<void(int64_t)> watch = [&](int64_t t) {
        // Each look schedules the next one 1000 µs later, so the screen is sampled every virtual
        // millisecond for as long as the run lasts.
        backend.at(t, [&, t] {
            const auto& s = shared();
            // Only keys typed since the last look are scanned: the first "1" or "2" after the
            // question is the answer, and any first key after the good-bye line is the good-bye
            // key.
            for (; typed_seen < bot.typed.size(); ++typed_seen) {
                const auto& k = bot.typed[typed_seen];
                if (question_us >= 0 && answer_typed_us < 0 && (k.key == "1" || k.key == "2"))
                    answer_typed_us = k.t_us;
                if (goodbye_us >= 0 && goodbye_key_us < 0) goodbye_key_us = k.t_us;
            }
            // Only the 50-row screen carries the game's lines, so other screens are skipped.
            if (platform_screen().rows() == 50) {
                const std::string q = GameBot::cells(25, 30, 5);
                if (q == "First" && question_us < 0) question_us = t;
                if ((q == "Very " || q == "OK,I'") && answer_shown_us < 0) {
                    answer_shown_us = t;
                    stages.push_back({"first-move answer shown after the key", answer_typed_us, t,
                                      "<= 1.5 s (one shooters' pass)"});
                }
                // stages.size() == 1 lets this stage be added once, on the first blank look after
                // the answer appeared.
                if (answer_shown_us >= 0 && q == "     " && stages.size() == 1) {
                    stages.push_back({"answer on screen", answer_shown_us, t, "1.6 s"});
                }
                const std::string line = GameBot::cells(49, 60, 19);
                // Standing Quorbles by their slots: ROWCOUNT moves while the computer searches.
                int total = 0;
                for (int r = 1; r <= 3; ++r) {
                    for (int slot = 1; slot <= 7; ++slot) total += s.SLOTCOL[r][slot] != 0 ? 1 : 0;
                }
                // A changed status line ends the span that began at turn_start_us; only a span
                // that was showing the computer's line counts as a computer turn.
                if (line != last_line) {
                    if (last_line == "   * It's my turn *" && turn_start_us >= 0) {
                        ++computer_turn;
                        stages.push_back({"computer's turn " + std::to_string(computer_turn),
                                          turn_start_us, t,
                                          "<= 1.5 + 0.2 x Quorbles + 2 s boxes + the shooting"});
                    }
                    turn_start_us = t;
                    last_line = line;
                }
                // Marks the step to an empty board; it is cleared once the prompt stage is
                // recorded, so each game gives at most one such stage.
                if (total == 0 && last_total != 0) board_empty_us = t;
                last_total = total;
                const bool prompt = GameBot::cells(28, 29, 20) == "Another game? Press " ||
                                    GameBot::cells(30, 30, 20) == "Another game? Press ";
                if (prompt && board_empty_us >= 0) {
                    stages.push_back(
                        {player_wins ? "last Quorble shot to the player-wins prompt"
                                     : "last Quorble shot to the computer-wins prompt",
                         board_empty_us, t,
                         player_wins
                             ? "end of the shooting + 1 + 10 x (1 to 1.7 s + a pass <= 1.5 s)"
                             : "end of the shooting (gun down, 0.2 s) + 1 s"});
                    board_empty_us = -1;
                }
                if (GameBot::cells(25, 30, 5) == "Thank" && goodbye_us < 0) goodbye_us = t;
                // your_turn_seen and prompt_seen hold the previous look, so an event is logged
                // only when its text first appears.
                if (window_game && GameBot::cells(49, 61, 1) == "*" && !your_turn_seen) {
                    events.push_back({"your_turn_line", t});
                }
                your_turn_seen = GameBot::cells(49, 61, 1) == "*";
                if (window_game && GameBot::cells(28, 29, 7) == "Another" && !prompt_seen) {
                    events.push_back({"win_prompt", t});
                }
                prompt_seen = GameBot::cells(28, 29, 7) == "Another";
            }
            watch(t + 1000);
        });
    };
    // The first look is armed before the bot and the game start, at 1 ms.
    watch(1000);
    bot.start();
    int status = platform_run(backend, MAIN_MODULE);
    const int64_t end_us = backend.now_us();
    if (goodbye_key_us >= 0)
        stages.push_back(
            {"good-bye key to the end", goodbye_key_us, end_us, "<= 1.5 s (one shooters' pass)"});
    // Inserted at the front so the table lists it first; it spans from virtual time 0.
    if (question_us >= 0)
        stages.insert(stages.begin(), {"title page (bot's Enter) to the question", 0, question_us,
                                       "the bot's key"});

    if (window_game) {
        for (const auto& [name, t] : events)
            std::printf("event %s %.3f\n", name.c_str(), static_cast<double>(t - 1'000'000) / 1e6);
        if (goodbye_key_us >= 0)
            std::printf("event goodbye_key %.3f\n",
                        static_cast<double>(goodbye_key_us - 1'000'000) / 1e6);
        std::printf("event exit %.3f\n", static_cast<double>(end_us - 1'000'000) / 1e6);
    }
    std::printf("%-44s %10s   %s\n", "stage", "virtual s", "bound from the routines' waits");
    for (const auto& st : stages) {
        std::printf("%-44s %10.3f   %s\n", st.name.c_str(),
                    static_cast<double>(st.to_us - st.from_us) / 1e6, st.bound.c_str());
    }
    std::printf("%-44s %10.3f   exit status %d\n", "whole run", static_cast<double>(end_us) / 1e6,
                status);
    // The process leaves the temporary folder before removing it. It exits with 0 whatever the
    // game's status, which is printed in the last row.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(tmpl);
    return 0;
}
