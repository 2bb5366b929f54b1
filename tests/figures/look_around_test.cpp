// The shooter's look-around: its frames and waits in order, the repeat count
// drawn from one random value, and the cells and colours it leaves alone.
#include <gtest/gtest.h>

#include <vector>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"
#include "tests/figures/board_fixture.h"

namespace figures_test {
namespace {

// One expected frame and the time it stays on screen.
struct Step {
    const Frame* frame;
    int64_t wait_ms;
};

// clang-format off
const std::vector<Step> kOpening = {
    {&H_LEFT1, 200}, {&H_LEFT2, 350}, {&H_LEFT1, 200}, {&H_FRONT, 300}, {&H_FRONT_B, 350},
    {&H_FRONT, 200}, {&H_RIGHT1, 200}, {&H_RIGHT2, 350}, {&H_RIGHT1, 200}, {&H_FRONT, 200},
};
// Each repeat is up, front, down, front: 800 ms. The opening sums to 2550 ms.
const std::vector<Step> kRepeat = {{&H_UP, 200}, {&H_FRONT, 200}, {&H_DOWN, 200}, {&H_FRONT, 200}};
// The closing takes 400 ms and leaves the head on H_RIGHT2.
const std::vector<Step> kClosing = {{&H_RIGHT1, 200}, {&H_RIGHT2, 200}};
// clang-format on

std::vector<Step> expected_steps(int repeats) {
    // This gives 10 opening steps, 4 per repeat and 2 closing steps, 12 + 4n in all. For example,
    // 1 repeat gives 2550 + 800 + 400 = 3750 ms.
    std::vector<Step> steps = kOpening;
    for (int i = 0; i < repeats; ++i) steps.insert(steps.end(), kRepeat.begin(), kRepeat.end());
    steps.insert(steps.end(), kClosing.begin(), kClosing.end());
    return steps;
}

// Head top row and left column per board row, indexed by RIJ; entry 0 is unused.
struct Head {
    int top;
    int col;
};
const Head kHeads[] = {{0, 0}, {2, 5}, {19, 8}, {36, 6}};

}  // namespace

TEST_F(BoardTest, LookAroundShowsEachFrameForItsWait) {
    struct Case {
        int16_t rij;
        uint32_t value_24;  // the generator's next value times 2^24
        int repeats;
        int64_t total_ms;
    };
    // 0 gives one repeat, one half gives two, and the largest 24-bit value gives three, for each
    // row.
    const Case cases[] = {
        {1, 0, 1, 3750},        {2, 0x800000, 2, 4550}, {3, 0xFFFFFF, 3, 5350},
        {1, 0xFFFFFF, 3, 5350}, {2, 0, 1, 3750},        {3, 0x800000, 2, 4550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.rij << " value " << c.value_24);
        shared().RIJ = c.rij;
        // The look-around draws exactly this value, as value_24 / 2^24.
        steer_random_to(state_before(c.value_24));
        start_recording();
        shooter_look_around();
        const auto steps = expected_steps(c.repeats);
        ASSERT_EQ(backend.waits.size(), steps.size());
        EXPECT_EQ(steps.size(), static_cast<size_t>(12 + 4 * c.repeats));
        const Head head = kHeads[c.rij];
        for (size_t i = 0; i < steps.size(); ++i) {
            const Wait& w = backend.waits[i];
            EXPECT_EQ(w.length_us(), steps[i].wait_ms * 1000) << "frame " << i + 1;
            // The head is read over H_FRONT's area, so each recorded screen can be matched against
            // whatever frame that step expects.
            EXPECT_EQ(frame_picture(w.screen, H_FRONT, head.top, head.col),
                      expected_picture(*steps[i].frame))
                << "frame " << i + 1;
        }
        // Total time is the sum of the step waits: 3750, 4550 or 5350 ms for one, two or three
        // repeats.
        EXPECT_EQ(elapsed_us(), c.total_ms * 1000);
        EXPECT_EQ(frame_picture(screen(), H_FRONT, head.top, head.col), expected_picture(H_RIGHT2));
    }
}

// Values on either side of 1/3 and 2/3 show the repeat count rising by one at each third.
TEST_F(BoardTest, LookAroundRepeatCountAtTheThirds) {
    struct Case {
        uint32_t value_24;
        int repeats;
    };
    // 5592405 / 2^24 lies just below 1/3, 11184810 / 2^24 just below 2/3.
    const Case cases[] = {{5592405, 1}, {5592406, 2}, {11184810, 2}, {11184811, 3}};
    // The row stays fixed; only the drawn value changes between cases.
    shared().RIJ = 1;
    for (const Case& c : cases) {
        steer_random_to(state_before(c.value_24));
        start_recording();
        shooter_look_around();
        EXPECT_EQ(backend.waits.size(), static_cast<size_t>(12 + 4 * c.repeats)) << c.value_24;
    }
}

// Checks all three rows, one row at a time.
TEST_F(BoardTest, LookAroundTakesOneValueAndTouchesOnlyTheHead) {
    for (int16_t r = 1; r <= 3; ++r) {
        shared().RIJ = r;
        // The look-around draws in the colour in force, here the sentinel's 5 on 1, and leaves it
        // set.
        fill_sentinel(5, 1);
        const auto before = shared();
        EXPECT_EQ(values_taken([] { shooter_look_around(); }), 1);
        EXPECT_EQ(shared(), before);
        EXPECT_EQ(screen().attribute(), attr_of(5, 1));
        const Head head = kHeads[r];
        const auto written = written_cells();
        // The count 36 is one six-by-six head area: every one of its cells is written, and nothing
        // outside it.
        EXPECT_EQ(written.size(), 36u);
        for (const auto& [row, col] : written) {
            EXPECT_GE(row, head.top);
            EXPECT_LE(row, head.top + 5);
            EXPECT_GE(col, head.col);
            EXPECT_LE(col, head.col + 5);
            EXPECT_EQ(attr(row, col), attr_of(5, 1));
        }
    }
}

}  // namespace figures_test
