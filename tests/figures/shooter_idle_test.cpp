// The shooters' idle animation: its case table for each shooter, three random
// values a pass, the waits, the colour it leaves and the cells it may write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/figures.h"
#include "platform/api.h"
#include "state/shared_state.h"
#include "tests/figures/board_fixture.h"

namespace figures_test {
namespace {

struct Outcome {
    const Frame* shows;    // nullptr: nothing drawn
    const Frame* waiting;  // shown during the 0.5 s wait; nullptr: no wait
};

// Indexed by case 1 to 17, with entry 0 only padding. Case 1 is the thin neck without a wait, 5
// and 7 wait 0.5 s, 8 to 15 show the front head, and 16 and 17 draw nothing.
Outcome outcome_of(int n) {
    // clang-format off
    static const Outcome kCases[] = {
        {nullptr, nullptr},
        {&H_FRONT_B, nullptr}, {&H_UP, nullptr}, {&H_DOWN, nullptr}, {&H_LEFT1, nullptr},
        {&H_LEFT2, &H_LEFT1}, {&H_RIGHT1, nullptr}, {&H_RIGHT2, &H_RIGHT1},
        {&H_FRONT, nullptr}, {&H_FRONT, nullptr}, {&H_FRONT, nullptr}, {&H_FRONT, nullptr},
        {&H_FRONT, nullptr}, {&H_FRONT, nullptr}, {&H_FRONT, nullptr}, {&H_FRONT, nullptr},
        {nullptr, nullptr}, {nullptr, nullptr},
    };
    // clang-format on
    return kCases[n];
}

// Head top row per board row, indexed by RIJ; entry 0 pads.
const int kTop[] = {0, 2, 19, 36};
const int kCol[] = {0, 5, 8, 6};
// How a head area reads when its sentinel cells are untouched.
const std::string kUntouched = "......|......|......|......|......|......";

std::string head(const Screen& s, int r) { return frame_picture(s, H_FRONT, kTop[r], kCol[r]); }

// A start state whose next three values all fall in case n of 17, so all three shooters play the
// same case.
uint32_t all_three_in(int n) {
    return find_state(3, [n](const std::vector<double>& v) {
        return in_case(v[0], n, 17) && in_case(v[1], n, 17) && in_case(v[2], n, 17);
    });
}

}  // namespace

// For each case, all three shooters play it and the heads, waits and values taken are checked.
TEST_F(BoardTest, ShootersCaseTable) {
    for (int n = 1; n <= 17; ++n) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        const uint32_t start = all_three_in(n);
        fill_sentinel(2, 0);
        steer_random_to(start);
        start_recording();
        ANIMATE_SHOOTERS();
        const Outcome o = outcome_of(n);
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(head(screen(), r), o.shows ? expected_picture(*o.shows) : kUntouched) << r;
        }
        if (o.waiting != nullptr) {
            // Each shooter's turn ends before the next one's begins.
            ASSERT_EQ(backend.waits.size(), 3u);
            for (int r = 1; r <= 3; ++r) {
                const Wait& w = backend.waits[r - 1];
                EXPECT_EQ(w.length_us(), 500000);
                EXPECT_EQ(head(w.screen, r), expected_picture(*o.waiting));
                // While row r waits, row r+1 is still untouched and row r-1 already shows its
                // final frame.
                if (r < 3) {
                    EXPECT_EQ(head(w.screen, r + 1), kUntouched);
                }
                if (r > 1) {
                    EXPECT_EQ(head(w.screen, r - 1), expected_picture(*o.shows));
                }
            }
            // Three shooters × 0.5 s.
            EXPECT_EQ(elapsed_us(), 1500000);
        } else {
            EXPECT_TRUE(backend.waits.empty());
        }
        // A pass takes three values even when it draws nothing.
        EXPECT_EQ(values_since(start), 3);
    }
}

TEST_F(BoardTest, ShootersBoundaryValues) {
    struct Case {
        uint32_t value_24;
        const Frame* shows;
    };
    // 0 gives case 1, the largest value case 17, 0.5 case 9.
    const Case cases[] = {{0, &H_FRONT_B}, {0xFFFFFF, nullptr}, {0x800000, &H_FRONT}};
    for (const Case& c : cases) {
        fill_sentinel(2, 0);
        steer_random_to(state_before(c.value_24));
        ANIMATE_SHOOTERS();
        EXPECT_EQ(head(screen(), 1), c.shows ? expected_picture(*c.shows) : kUntouched);
    }
}

TEST_F(BoardTest, ShootersThinNeckStaysThroughPassesThatDrawNothing) {
    // Case 1 leaves every shooter with the thin neck, H_FRONT_B.
    steer_random_to(all_three_in(1));
    ANIMATE_SHOOTERS();
    // Two passes take six values, each in case 16 or 17, so nothing is redrawn over the thin neck.
    const uint32_t idle = find_state(6, [](const std::vector<double>& v) {
        for (double x : v) {
            if (!in_case(x, 16, 17) && !in_case(x, 17, 17)) return false;
        }
        return true;
    });
    steer_random_to(idle);
    ANIMATE_SHOOTERS();
    ANIMATE_SHOOTERS();
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(head(screen(), r), expected_picture(H_FRONT_B));
}

TEST_F(BoardTest, ShootersColourAndCells) {
    struct Case {
        int shooters;
        uint8_t drawn;
        uint8_t after;
    };
    // Only SHOOTERS 1 draws in 14 on 1 and leaves it set. Values 0, 2 and -1 draw in, and keep,
    // the colour in force, here the sentinel's 5 on 3.
    const Case cases[] = {{1, attr_of(14, 1), attr_of(14, 1)},
                          {0, attr_of(5, 3), attr_of(5, 3)},
                          {2, attr_of(5, 3), attr_of(5, 3)},
                          {-1, attr_of(5, 3), attr_of(5, 3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SHOOTERS " << c.shooters);
        set_colours(2, 1, 14, c.shooters);
        // Every shooter draws a frame: case 5 for all three.
        fill_sentinel(5, 3);
        steer_random_to(all_three_in(5));
        ANIMATE_SHOOTERS();
        EXPECT_EQ(screen().attribute(), c.after);
        const auto written = written_cells();
        // Three heads of six-by-six cells each.
        EXPECT_EQ(written.size(), 3u * 36u);
        for (const auto& [row, col] : written) {
            // Maps a screen row to its board row using the head tops 19 and 36.
            const int r = row >= 36 ? 3 : row >= 19 ? 2 : 1;
            EXPECT_GE(row, kTop[r]);
            EXPECT_LE(row, kTop[r] + 5);
            EXPECT_GE(col, kCol[r]);
            EXPECT_LE(col, kCol[r] + 5);
            EXPECT_EQ(attr(row, col), c.drawn);
        }
        // Nothing drawn: the second colour is still set when SHOOTERS is 1.
        fill_sentinel(5, 3);
        steer_random_to(all_three_in(17));
        // Case 17 draws nothing yet still takes three values.
        EXPECT_EQ(values_taken([] { ANIMATE_SHOOTERS(); }), 3);
        EXPECT_EQ(screen().attribute(), c.after);
        EXPECT_TRUE(written_cells().empty());
    }
}

}  // namespace figures_test
