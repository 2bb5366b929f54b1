// The Quorbles' idle animation: its case table, the random values it takes and
// in what order, the single-precision case numbers, waits and colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"
#include "tests/figures/board_fixture.h"

namespace figures_test {
namespace {

// What a case draws: the frame left showing, the frame shown during its wait.
struct Outcome {
    const Frame* shows;    // nullptr: nothing drawn
    const Frame* waiting;  // nullptr: no wait
};

// Indexed by case 1 to 25, with entry 0 only padding. Cases 8 to 15 show the front head, 16 to 21
// the six poses, and 22 to 25 draw nothing. Only cases 1, 5 and 7 wait.
Outcome outcome_of(int n) {
    // clang-format off
    static const Outcome kCases[] = {
        {nullptr, nullptr},
        {&H_FRONT, &H_FRONT_B}, {&H_UP, nullptr}, {&H_DOWN, nullptr}, {&H_LEFT1, nullptr},
        {&H_LEFT2, &H_LEFT1}, {&H_RIGHT1, nullptr}, {&H_RIGHT2, &H_RIGHT1},
        {&H_FRONT, nullptr}, {&H_FRONT, nullptr}, {&H_FRONT, nullptr}, {&H_FRONT, nullptr},
        {&H_FRONT, nullptr}, {&H_FRONT, nullptr}, {&H_FRONT, nullptr}, {&H_FRONT, nullptr},
        {&B_POSE1, nullptr}, {&B_POSE2, nullptr}, {&B_POSE3, nullptr}, {&B_POSE4, nullptr},
        {&B_POSE5, nullptr}, {&B_POSE6, nullptr},
        {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr}, {nullptr, nullptr},
    };
    // clang-format on
    return kCases[n];
}

// 2^24: turns a 24-bit value into a fraction in [0, 1).
constexpr double kTwo24 = 16777216.0;

class IdleQuorbleTest : public BoardTest {
protected:
    // Leaves only the Quorble in row 2 slot 3 (column 45) on an all-sentinel screen.
    void one_quorble() {
        remove_slots(1, 1, 7);
        remove_slots(2, 1, 2);
        remove_slots(2, 4, 5);
        remove_slots(3, 1, 3);
        fill_sentinel(2, 0);
        start_recording();
    }
    // Checks what the Quorble at (top, col) shows against a case's outcome.
    void expect_outcome(const Screen& s, int top, int col, int n) {
        // A first_offset of 0 marks a head frame and 6 a body frame. Whichever area the case does
        // not draw must still read as sentinel dots.
        const Outcome o = outcome_of(n);
        const std::string blank_head = "......|......|......|......|......|......";
        const std::string blank_body = "......|......|......|......|......";
        const bool head = o.shows != nullptr && o.shows->first_offset == 0;
        const bool pose = o.shows != nullptr && o.shows->first_offset == 6;
        EXPECT_EQ(frame_picture(s, H_FRONT, top, col),
                  head ? expected_picture(*o.shows) : blank_head)
            << "case " << n;
        EXPECT_EQ(frame_picture(s, B_REST, top, col),
                  pose ? expected_picture(*o.shows) : blank_body)
            << "case " << n;
    }
};

}  // namespace

// Each case number in turn is drawn by the one remaining Quorble.
TEST_F(IdleQuorbleTest, EachCaseDrawsItsFramesAndWaits) {
    one_quorble();
    for (int n = 1; n <= 25; ++n) {
        SCOPED_TRACE(testing::Message() << "case " << n);
        fill_sentinel(2, 0);
        // Each value sits mid-band for its case. For example, n = 1 gives 0.5/25 × 2^24 = 335544,
        // inside [0, 1/25).
        steer_random_to(state_before(static_cast<uint32_t>((n - 0.5) / 25 * kTwo24)));
        start_recording();
        ANIMATE_QUORBLES();
        expect_outcome(screen(), 19, 45, n);
        const Outcome o = outcome_of(n);
        if (o.waiting != nullptr) {
            ASSERT_EQ(backend.waits.size(), 1u);
            // Every waiting case waits 200 ms on the frame its table entry names.
            EXPECT_EQ(backend.waits[0].length_us(), 200000);
            EXPECT_EQ(frame_picture(backend.waits[0].screen, H_FRONT, 19, 45),
                      expected_picture(*o.waiting));
        } else {
            EXPECT_TRUE(backend.waits.empty());
        }
    }
}

TEST_F(IdleQuorbleTest, BoundaryValues) {
    struct Case {
        uint32_t value_24;
        int n;
    };
    // 0, one half, 0.99 and the largest value the generator gives.
    const Case cases[] = {{0, 1}, {0x800000, 13}, {16609444, 25}, {0xFFFFFF, 25}};
    one_quorble();
    for (const Case& c : cases) {
        fill_sentinel(2, 0);
        steer_random_to(state_before(c.value_24));
        ANIMATE_QUORBLES();
        expect_outcome(screen(), 19, 45, c.n);
    }
}

// The case number comes from 25 times the value in single precision. For a few values just below a
// boundary, the rounded float product reaches the next whole number.
TEST_F(IdleQuorbleTest, NineValuesJustBelowABoundaryGiveTheNextCase) {
    std::vector<uint32_t> raised;
    for (uint32_t k = 0; k < (1u << 24); ++k) {
        // The 24-bit fraction fits a float exactly. It is the multiplication by 25.0f that rounds.
        const float product = 25.0f * static_cast<float>(k / kTwo24);
        const uint32_t exact = (25u * k) >> 24;
        if (static_cast<uint32_t>(product) != exact) raised.push_back(k);
    }
    // Across all 2^24 values exactly nine are raised this way.
    ASSERT_EQ(raised.size(), 9u);
    one_quorble();
    for (uint32_t k : raised) {
        // The exact case is floor(25k / 2^24) + 1, so these values must show the case after it.
        const int exact_case = static_cast<int>((25u * k) >> 24) + 1;
        fill_sentinel(2, 0);
        steer_random_to(state_before(k));
        ANIMATE_QUORBLES();
        expect_outcome(screen(), 19, 45, exact_case + 1);
    }
}

TEST_F(IdleQuorbleTest, OneValuePerStandingQuorbleInBoardOrder) {
    auto& s = shared();
    struct Board {
        int row1_gone, row2_gone, row3_gone;
        int standing;
    };
    // Removed slots per row, and the Quorbles left standing: 15 minus those removed. For example,
    // 6 + 0 + 3 removed leaves 6.
    const Board boards[] = {{0, 0, 0, 15}, {6, 0, 3, 6}, {7, 5, 3, 0}, {3, 5, 1, 6}};
    for (const Board& b : boards) {
        SCOPED_TRACE(testing::Message() << b.standing << " standing");
        INIT_QUORBLES();
        if (b.row1_gone > 0) remove_slots(1, 1, b.row1_gone);
        if (b.row2_gone > 0) remove_slots(2, 1, b.row2_gone);
        if (b.row3_gone > 0) remove_slots(3, 1, b.row3_gone);
        fill_sentinel(2, 0);
        // Each board gets its own start state.
        const uint32_t start = 4242u + 977u * static_cast<uint32_t>(b.standing);
        steer_random_to(start);
        start_recording();
        ANIMATE_QUORBLES();
        const Screen after = screen();
        EXPECT_EQ(values_since(start), b.standing);
        // The values taken, in order, decide row 1 slots 1-7, then rows 2 and 3.
        uint32_t state = start;
        int64_t waits = 0;
        for (int r = 1; r <= 3; ++r) {
            for (int slot = 1; slot <= 7; ++slot) {
                // A SLOTCOL of 0 marks an empty slot, which takes no value.
                if (s.SLOTCOL[r][slot] == 0) continue;
                state = lcg_next(state);
                int n = 1;
                while (n < 25 && state / kTwo24 * 25 >= n) ++n;
                expect_outcome(after, s.ROWTOP[r], s.SLOTCOL[r][slot], n);
                if (outcome_of(n).waiting != nullptr) waits += 200000;
            }
        }
        // The waited time must equal 200 ms for each Quorble whose case waits.
        int64_t waited = 0;
        for (const Wait& w : backend.waits) waited += w.length_us();
        EXPECT_EQ(waited, waits);
        // Only the heads and bodies of standing Quorbles: never legs, shooters or margins.
        for (const auto& [row, col] : written_cells()) {
            bool inside = false;
            for (int r = 1; r <= 3; ++r) {
                for (int slot = 1; slot <= 7; ++slot) {
                    const int left = s.SLOTCOL[r][slot];
                    // A Quorble's area is rows ROWTOP to ROWTOP+10 and columns left to left+5.
                    inside |= left != 0 && row >= s.ROWTOP[r] && row <= s.ROWTOP[r] + 10 &&
                              col >= left && col <= left + 5;
                }
            }
            EXPECT_TRUE(inside) << row << "," << col;
        }
    }
}

TEST_F(IdleQuorbleTest, NormalColoursWhateverWasInForce) {
    for (int shooters : {0, 1, 2}) {
        SCOPED_TRACE(testing::Message() << "SHOOTERS " << shooters);
        // Neither SHOOTERS nor the sentinel colour in force changes the outcome: every Quorble is
        // drawn in the normal 3 on 1, and that colour is left set.
        set_colours(3, 1, 14, shooters);
        fill_sentinel(14, 1);
        ANIMATE_QUORBLES();
        EXPECT_EQ(screen().attribute(), attr_of(3, 1));
        EXPECT_FALSE(written_cells().empty());
        for (const auto& [row, col] : written_cells()) EXPECT_EQ(attr(row, col), attr_of(3, 1));
    }
    // With no Quorbles standing, no value is taken, nothing is printed and no time passes. The
    // normal colour is still set.
    remove_slots(1, 1, 7);
    remove_slots(2, 1, 5);
    remove_slots(3, 1, 3);
    text_color(14, 1);
    start_recording();
    EXPECT_EQ(values_taken([] { ANIMATE_QUORBLES(); }), 0);
    EXPECT_EQ(screen().attribute(), attr_of(3, 1));
    EXPECT_TRUE(prints.empty());
    EXPECT_EQ(elapsed_us(), 0);
}

TEST_F(IdleQuorbleTest, APoseStaysUnderALaterHead) {
    one_quorble();
    // Case 16 puts B_POSE1 in the body area. Case 9 then redraws only the head, so the pose
    // remains.
    steer_random_to(state_before(static_cast<uint32_t>(15.5 / 25 * kTwo24)));  // case 16
    ANIMATE_QUORBLES();
    steer_random_to(state_before(static_cast<uint32_t>(8.5 / 25 * kTwo24)));  // case 9
    ANIMATE_QUORBLES();
    EXPECT_EQ(frame_picture(screen(), H_FRONT, 19, 45), expected_picture(H_FRONT));
    EXPECT_EQ(frame_picture(screen(), B_REST, 19, 45), expected_picture(B_POSE1));
}

TEST_F(IdleQuorbleTest, EveryWaitingCaseWaitsTwoTenths) {
    // Three Quorbles, each drawing case 1, 5 or 7.
    remove_slots(1, 1, 7);
    // The three Quorbles left are in row 3, each waiting 200 ms: 600000 µs.
    remove_slots(2, 1, 5);
    // Finds a start state whose next three values all fall in case 1, 5 or 7 of 25.
    const uint32_t start = find_state(3, [](const std::vector<double>& v) {
        for (double x : v) {
            if (!in_case(x, 1, 25) && !in_case(x, 5, 25) && !in_case(x, 7, 25)) return false;
        }
        return true;
    });
    steer_random_to(start);
    start_recording();
    ANIMATE_QUORBLES();
    EXPECT_EQ(elapsed_us(), 600000);
}

}  // namespace figures_test
