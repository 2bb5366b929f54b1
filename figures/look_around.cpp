// The shooter's look-around that opens every move: left, front, right, then up
// and down one to three times, ending turned towards its Quorbles.
#include <cstdint>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace {

using board::TimedFrame;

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

}  // namespace

void shooter_look_around() {
    auto& s = shared();
    const int r = s.RIJ;
    board::play_on_shooter(kOpening, r);
    // One draw per move: how often the shooter looks up and down.
    const float product = 3.0f * random_next();
    const auto repeats = static_cast<int16_t>(num_round(num_floor(product) + 1));
    for (int16_t i = 1; i <= repeats; ++i) board::play_on_shooter(kUpAndDown, r);
    board::play_on_shooter(kClosing, r);
}
