// A board on the headless backend for the figures tests: the 80x50 screen with
// every figure drawn, a log of every wait and print, screen pictures as text,
// and a way to steer the random generator to chosen values.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "figures/figures.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/game_test.h"

namespace figures_test {

/** One wait of the virtual clock, with the screen as it stood when it began. */
struct Wait {
    int64_t from_us = 0;
    int64_t to_us = 0;
    Screen screen;
    int64_t length_us() const { return to_us - from_us; }
};

/** One text_print: where it started and the attribute it printed in. */
struct Print {
    int row = 0;
    int col = 0;
    std::string text;
    uint8_t attr = 0;
};

class RecordingBackend : public HeadlessBackend {
public:
    std::vector<Wait> waits;
    void wait_until_us(int64_t t_us, KeyQueue& keys, const Screen& screen) override;
};

// A cell that no routine of the board ever prints.
constexpr uint8_t kSentinel = 1;

/** Cells as a picture: blocks and half blocks as their Unicode glyphs, the
    sentinel as '.', printable ASCII as itself. */
std::string picture(const Screen& screen, int row, int col, int len);
/** A code page 437 text as the same kind of picture. */
std::string picture_of_text(const std::string& text);
/** Six lines of a head (or the lines of any frame) joined by '|'. */
std::string frame_picture(const Screen& screen, const Frame& frame, int top, int col);

/** What frame_picture shows once frame is drawn: its figure lines, first six cells. */
std::string expected_picture(const Frame& frame);

/** The next value the platform's generator gives after state. */
uint32_t lcg_next(uint32_t state);
/** The state whose next value is value_24 / 2^24. */
uint32_t state_before(uint32_t value_24);
/** Makes the platform generator's state equal to state, using only random_next
    and random_seed (the low byte is walked, the rest is seeded). */
void steer_random_to(uint32_t state);
/** The first state from which the next values (as fractions of 1) satisfy fits. */
uint32_t find_state(int count, const std::function<bool(const std::vector<double>&)>& fits);
/** True when value v gives case n of cases equally likely cases, away from the edges. */
bool in_case(double v, int n, int cases);

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /** The board as the set-up draws it: shooters in the shooter colour, Quorbles in normal. */
    void draw_board();
    /** Fills every cell of the screen with the sentinel, then sets fg on bg. */
    void fill_sentinel(int fg, int bg);
    /** Cells that differ from the sentinel. */
    std::vector<std::pair<int, int>> written_cells() const;
    /** Sets the configuration's colours. */
    void set_colours(int fg, int bg, int hi, int shooters);
    /** Empties slots first..last of row r (table and screen), as earlier moves would. */
    void remove_slots(int r, int first, int last);

    const Screen& screen() const { return platform_screen(); }
    std::string cells(int row, int col, int len) const { return picture(screen(), row, col, len); }
    uint8_t attr(int row, int col) const { return screen().cell(row, col).attr; }
    int64_t now_us() { return backend.now_us(); }
    /** Counts values taken from the generator by running body. */
    int values_taken(const std::function<void()>& body);
    /** Counts values taken since the generator stood at state (draws one more). */
    int values_since(uint32_t state);
    /** Clears the logs of waits and prints and restarts the clock reference. */
    void start_recording();
    int64_t elapsed_us() { return backend.now_us() - start_us; }

    RecordingBackend backend;
    std::vector<Print> prints;
    int64_t start_us = 0;
};

}  // namespace figures_test
