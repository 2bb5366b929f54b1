// A player for whole runs on the headless backend: every 50 ms of virtual time
// it reads the screen and, where a screen waits for it, types its answer.
// It records what it typed and when, so a run can be replayed as a key script.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "state/shared_state.h"

class GameBot {
public:
    enum class Play { kWell, kOneFromFirstRow };
    struct Typed {
        int64_t t_us = 0;
        std::string key;
    };

    // The plan: who moves first in each game, how the player plays, the
    // answers to "Another game?", and extra keys at fixed turns.
    std::vector<std::string> first_moves = {"1"};
    Play play = Play::kWell;
    std::vector<std::string> another_game = {"n"};
    /** Called on each of the player's turns (from 1) before the move; may
        return keys to type in place of the move. */
    std::function<std::vector<std::string>(int turn)> instead_of_move;
    bool goodbye_key = true;

    std::vector<Typed> typed;
    int questions = 0, player_turns = 0, computer_turns = 0, win_screens = 0;
    bool saw_title = false, saw_goodbye = false;
    std::vector<std::string> turn_lines;  // the whose-turn line each time it changed

    explicit GameBot(HeadlessBackend& backend) : backend_(backend) {}

    void start() { schedule(kTickUs); }

    static std::string cells(int row, int col, int count) {
        const Screen& screen = platform_screen();
        std::string out;
        if (row > screen.rows()) return out;
        for (int c = col; c < col + count && c <= 80; ++c)
            out += static_cast<char>(screen.cell(row, c).ch);
        return out;
    }

    /** The player's move for the board in ROWCOUNT. */
    static std::vector<std::string> move_for(Play play) {
        const auto& s = shared();
        const int sum = s.ROWCOUNT[1] ^ s.ROWCOUNT[2] ^ s.ROWCOUNT[3];
        if (play == Play::kWell && sum != 0) {
            for (int r = 1; r <= 3; ++r) {
                const int target = s.ROWCOUNT[r] ^ sum;
                if (target < s.ROWCOUNT[r])
                    return {std::to_string(r), std::to_string(s.ROWCOUNT[r] - target)};
            }
        }
        for (int r = 1; r <= 3; ++r) {
            if (s.ROWCOUNT[r] > 0) return {std::to_string(r), "1"};
        }
        return {};
    }

    static constexpr int64_t kTickUs = 50'000;

private:
    void type(const std::string& key) {
        if (key.empty()) return;  // a plan may leave a screen to keys typed ahead
        typed.push_back({backend_.now_us(), key});
        platform_keys().push(key);
    }

    void schedule(int64_t t_us) {
        backend_.at(t_us, [this, t_us] {
            tick();
            schedule(t_us + kTickUs);
        });
    }

    void tick() {
        const auto& s = shared();
        const Screen& screen = platform_screen();
        if (screen.rows() == 25) {
            if (cells(25, 1, 6) == "Press " && cells(25, 8, 1) == "\x11" && !saw_title) {
                saw_title = true;
                type("\r");
            }
            return;
        }
        // The first-move question.
        const bool question = cells(25, 30, 33) == "First move by You (1) or Me (2) ?";
        if (question && !question_answered_) {
            const size_t game = static_cast<size_t>(questions);
            type(first_moves[std::min(game, first_moves.size() - 1)]);
            ++questions;
        }
        question_answered_ = question;

        const std::string line = cells(49, 60, 19);
        if (line != last_line_) {
            if (line == " * It's your turn *" || line == "   * It's my turn *")
                turn_lines.push_back(line);
            if (line == "   * It's my turn *") ++computer_turns;
            last_line_ = line;
            moved_ = false;
        }
        // A new turn of the player: BEURT is the player's and the board changed
        // since the last move was typed (or a new turn line was printed).
        const int total = s.ROWCOUNT[1] + s.ROWCOUNT[2] + s.ROWCOUNT[3];
        if (line == " * It's your turn *" && s.BEURT == BEURT_HUMAN &&
            (!moved_ || total != moved_total_)) {
            ++player_turns;
            std::vector<std::string> keys;
            if (instead_of_move) keys = instead_of_move(player_turns);
            if (keys.empty()) keys = move_for(play);
            for (const auto& key : keys) type(key);
            moved_ = true;
            moved_total_ = total;
        }

        const bool win = cells(28, 29, 20) == "Another game? Press " ||
                         cells(30, 30, 20) == "Another game? Press ";
        if (win && !win_answered_) {
            const size_t game = static_cast<size_t>(win_screens);
            type(another_game[std::min(game, another_game.size() - 1)]);
            ++win_screens;
        }
        win_answered_ = win;

        if (cells(25, 30, 34) == "Thank you for playing Quorble Nim." && !saw_goodbye) {
            saw_goodbye = true;
            if (goodbye_key) type("x");
        }
    }

    HeadlessBackend& backend_;
    bool question_answered_ = false;
    bool win_answered_ = false;
    bool moved_ = false;
    int moved_total_ = -1;
    std::string last_line_;
};
