// How long an empty key poll sleeps: the rule as a pure function of what the
// window knows at the poll, apart from the SDL calls that carry the sleep out.
#pragma once

#include <cstdint>
#include <limits>

/** Stands for "nothing due": nothing waits to be shown, nothing blinks. */
inline constexpr int64_t kNothingDue = std::numeric_limits<int64_t>::max();

/** What the window knows at a key poll, each time counted from the poll. */
struct PollMoment {
    /** Since the polls last saw the screen changed between two of them. */
    int64_t since_drawing_us = 0;
    /** Until the next frame may be shown, when one waits: the window changed
        (exposed, resized, full screen) or a drawing is not shown yet. */
    int64_t frame_due_us = kNothingDue;
    /** Until the next blink phase, when blinking cells are shown. */
    int64_t blink_due_us = kNothingDue;
    bool key_waiting = false;
};

/** How long the poll sleeps; an event on the way (a key, a close, a change of
    the window) ends the sleep at once. No sleep when a key waits. While the
    program draws between its polls, as the board's animation does, a
    millisecond, which paces the passes that have no pause of their own; once it
    has drawn nothing for a tenth of a second, as a page waiting for a key does,
    until a frame or blink phase is due, at most a quarter of a second. */
int64_t poll_sleep_us(const PollMoment& moment);
