// Time on the virtual clock: delays in whole milliseconds, the frame limiter's
// pacing and restarts, and the time of day in steps of 1/18.2 s.
#include <cmath>

#include "tests/support/game_test.h"

namespace {
using ClockTest = GameTest;
}

struct DelayCase {
    const char* name;
    double seconds;
    int64_t us;
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.name; }

class Delay : public ClockTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(Delay, AdvancesByWholeMilliseconds) {
    delay_seconds(GetParam().seconds);
    EXPECT_EQ(now_us(), GetParam().us);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Delay, ::testing::Values(
    DelayCase{"OneSecond",     1.0,     1'000'000},
    DelayCase{"Fraction",      0.15,      150'000},
    DelayCase{"Millisecond",   0.001,       1'000},
    DelayCase{"BelowHalfMs",   0.0004,          0},
    DelayCase{"NearlyTwoMs",   0.0019,      2'000},
    DelayCase{"Zero",          0.0,             0},
    DelayCase{"Negative",     -1.0,             0}
), CaseName());
// clang-format on

TEST_F(ClockTest, EightDelaysOf015AddUpExactly) {
    for (int i = 0; i < 8; ++i) delay_seconds(0.15);
    delay_seconds(0.25);
    EXPECT_EQ(now_us(), 1'450'000);
}

TEST_F(ClockTest, FrameLimitFirstCallOnlySetsTheMark) {
    frame_limit(30);
    EXPECT_EQ(now_us(), 0);
}

TEST_F(ClockTest, ThirtyPacedPassesTakeExactlyOneSecond) {
    frame_limit(30);
    for (int i = 0; i < 30; ++i) frame_limit(30);
    EXPECT_EQ(now_us(), 1'000'000);
}

TEST_F(ClockTest, PassOnTimeWaitsForTheRestOfThePeriod) {
    frame_limit(30);
    delay_seconds(0.010);
    frame_limit(30);
    EXPECT_EQ(now_us(), 33'334);  // 1/30 s rounded up to the microsecond
    frame_limit(30);
    EXPECT_EQ(now_us(), 66'667);
}

struct LateCase {
    const char* name;
    double work_s;     // time spent between the first two calls
    int64_t third_us;  // when the third call returns
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class FrameLimitLate : public ClockTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(FrameLimitLate, CatchesUpOrRestarts) {
    frame_limit(30);
    delay_seconds(GetParam().work_s);
    const int64_t before = now_us();
    frame_limit(30);
    EXPECT_EQ(now_us(), before) << "a late pass never waits";
    frame_limit(30);
    EXPECT_EQ(now_us(), GetParam().third_us);
}

// Due at 33 333.3 us. Up to 32 ms late the mark moves on by one period and the
// next pass is due at 66 666.7 us; later than that the mark restarts at the call.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FrameLimitLate, ::testing::Values(
    LateCase{"LateBy16ms",      0.050,  66'667},
    LateCase{"LateBy31ms",      0.065,  66'667},
    LateCase{"LateBy32ms7",     0.066,  99'334},   // 66 000 + 33 333.3
    LateCase{"LateBy66ms",      0.100, 133'334},   // 100 000 + 33 333.3
    LateCase{"AfterLongDelay",  0.200, 233'334}
), CaseName());
// clang-format on

TEST_F(ClockTest, FrameLimitMarkIsNewAfterPlatformStart) {
    frame_limit(30);
    frame_limit(30);
    platform_start(backend);
    const int64_t before = now_us();
    frame_limit(30);
    EXPECT_EQ(now_us(), before);
}

struct TimerCase {
    const char* name;
    int64_t clock_us;
    int64_t now_us;
    double seconds;
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }

class Timer : public ClockTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(Timer, StepsOf1Over182Seconds) {
    backend.set_clock(GetParam().clock_us);
    delay_seconds(static_cast<double>(GetParam().now_us) / 1e6);
    EXPECT_DOUBLE_EQ(timer_seconds(), GetParam().seconds);
}

// One step is 1/18.2 s = 54 945.05 us; noon is 786 240 steps.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Timer, ::testing::Values(
    TimerCase{"Midnight",        0,                  0,       0.0},
    TimerCase{"JustBeforeStep",  0,             54'000,       0.0},
    TimerCase{"FirstStep",       0,             55'000,       1 / 18.2},
    TimerCase{"TenSeconds",      0,         10'000'000,       182 / 18.2},
    TimerCase{"Noon",            43'200'000'000,     0,       786240 / 18.2},
    TimerCase{"NoonPlusStep",    43'200'000'000, 60'000,      786241 / 18.2},
    TimerCase{"PastMidnight",    86'399'000'000, 2'000'000,   18 / 18.2}
), CaseName());
// clang-format on

TEST_F(ClockTest, TimerAdvancesWithPolls) {
    for (int i = 0; i < 55; ++i) key_poll();
    EXPECT_DOUBLE_EQ(timer_seconds(), 1 / 18.2);
}
