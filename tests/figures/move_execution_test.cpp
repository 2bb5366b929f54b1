// A whole move: its stages in order with their waits, the shooter left with
// its standing body, the margin boxes blanked, the rows recounted, the colours
// handed back, and the cells a move may write.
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

// One 30 Hz period, 33333.33 µs. Shot time is counted in these periods, which is why the total is
// only matched to within 2 µs.
constexpr double kPeriodUs = 1e6 / 30;

// Head top row per board row, indexed by RIJ; entry 0 pads.
const int kTop[] = {0, 2, 19, 36};
// Left column of each row's shooter figure.
const int kShooterCol[] = {0, 5, 8, 6};

// Adds the caller's half of a move, and readers for rows top+6 to top+10 of the shooter's body.
class MoveTest : public BoardTest {
protected:
    // The caller's part: both margin boxes of the row, then the normal colours.
    void show_move(int16_t rij, int16_t aantal) {
        // Sets RIJ and AANTAL and draws both margin boxes reversed (BG on FG), then restores FG on
        // BG. The move under test expects to find this.
        auto& s = shared();
        s.RIJ = rij;
        s.AANTAL = aantal;
        text_color(s.CFG.BG, s.CFG.FG);
        // Entry k is printed on row top+3+k. Entry 3 falls on row top+6, between the boxes, and is
        // skipped. The row number sits mid upper box and the count mid lower box.
        const std::string lines[] = {"   ", text_from_int(rij) + " ",    "   ", "",
                                     "   ", text_from_int(aantal) + " ", "   "};
        for (int k = 0; k < 7; ++k) {
            if (k == 3) continue;
            text_locate(kTop[rij] + 3 + k, 1);
            text_print(lines[k]);
        }
        text_color(s.CFG.FG, s.CFG.BG);
    }
    // Joins rows top+6 to top+10 of row r's shooter, width cells each, with "|", from the current
    // screen.
    std::string body(int r, int width) const {
        std::string out;
        for (int k = 6; k <= 10; ++k) {
            if (k > 6) out += "|";
            out += cells(kTop[r] + k, kShooterCol[r], width);
        }
        return out;
    }
    // The same reading taken from a recorded screen instead of the live one.
    static std::string body_of(const Screen& screen, int r, int width) {
        std::string out;
        for (int k = 6; k <= 10; ++k) {
            if (k > 6) out += "|";
            out += picture(screen, kTop[r] + k, kShooterCol[r], width);
        }
        return out;
    }
};

// True for rows inside either margin box of any board row. For example, 22 (19 + 3) is true and 25
// (19 + 6) is false.
bool is_box_row(int row) {
    for (int top : {2, 19, 36}) {
        const int k = row - top;
        if ((k >= 3 && k <= 5) || (k >= 7 && k <= 9)) return true;
    }
    return false;
}

}  // namespace

// The move's total time must equal its fixed stage times plus its shot periods.
TEST_F(MoveTest, MoveTimeIsTheSumOfItsStages) {
    struct Case {
        int16_t rij;
        uint32_t value_24;
        int64_t look_ms;      // 3.75, 4.55 or 5.35 s for one, two or three repeats
        int64_t reaction_ms;  // the full board turning towards the row
        int shot_periods;     // one shot at slot 1 with n beam steps: 2n + 11
    };
    const Case cases[] = {
        {1, 0, 3750, 4400, 13}, {1, 0x800000, 4550, 4400, 13}, {1, 0xFFFFFF, 5350, 4400, 13},
        {2, 0, 3750, 4000, 17}, {2, 0x800000, 4550, 4000, 17}, {2, 0xFFFFFF, 5350, 4000, 17},
        {3, 0, 3750, 3600, 23}, {3, 0x800000, 4550, 3600, 23}, {3, 0xFFFFFF, 5350, 3600, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.rij << " value " << c.value_24);
        // Each case starts from a fresh, fully drawn board.
        INIT_QUORBLES();
        draw_board();
        show_move(c.rij, 1);
        steer_random_to(state_before(c.value_24));
        start_recording();
        WIS_QUORBLES();
        // Gun raised in 0.95 s, two pauses of a shot, gun lowered and boxes cleared in 0.8 s.
        const auto fixed_us =
            static_cast<double>((c.look_ms + 950 + c.reaction_ms + 400 + 800) * 1000);
        // Row 1 with value 0 gives 3750 + 950 + 4400 + 400 + 800 = 10300 ms fixed, plus 13 ×
        // 33333.33 µs, about 10733333 µs in all.
        EXPECT_NEAR(static_cast<double>(elapsed_us()), fixed_us + c.shot_periods * kPeriodUs, 2);
    }
}

