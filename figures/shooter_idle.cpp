// The shooters' idle animation: one pass turns each of the three shooters'
// heads at random. It paces every wait of the game on the board.
#include <cstdint>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace {

constexpr float kCases = 17.0f;

void turn_head(int16_t case_number, int r) {
    // clang-format off
    switch (case_number) {
        case 1: draw_frame(H_FRONT_B, r, 0); break;  // the thin neck stays
        case 2: draw_frame(H_UP, r, 0); break;
        case 3: draw_frame(H_DOWN, r, 0); break;
        case 4: draw_frame(H_LEFT1, r, 0); break;
        case 5:
            draw_frame(H_LEFT1, r, 0);
            delay_seconds(0.5);
            draw_frame(H_LEFT2, r, 0);
            break;
        case 6: draw_frame(H_RIGHT1, r, 0); break;
        case 7:
            draw_frame(H_RIGHT1, r, 0);
            delay_seconds(0.5);
            draw_frame(H_RIGHT2, r, 0);
            break;
        default:
            if (case_number >= 8 && case_number <= 15) draw_frame(H_FRONT, r, 0);
            break;  // 16 and 17: the head stays as it is
    }
    // clang-format on
}

}  // namespace

void ANIMATE_SHOOTERS() {
    board::shooter_colour_if_second();
    for (int r = 1; r <= 3; ++r) {
        const float product = kCases * random_next();
        const auto case_number = static_cast<int16_t>(num_floor(product) + 1);
        turn_head(case_number, r);
    }
}
