// The computer's side of Nim: the binary position tables, the count of
// Quorbles left, and the search and display of the computer's move.
#include "core/nim_strategy.h"

#include <string>

#include "core/margin_box.h"
#include "figures/figures.h"
#include "platform/api.h"
#include "state/shared_state.h"

namespace {

/** The three parity letters joined, "EEE" when the nim-sum is zero. */
std::string parity_text() {
    auto& s = shared();
    std::string joined = text_concat(std::string(1, s.PARITY[1]), std::string(1, s.PARITY[2]));
    return text_concat(joined, std::string(1, s.PARITY[3]));
}

}  // namespace

void Convert_To_BIN() {
    auto& s = shared();
    for (int16_t r = 1; r <= 3; ++r) {
        int16_t n = s.ROWCOUNT[r];
        std::string digits;
        do {
            int16_t digit = static_cast<int16_t>(n % 2 < 0 ? -(n % 2) : n % 2);
            n = static_cast<int16_t>(n / 2);
            digits = text_concat(text_trim_left(text_from_int(digit)), digits);
        } while (n != 0);
        s.BINROW[r] = text_right(text_concat("00", digits), 3);
    }
    for (int16_t c = 1; c <= 3; ++c) {
        int16_t sum = 0;
        for (int16_t r = 1; r <= 3; ++r) {
            sum = static_cast<int16_t>(sum + number_from_text(text_mid(s.BINROW[r], c, 1)));
        }
        s.PARITY[c] = (sum & 1) != 0 ? 'O' : 'E';
    }
}

int16_t SpelGedaan() {
    auto& s = shared();
    return static_cast<int16_t>(s.ROWCOUNT[1] + s.ROWCOUNT[2] + s.ROWCOUNT[3]);
}

void Bereken_Zet() {
    auto& s = shared();

    // Rows in order, smallest removal first: the first move that leaves every
    // binary column even.
    for (int16_t i = 1; i <= 3; ++i) {
        s.AANTAL = 0;
        s.RIJ = 0;
        const int16_t saved = s.ROWCOUNT[i];
        for (int16_t t = static_cast<int16_t>(saved - 1); t >= 0; --t) {
            s.ROWCOUNT[i] = t;
            Convert_To_BIN();
            if (text_equal(parity_text(), "EEE") != 0) {
                s.AANTAL = static_cast<int16_t>(saved - t);
                s.RIJ = i;
                s.ROWCOUNT[i] = static_cast<int16_t>(saved - s.AANTAL);
                break;
            }
        }
        if (s.RIJ + s.AANTAL == 0) {
            s.ROWCOUNT[i] = saved;
        } else {
            break;
        }
    }

    if (s.RIJ + s.AANTAL == 0) {
        if (SpelGedaan() == 0) return;
        // A lost position: any move will do, so play a random one.
        random_seed(timer_seconds());
        do {
            s.RIJ = static_cast<int16_t>(num_floor(3.0f * random_next()) + 1);
        } while (s.ROWCOUNT[s.RIJ] == 0);
        const float count = static_cast<float>(s.ROWCOUNT[s.RIJ]);
        s.AANTAL = static_cast<int16_t>(num_floor(count * random_next()) + 1);
    }

    // Show the move a second per box before it is carried out.
    const int top = s.ROWTOP[s.RIJ];
    draw_margin_box(top + 3, s.RIJ);
    delay_seconds(1);
    draw_margin_box(top + 7, s.AANTAL);
    delay_seconds(1);

    WIS_QUORBLES();
    Convert_To_BIN();
}
