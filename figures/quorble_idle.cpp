// The Quorbles' idle animation: one pass gives every standing Quorble a random
// head turn, body pose or rest. Callers repeat it while they wait for a key.
#include <cstdint>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace {

constexpr float kCases = 25.0f;

void animate_one(int16_t case_number, int r, int slot) {
    // clang-format off
    switch (case_number) {
        case 1:
            // The thin neck only flickers; the head comes back to the front.
            draw_frame(H_FRONT_B, r, slot);
            delay_seconds(0.2);
            draw_frame(H_FRONT, r, slot);
            break;
        case 2: draw_frame(H_UP, r, slot); break;
        case 3: draw_frame(H_DOWN, r, slot); break;
        case 4: draw_frame(H_LEFT1, r, slot); break;
        case 5:
            draw_frame(H_LEFT1, r, slot);
            delay_seconds(0.2);
            draw_frame(H_LEFT2, r, slot);
            break;
        case 6: draw_frame(H_RIGHT1, r, slot); break;
        case 7:
            draw_frame(H_RIGHT1, r, slot);
            delay_seconds(0.2);
            draw_frame(H_RIGHT2, r, slot);
            break;
        case 16: draw_frame(B_POSE1, r, slot); break;
        case 17: draw_frame(B_POSE2, r, slot); break;
        case 18: draw_frame(B_POSE3, r, slot); break;
        case 19: draw_frame(B_POSE4, r, slot); break;
        case 20: draw_frame(B_POSE5, r, slot); break;
        case 21: draw_frame(B_POSE6, r, slot); break;
        default:
            if (case_number >= 8 && case_number <= 15) draw_frame(H_FRONT, r, slot);
            break;  // 22 to 25: the Quorble stays as it is
    }
    // clang-format on
}

}  // namespace

void ANIMATE_QUORBLES() {
    auto& s = shared();
    board::normal_colours();
    for (int r = 1; r <= 3; ++r) {
        for (int slot = 1; slot <= 7; ++slot) {
            if (s.SLOTCOL[r][slot] == 0) continue;
            // The product is single precision on purpose: it decides the case.
            const float product = kCases * random_next();
            const auto case_number = static_cast<int16_t>(num_round(num_floor(product) + 1));
            animate_one(case_number, r, slot);
        }
    }
}
