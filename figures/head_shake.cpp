// Refusing a move the player cannot make: the row's margin boxes show the row
// and a cross while its shooter shakes its head two to four times.
#include <cstdint>
#include <string>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace {

// clang-format off
constexpr const Frame* kShake[] = {
    &H_FRONT, &H_LEFT1, &H_LEFT2, &H_LEFT1, &H_FRONT, &H_RIGHT1, &H_RIGHT2, &H_RIGHT1,
};
// clang-format on

constexpr int kBoxOffsets[] = {3, 4, 5, 7, 8, 9};

void box_line(int offset, std::string_view text) {
    auto& s = shared();
    text_locate(s.ROWTOP[s.RIJ] + offset, 1);
    text_print(text);
}

}  // namespace

void Knik_Nee() {
    auto& s = shared();
    board::reverse_colours();
    box_line(3, "   ");
    text_locate(s.ROWTOP[s.RIJ] + 4, 1);
    text_print(text_from_int(s.RIJ));
    text_print(" ");
    box_line(5, "   ");
    board::normal_colours();

    board::reverse_colours();
    box_line(7, "   ");
    box_line(8, " X ");
    box_line(9, "   ");
    board::normal_colours();

    board::shooter_colour();
    const int16_t shakes = static_cast<int16_t>(2 + num_floor(3.0f * random_next()));
    for (int16_t i = 1; i <= shakes; ++i) {
        frame_limit(30);
        for (const Frame* frame : kShake) {
            draw_frame(*frame, s.RIJ, 0);
            delay_seconds(0.15);
        }
    }

    board::normal_colours();
    for (int offset : kBoxOffsets) box_line(offset, "   ");
    delay_seconds(0.25);
}