// Checks which frames raise the gun after the look-around and which lower it at the end.
TEST_F(MoveTest, GunRaisedAfterTheLookAroundAndLoweredAtTheEnd) {
    show_move(1, 1);
    steer_random_to(state_before(0));  // one up-and-down look: 16 frames
    start_recording();
    WIS_QUORBLES();
    const auto& w = backend.waits;
    // Value 0 makes the look-around 16 waits (waits 0 to 15), so waits 16 to 19 raise the gun.
    ASSERT_GT(w.size(), 24u);
    // Raise: ARM1, ARM2, GUN, AIM with 0.2, 0.2, 0.35 and 0.2 s.
    const Frame* raise[] = {&B_ARM1, &B_ARM2, &B_GUN, &B_AIM};
    // 200 + 200 + 350 + 200 = 950 ms, the 0.95 s raise counted in the total time.
    const int64_t raise_ms[] = {200, 200, 350, 200};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w[16 + i].length_us(), raise_ms[i] * 1000) << i;
        EXPECT_EQ(frame_picture(w[16 + i].screen, *raise[i], 2, 5), expected_picture(*raise[i]))
            << i;
    }
    // Waits 18 and 19 hold the GUN and AIM frames, so the body rows are checked for those two
    // poses.
    EXPECT_EQ(body_of(w[18].screen, 1, 11),
              " ████      |▐▌█▐▐▌█,-= |█ ██ █▌    |▐▌██       | █▌▐       ");
    EXPECT_EQ(body_of(w[19].screen, 1, 11),
              " ███████/-=|▐▌█▐       |█ ██       |▐▌██       | █▌▐       ");
    // Lower: GUN, ARM2 and ARM1 with 0.2 s each, then the standing body and
    // the pause after the boxes are cleared.
    const size_t end = w.size();
    // The fourth entry is the standing body, shown during the final 0.2 s pause after the boxes
    // are cleared.
    const Frame* lower[] = {&B_GUN, &B_ARM2, &B_ARM1, &B_SHOOTER};
    for (size_t i = 0; i < 4; ++i) {
        const Wait& wait = w[end - 4 + i];
        EXPECT_EQ(wait.length_us(), 200000) << i;
        EXPECT_EQ(frame_picture(wait.screen, *lower[i], 2, 5), expected_picture(*lower[i])) << i;
    }
    // Five blanks follow every line, so nothing of a wider line is left.
    EXPECT_EQ(body_of(w[end - 4].screen, 1, 16),
              " ████           |▐▌█▐▐▌█,-=      |█ ██ █▌         |▐▌██            |"
              " █▌▐            ");
    EXPECT_EQ(body_of(w[end - 3].screen, 1, 16),
              " ████           |▐▌█▐█           |█ ██████        |▐▌██            |"
              " █▌▐            ");
    EXPECT_EQ(body_of(w[end - 2].screen, 1, 16),
              " ████           |▐▌█▐█           |█ ███           |▐▌███           |"
              " █▌▐█           ");
    // After the move the body reads as the standing shooter, with blanks past every line.
    EXPECT_EQ(body(1, 16),
              " ████           |▐▌█▐▐▌          |█ ██ █          |▐▌██▐▌          |"
              " █▌▐█           ");
}

// Whatever row and count are moved, the figure ends standing, the head on H_RIGHT2, and every
// margin box blank.
TEST_F(MoveTest, AfterAnyMoveTheShooterStandsAndTheBoxesAreBlank) {
    struct Case {
        int16_t rij;
        int16_t aantal;
    };
    const Case cases[] = {{1, 1}, {1, 7}, {2, 3}, {2, 5}, {3, 1}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.rij << " count " << c.aantal);
        INIT_QUORBLES();
        draw_board();
        show_move(c.rij, c.aantal);
        WIS_QUORBLES();
        EXPECT_EQ(body(c.rij, 11), " ████      |▐▌█▐▐▌     |█ ██ █     |▐▌██▐▌     | █▌▐█      ");
        EXPECT_EQ(frame_picture(screen(), H_FRONT, kTop[c.rij], kShooterCol[c.rij]),
                  expected_picture(H_RIGHT2));
        for (int row = 1; row <= 50; ++row) {
            if (is_box_row(row)) {
                EXPECT_EQ(cells(row, 1, 3), "   ") << row;
            }
        }
        // After INIT_QUORBLES rows 1 to 3 hold 7, 5 and 3. Only the moved row loses AANTAL; for
        // example, row 2 with count 3 ends at 2.
        const int16_t start[] = {0, 7, 5, 3};
        for (int r = 1; r <= 3; ++r) {
            EXPECT_EQ(shared().ROWCOUNT[r], r == c.rij ? start[r] - c.aantal : start[r]);
        }
    }
}

