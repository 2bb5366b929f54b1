// The board's reaction to a shot: which way each row looks, the order and the
// waits of the turns, empty slots skipped, colours and untouched cells.
#include <gtest/gtest.h>

#include <vector>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"
#include "tests/figures/board_fixture.h"

namespace figures_test {
namespace {

// One expected wait: the Quorble at row r and slot, and the head frame it shows during that wait.
struct Turn {
    int r;
    int slot;
    const Frame* frame;
};

// The head frames shown, in order, one wait each: "L" takes two frames.
std::vector<Turn> expected_turns(const char* looks) {
    auto& s = shared();
    std::vector<Turn> turns;
    for (int r = 1; r <= 3; ++r) {
        for (int slot = 1; slot <= 7; ++slot) {
            // An empty slot gives no turn and therefore no wait.
            if (s.SLOTCOL[r][slot] == 0) continue;
            const char look = looks[r - 1];
            if (look == 'U') turns.push_back({r, slot, &H_UP});
            if (look == 'D') turns.push_back({r, slot, &H_DOWN});
            if (look == 'L') {
                turns.push_back({r, slot, &H_LEFT1});
                turns.push_back({r, slot, &H_LEFT2});
            }
        }
    }
    return turns;
}

// Reads the 6x6 head area of a slot. Every head frame starts at band offset 0 and has six lines,
// so H_FRONT's layout serves for all of them.
std::string head_on(const Screen& screen, int r, int slot) {
    auto& s = shared();
    return frame_picture(screen, H_FRONT, s.ROWTOP[r], s.SLOTCOL[r][slot]);
}

}  // namespace

TEST_F(BoardTest, TheFullBoardTurnsToTheShotRowInOrder) {
    struct Case {
        int16_t rij;
        const char* looks;
        int64_t total_ms;
    };
    // Each turn takes 200 ms. With 7, 5 and 3 Quorbles, RIJ 1 gives 7x2 + 5 + 3 = 22 turns (4400
    // ms), RIJ 2 gives 7 + 10 + 3 = 20 (4000 ms) and RIJ 3 gives 7 + 5 + 6 = 18 (3600 ms). RIJ 4
    // and 0 are expected to act like RIJ 3.
    const Case cases[] = {
        {1, "LUU", 4400}, {2, "DLU", 4000}, {3, "DDL", 3600}, {4, "DDL", 3600}, {0, "DDL", 3600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "RIJ " << c.rij);
        // Each case starts from a fresh board, since the previous case left every head turned.
        INIT_QUORBLES();
        draw_board();
        shared().RIJ = c.rij;
        start_recording();
        board_turns_to_row();
        const auto turns = expected_turns(c.looks);
        ASSERT_EQ(backend.waits.size(), turns.size());
        for (size_t i = 0; i < turns.size(); ++i) {
            const Wait& w = backend.waits[i];
            EXPECT_EQ(w.length_us(), 200000);
            // The recorded screen is the one shown during the wait, so it holds the frame just
            // drawn.
            EXPECT_EQ(head_on(w.screen, turns[i].r, turns[i].slot),
                      expected_picture(*turns[i].frame))
                << "turn " << i;
            // Checked only when the next turn belongs to another Quorble; for 'L' the same
            // Quorble's second frame follows instead.
            if (i + 1 < turns.size() &&
                (turns[i + 1].slot != turns[i].slot || turns[i + 1].r != turns[i].r)) {
                EXPECT_EQ(head_on(w.screen, turns[i + 1].r, turns[i + 1].slot),
                          expected_picture(H_FRONT))
                    << "the next Quorble waits its turn";
            }
        }
        EXPECT_EQ(elapsed_us(), c.total_ms * 1000);
        for (int r = 1; r <= 3; ++r) {
            // A Quorble looking left ends on its second left frame.
            const Frame& last = c.looks[r - 1] == 'U'   ? H_UP
                                : c.looks[r - 1] == 'D' ? H_DOWN
                                                        : H_LEFT2;
            for (int slot = 1; slot <= shared().ROWCOUNT[r]; ++slot) {
                EXPECT_EQ(head_on(screen(), r, slot), expected_picture(last));
            }
        }
    }
}

TEST_F(BoardTest, EmptySlotsTakeNoTime) {
    struct Case {
        int16_t rij;
        int64_t total_ms;
    };
    // Row 1 keeps slot 7 only, row 2 is full, row 3 is empty.
    const Case cases[] = {{1, 400 + 1000}, {2, 200 + 2000}, {3, 200 + 1000}};
    for (const Case& c : cases) {
        INIT_QUORBLES();
        draw_board();
        remove_slots(1, 1, 6);
        remove_slots(3, 1, 3);
        shared().RIJ = c.rij;
        start_recording();
        board_turns_to_row();
        EXPECT_EQ(elapsed_us(), c.total_ms * 1000) << "RIJ " << c.rij;
    }
}

TEST_F(BoardTest, AnEmptyBoardOnlySetsTheColours) {
    remove_slots(1, 1, 7);
    remove_slots(2, 1, 5);
    remove_slots(3, 1, 3);
    shared().RIJ = 2;
    set_colours(6, 1, 7, 0);
    // The fill comes after set_colours so the current colour (5 on 3) differs from the normal
    // colours the reaction must still set.
    fill_sentinel(5, 3);
    board_turns_to_row();
    EXPECT_EQ(elapsed_us(), 0);
    EXPECT_TRUE(written_cells().empty());
    EXPECT_EQ(screen().attribute(), attr_of(6, 1));
}

TEST_F(BoardTest, ReactionDrawsHeadsInNormalColoursAndKeepsBodies) {
    // SHOOTERS is 1 and HI is 14, so heads drawn in 14 on 1 would fail the attribute check below.
    set_colours(6, 1, 14, 1);
    text_color(14, 1);
    draw_frame(B_POSE3, 2, 2);
    fill_sentinel(14, 1);
    // Drawn after the fill so the pose shows among the written cells.
    draw_frame(B_POSE3, 2, 2);
    shared().RIJ = 2;
    board_turns_to_row();
    EXPECT_EQ(screen().attribute(), attr_of(6, 1));
    size_t heads = 0;
    for (const auto& [row, col] : written_cells()) {
        if (row >= 25 && row <= 29 && col >= 35 && col <= 40) continue;  // the pose drawn above
        // Band tops are 36, 19 and 2; an offset above 5 would be a body or leg row.
        const int offset = row >= 36 ? row - 36 : row >= 19 ? row - 19 : row - 2;
        EXPECT_LE(offset, 5) << row << "," << col;
        EXPECT_EQ(attr(row, col), attr_of(6, 1));
        ++heads;
    }
    // 7 + 5 + 3 = 15 Quorbles, each with a 6 by 6 head; no shooter head is counted.
    EXPECT_EQ(heads, 15u * 36u);
    // The body under the turned heads is left as it was drawn.
    EXPECT_EQ(frame_picture(screen(), B_POSE3, 19, 35), expected_picture(B_POSE3));
}

}  // namespace figures_test
