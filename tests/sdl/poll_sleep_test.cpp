// The sleep of an empty key poll for the moments a window meets: the board
// drawing between polls, a page waiting for a key, a key on the way, a change of
// the window and blinking cells.

#include "platform/sdl/poll_sleep.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t kNone = kNothingDue;

TEST(PollSleepTest, SleepForEachMoment) {
    struct Case {
        const char* what;
        int64_t since_drawing_us, frame_due_us, blink_due_us;
        bool key_waiting;
        int64_t sleep_us;
    };
    // Expected values by hand: no sleep with a key waiting; a millisecond within
    // a tenth of a second of a drawing; else a quarter of a second; never past a
    // frame or blink phase that is due.
    // clang-format off
    const Case cases[] = {
        //                                      since drawing   frame    blink  key      sleep
        {"board: a pass drew",                              0,  kNone,   kNone, false,   1'000},
        {"board: a pass drew, its frame follows",         300, 14'000,   kNone, false,   1'000},
        {"board: frame due sooner than the yield",          0,    400,   kNone, false,     400},
        {"board: a pass drew nothing",                  2'100,  kNone,   kNone, false,   1'000},
        {"just short of quiet",                        99'999,  kNone,   kNone, false,   1'000},
        {"board: a key typed",                              0,  kNone,   kNone, true,        0},
        {"page: quiet from here on",                  100'000,  kNone,   kNone, false, 250'000},
        {"page: nothing for a minute",             60'000'000,  kNone,   kNone, false, 250'000},
        {"page: a key typed",                       5'000'000,  kNone,   kNone, true,        0},
        {"page: key and frame both waiting",        5'000'000,  3'000,   kNone, true,        0},
        {"page: window changed, frame paced",       5'000'000, 12'000,   kNone, false,  12'000},
        {"page: window changed, frame due now",     5'000'000,      0,   kNone, false,       0},
        {"page: frame overdue",                     5'000'000, -7'000,   kNone, false,       0},
        {"page: blinking, next phase",              5'000'000,  kNone, 180'000, false, 180'000},
        {"page: blinking, phase after the cap",     5'000'000,  kNone, 260'000, false, 250'000},
        {"page: blink sooner than the frame",       5'000'000, 12'000,   3'000, false,   3'000},
        {"board: blink sooner than the yield",              0,  kNone,     600, false,     600},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(
            poll_sleep_us({c.since_drawing_us, c.frame_due_us, c.blink_due_us, c.key_waiting}),
            c.sleep_us)
            << c.what;
    }
}

}  // namespace