// The move recounts every row from its slots. The stale 4, 99 and -3 give way to 5, 5 and 1 (row 3
// had 2 of 3 slots removed).
TEST_F(MoveTest, CountsComeFromTheSlotsWhateverTheyHeldBefore) {
    remove_slots(3, 1, 2);
    shared().ROWCOUNT = {0, 4, 99, -3};
    show_move(1, 2);
    WIS_QUORBLES();
    EXPECT_EQ(shared().ROWCOUNT, (std::array<int16_t, 4>{0, 5, 5, 1}));
    // RIJ and AANTAL set directly, without the boxes, still take row 3's last slot, and its count
    // becomes 0.
    shared().RIJ = 3;
    shared().AANTAL = 1;
    WIS_QUORBLES();
    EXPECT_EQ(shared().ROWCOUNT, (std::array<int16_t, 4>{0, 5, 5, 0}));
}

TEST_F(MoveTest, ColoursOfTheMoveForEachShooterSetting) {
    struct Case {
        int shooters;
        uint8_t shooter;
    };
    // SHOOTERS 1 gives the shooter 11 on 4; SHOOTERS 0 and 2 keep the normal 2 on 4.
    const Case cases[] = {{0, attr_of(2, 4)}, {1, attr_of(11, 4)}, {2, attr_of(2, 4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SHOOTERS " << c.shooters);
        set_colours(2, 4, 11, c.shooters);
        INIT_QUORBLES();
        draw_board();
        show_move(2, 2);
        start_recording();
        WIS_QUORBLES();
        EXPECT_EQ(screen().attribute(), c.shooter);
        // Margin prints, the row-2 shooter figure (column 8, rows 19 to 29), gun blanks and beam
        // pieces on row 25 take the shooter colour. Every other print is in the normal colours.
        for (const Print& p : prints) {
            const bool margin = p.col == 1;
            const bool shooter_figure = p.col == 8 && p.row >= 19 && p.row <= 29;
            const bool gun_blanks = p.text == "     ";
            const bool beam = p.row == 25 && (p.text == "===-" || p.text == "=" ||
                                              p.text == "\xDB" || p.text == "-=");
            if (margin || shooter_figure || gun_blanks || beam) {
                EXPECT_EQ(p.attr, c.shooter) << p.row << "," << p.col << " '" << p.text << "'";
            } else {
                EXPECT_EQ(p.attr, attr_of(2, 4)) << p.row << "," << p.col << " '" << p.text << "'";
            }
        }
    }
}

// With SHOOTERS 0 the look-around and the gun raise draw in whatever colour is in force. Only the
// lowering uses the normal 2 on 0.
TEST_F(MoveTest, WithoutSecondColourTheShooterTakesTheColoursItFinds) {
    set_colours(2, 0, 7, 0);
    show_move(3, 1);
    text_color(5, 1);  // not the normal colours: the look-around keeps them
    steer_random_to(state_before(0));
    start_recording();
    WIS_QUORBLES();
    const auto& w = backend.waits;
    // Cell (38, 8) is inside row 3's head (top 36, column 6).
    EXPECT_EQ(w[0].screen.cell(38, 8).attr, attr_of(5, 1));
    EXPECT_EQ(w[16].screen.cell(42, 7).attr, attr_of(5, 1));  // gun raised in them too
    // The gun is lowered in the normal colours that the shot left.
    EXPECT_EQ(attr(42, 7), attr_of(2, 0));
    EXPECT_EQ(screen().attribute(), attr_of(2, 0));
}

// Each move draws one random value. Its writes stay inside the margin boxes or rows 2 to 15, 19 to
// 32 and 36 to 49 between columns 5 and 76.
TEST_F(MoveTest, AMoveTakesOneValueAndWritesOnlyItsCells) {
    for (int16_t r = 1; r <= 3; ++r) {
        SCOPED_TRACE(testing::Message() << "row " << r);
        INIT_QUORBLES();
        fill_sentinel(2, 0);
        draw_board();
        // The move takes the row's whole count.
        show_move(r, shared().ROWCOUNT[r]);
        start_recording();
        EXPECT_EQ(values_taken([] { WIS_QUORBLES(); }), 1);
        for (const auto& [row, col] : written_cells()) {
            const bool band =
                (row >= 2 && row <= 15) || (row >= 19 && row <= 32) || (row >= 36 && row <= 49);
            const bool box = col <= 3 && is_box_row(row);
            EXPECT_TRUE(box || (band && col >= 5 && col <= 76)) << row << "," << col;
        }
        // No print reaches row 50 or column 80, so nothing can scroll the screen or leave a wrap
        // pending.
        for (const Print& p : prints) {
            EXPECT_NE(p.row, 50);
            EXPECT_LT(p.col + static_cast<int>(p.text.size()) - 1, 80);
        }
        EXPECT_FALSE(screen().wrap_pending());
        // For every moved row the cursor ends at row 45 (36 + 9), column 4.
        EXPECT_EQ(screen().cursor_row(), 45);
        EXPECT_EQ(screen().cursor_col(), 4);
    }
}

}  // namespace figures_test
