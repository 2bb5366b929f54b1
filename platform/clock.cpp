// Time on the backend's integer clock: delays, the frame limiter and the
// time of day in steps of 1/18.2 s. Fractions of a second are converted here.
#include <cmath>

#include "platform/platform_state.h"

namespace {
constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kLateLimitUs = 32'000;
constexpr int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;
}  // namespace

void delay_seconds(double seconds) {
    auto& p = platform();
    Backend& b = backend();
    int64_t ms = 0;
    if (seconds > 0 && std::isfinite(seconds)) ms = std::llround(seconds * 1000.0);
    b.wait_until_us(b.now_us() + ms * 1000, p.keys, p.screen);
}

// The mark is the due time of the last pass, kept in units of 1/n microsecond so
// that n passes add up to exactly one second.
void frame_limit(int n) {
    if (n <= 0) return;
    auto& p = platform();
    Backend& b = backend();
    const int64_t now = b.now_us();
    const int64_t now_scaled = now * n;
    if (!p.have_mark || p.mark_rate != n) {
        p.have_mark = true;
        p.mark_rate = n;
        p.mark_scaled = now_scaled;
        b.pump(p.keys, p.screen);
        return;
    }
    const int64_t due_scaled = p.mark_scaled + kMicrosPerSecond;
    if (now_scaled > due_scaled + kLateLimitUs * n) {
        // Far behind: start the pacing again from now instead of hurrying.
        p.mark_scaled = now_scaled;
        b.pump(p.keys, p.screen);
        return;
    }
    p.mark_scaled = due_scaled;
    const int64_t due_us = (due_scaled + n - 1) / n;
    b.wait_until_us(std::max(due_us, now), p.keys, p.screen);
}

double timer_seconds() {
    Backend& b = backend();
    int64_t us = (b.start_time_of_day_us() + b.now_us()) % kMicrosPerDay;
    // 18.2 ticks a second: tick = floor(us * 182 / 10^7).
    int64_t ticks = us * 182 / 10'000'000;
    return static_cast<double>(ticks) / 18.2;
}
