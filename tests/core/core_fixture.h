// Test fixture for the game core: the shared game fixture run inside a fresh
// temporary folder, with helpers to lay out a board, queue keys and read cells.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "platform/screen.h"
#include "screens/config.h"
#include "state/shared_state.h"
#include "tests/support/game_test.h"

class CoreTest : public GameTest {
protected:
    /** Configuration, board tables and the 80x50 screen of a fresh game. */
    void fresh_game() {
        INIT_CONFIG();
        INIT_QUORBLES();
        screen_text_size(80, 50);
    }

    /** Leaves a, b and c Quorbles standing in rows 1-3, in their rightmost slots
        as moves leave them; row 3 gets extra slots when c is above 3. */
    void set_board(int a, int b, int c) {
        auto& s = shared();
        INIT_QUORBLES();
        const int counts[4] = {0, a, b, c};
        for (int r = 1; r <= 3; ++r) {
            int full = s.ROWCOUNT[r];
            for (int slot = full + 1; slot <= counts[r]; ++slot) {
                s.SLOTCOL[r][slot] = static_cast<int16_t>(10 * slot + 23);
                full = slot;
            }
            for (int slot = 1; slot <= full - counts[r]; ++slot) s.SLOTCOL[r][slot] = 0;
            s.ROWCOUNT[r] = static_cast<int16_t>(counts[r]);
        }
    }

    void keys(std::initializer_list<std::string> list) {
        for (const auto& key : list) ASSERT_TRUE(platform_keys().push(key));
    }

    /** The keys left waiting, oldest first (empties the queue). */
    std::vector<std::string> keys_left() {
        std::vector<std::string> left;
        while (!platform_keys().empty()) left.push_back(platform_keys().pop());
        return left;
    }

    static const Screen& screen() { return platform_screen(); }

    /** The characters of row, columns first..last, as code page 437 bytes. */
    static std::string cells(int row, int first, int last) {
        std::string text;
        for (int col = first; col <= last; ++col)
            text += static_cast<char>(screen().cell(row, col).ch);
        return text;
    }

    /** True when every cell of row, columns first..last, has attribute attr. */
    static bool all_attr(int row, int first, int last, uint8_t attr) {
        for (int col = first; col <= last; ++col) {
            if (screen().cell(row, col).attr != attr) return false;
        }
        return true;
    }

    /** Runs probe every period_us of virtual time from now until span_us later.
        One action is scheduled at a time, each arming the next. */
    void sample(int64_t period_us, int64_t span_us, std::function<void()> probe) {
        auto sampler = std::make_unique<Sampler>();
        sampler->backend = &backend;
        sampler->period_us = period_us;
        sampler->end_us = backend.now_us() + span_us;
        sampler->probe = std::move(probe);
        sampler->arm(backend.now_us() + period_us);
        samplers_.push_back(std::move(sampler));
    }

    /** The value random_next gives after n draws from the start seed (the
        platform starts afresh, so call it last). */
    float value_after_draws(int n) {
        HeadlessBackend fresh;
        platform_start(fresh);
        for (int i = 0; i < n; ++i) random_next();
        const float value = random_next();
        platform_start(backend);
        return value;
    }

    /** The number of failure reports recorded so far. */
    int failure_count() const { return static_cast<int>(failures().size()); }

private:
    struct Sampler {
        HeadlessBackend* backend = nullptr;
        int64_t period_us = 0, end_us = 0;
        std::function<void()> probe;
        void arm(int64_t t_us) {
            if (t_us > end_us) return;
            backend->at(t_us, [this, t_us] {
                probe();
                arm(t_us + period_us);
            });
        }
    };

    std::vector<std::unique_ptr<Sampler>> samplers_;
    TempFolder folder_;  // each test in a fresh current folder
};
