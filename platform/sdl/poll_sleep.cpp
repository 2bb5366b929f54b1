// The sleep of an empty key poll. A page that waits for a key wakes only for
// what it has to show, so a window left alone lets the processor rest.

#include "platform/sdl/poll_sleep.h"

#include <algorithm>

namespace {
// The board draws between nearly every two polls and never stops for this long
// without drawing; a page that waits for a key draws nothing at all.
constexpr int64_t kQuietAfterUs = 100'000;
constexpr int64_t kBusyYieldUs = 1'000;
// Only a safeguard: whatever the connection does not announce is taken at least
// this often. Four wakes a second keep a page well under 0.1% of a core
// (bench/window_cost.md).
constexpr int64_t kQuietCapUs = 250'000;
}  // namespace

int64_t poll_sleep_us(const PollMoment& moment) {
    if (moment.key_waiting) return 0;
    const int64_t longest = moment.since_drawing_us >= kQuietAfterUs ? kQuietCapUs : kBusyYieldUs;
    return std::max<int64_t>(0, std::min({longest, moment.frame_due_us, moment.blink_due_us}));
}
