// The shooter's look-around that opens every move: left, front, right, then up
// and down one to three times, ending turned towards its Quorbles.
#include <cstdint>

#include "core/shared_state.h"
#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"

namespace {

struct TimedFrame {
    const Frame& frame;
    double wait_s;
};

// clang-format off
constexpr TimedFrame kOpening[] = {
    {H_LEFT1,   0.2 },
    {H_LEFT2,   0.35},
    {H_LEFT1,   0.2 },
    {H_FRONT,   0.3 },
    {H_FRONT_B, 0.35},
    {H_FRONT,   0.2 },
    {H_RIGHT1,  0.2 },
    {H_RIGHT2,  0.35},
    {H_RIGHT1,  0.2 },
    {H_FRONT,   0.2 },
};
constexpr TimedFrame kUpAndDown[] = {
    {H_UP,      0.2 },
    {H_FRONT,   0.2 },
    {H_DOWN,    0.2 },
    {H_FRONT,   0.2 },
};
constexpr TimedFrame kClosing[] = {
    {H_RIGHT1,  0.2 },
    {H_RIGHT2,  0.2 },
};
// clang-format on

template <typename Frames>
void play(const Frames& frames, int r) {
    for (const TimedFrame& step : frames) {
        draw_frame(step.frame, r, 0);
        delay_seconds(step.wait_s);
    }
}

}  // namespace

void shooter_look_around() {
    auto& s = shared();
    const int r = s.RIJ;
    play(kOpening, r);
    // One draw per move: how often the shooter looks up and down.
    const float product = 3.0f * random_next();
    const auto repeats = static_cast<int16_t>(num_round(num_floor(product) + 1));
    for (int16_t i = 1; i <= repeats; ++i) play(kUpAndDown, r);
    play(kClosing, r);
}
