// Shooting the Quorbles: the worked cases' beams, muzzle flashes, curtains and
// wipes, the frame pacing, the colours, and moves the row cannot give.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "figures/figures.h"
#include "figures/stages.h"
#include "platform/api.h"
#include "state/shared_state.h"
#include "tests/figures/board_fixture.h"

namespace figures_test {
namespace {

const std::string kBlocks = "\xDB\xDB\xDB\xDB\xDB\xDB";
const std::string kBlock = "\xDB";

class ShootTest : public BoardTest {
protected:
    // The shooter aims before the stage runs, as in a move.
    void aim(int16_t rij, int16_t aantal) {
        shared().RIJ = rij;
        shared().AANTAL = aantal;
        gun_raise();
        board_turns_to_row();
        start_recording();
    }
    std::vector<Print> prints_at(int row, int col) const {
        std::vector<Print> out;
        for (const Print& p : prints) {
            if (p.row == row && p.col == col) out.push_back(p);
        }
        return out;
    }
    std::vector<std::string> texts_at(int row, int col) const {
        std::vector<std::string> out;
        for (const Print& p : prints_at(row, col)) out.push_back(p.text);
        return out;
    }
    // Waits as letters: F for a frame period, D for a 0.2 s delay.
    std::string wait_pattern() const {
        std::string out;
        for (const Wait& w : backend.waits) {
            if (w.length_us() == 33333 || w.length_us() == 33334) {
                out += "F";
            } else if (w.length_us() == 200000) {
                out += "D";
            } else {
                out += "?";
            }
        }
        return out;
    }
};

// The curtain's row pairs, middle first, for row 1 (band from screen row 2).
const std::vector<std::pair<int, int>> kCurtainRow1 = {{8, 9},  {7, 10}, {6, 11}, {5, 12},
                                                       {4, 13}, {3, 14}, {2, 15}};

}  // namespace

TEST_F(ShootTest, FirstMoveRowOneSlotOne) {
    aim(1, 1);
    shoot_quorbles();
    std::vector<std::tuple<int, int, std::string>> expected = {
        {8, 15, kBlock}, {8, 16, "===-"}, {8, 14, "-="}};
    for (const auto& [upper, lower] : kCurtainRow1) {
        expected.emplace_back(upper, 17, kBlocks);
        expected.emplace_back(lower, 17, kBlocks);
    }
    for (const auto& [upper, lower] : kCurtainRow1) {
        expected.emplace_back(upper, 17, "      ");
        expected.emplace_back(lower, 17, "      ");
    }
    expected.emplace_back(8, 16, "   ");
    ASSERT_EQ(prints.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(prints[i].row, std::get<0>(expected[i])) << "print " << i;
        EXPECT_EQ(prints[i].col, std::get<1>(expected[i])) << "print " << i;
        EXPECT_EQ(prints[i].text, std::get<2>(expected[i])) << "print " << i;
    }
    // One beam step that starts the pacing, 7 paced curtain steps, a pause, a
    // wipe whose first step comes late and restarts the pacing, a pause, and
    // an erase step that comes late again.
    EXPECT_EQ(wait_pattern(), "FFFFFFFDFFFFFFD");
    EXPECT_NEAR(static_cast<double>(elapsed_us()), 13e6 / 30 + 400000, 2);
    const std::array<int16_t, 8> slots{5, 0, 26, 35, 44, 53, 62, 71};
    EXPECT_EQ(shared().SLOTCOL[1], slots);
    EXPECT_EQ(shared().ROWCOUNT[1], 7);  // recounted later, by the move
    for (int row = 2; row <= 15; ++row) EXPECT_EQ(cells(row, 17, 6), "      ") << row;
    EXPECT_EQ(cells(8, 14, 9), "-=       ");
    EXPECT_EQ(cells(8, 5, 11), " ███████/-=");
}

TEST_F(ShootTest, RowOneSlotSevenAfterSlotsOneToSixAreGone) {
    remove_slots(1, 1, 6);
    aim(1, 1);
    shoot_quorbles();
    std::vector<std::string> flashes;
    for (int c = 16; c <= 70; c += 3) flashes.push_back(c % 2 == 0 ? kBlock : "=");
    EXPECT_EQ(flashes.size(), 19u);
    EXPECT_EQ(texts_at(8, 15), flashes);
    EXPECT_EQ(texts_at(8, 70), (std::vector<std::string>{"===-", "   "}));
    // Before the curtain falls the beam runs from column 16 to its head at 73.
    ASSERT_GE(backend.waits.size(), 19u);
    const Screen& full_beam = backend.waits[18].screen;
    EXPECT_EQ(picture(full_beam, 8, 14, 61), "-=" + std::string(57, '=') + "-█");
    for (int row = 2; row <= 15; ++row) EXPECT_EQ(cells(row, 71, 6), "      ") << row;
    EXPECT_EQ(cells(8, 14, 63), "-=" + std::string(61, ' '));
    EXPECT_EQ(shared().SLOTCOL[1][7], 0);
}

TEST_F(ShootTest, WholeRowTwoOnTheFirstMove) {
    aim(2, 5);
    shoot_quorbles();
    struct Shot {
        int target;
        int beam_steps;
    };
    const Shot shots[] = {{25, 3}, {35, 6}, {45, 9}, {55, 13}, {65, 16}};
    // The curtain's first step covers rows 25 and 26 of each target in turn.
    std::vector<int> targets;
    for (const Print& p : prints) {
        if (p.row == 26 && p.text == kBlocks) targets.push_back(p.col);
    }
    EXPECT_EQ(targets, (std::vector<int>{25, 35, 45, 55, 65}));
    // The muzzle flashes once per beam step; the first shot shows "=", a block, "=".
    const auto flashes = texts_at(25, 18);
    size_t steps = 0;
    for (const Shot& shot : shots) steps += static_cast<size_t>(shot.beam_steps);
    ASSERT_EQ(flashes.size(), steps);
    EXPECT_EQ(std::vector<std::string>(flashes.begin(), flashes.begin() + 3),
              (std::vector<std::string>{"=", kBlock, "="}));
    EXPECT_EQ(texts_at(25, 17).size(), 5u);  // the muzzle restored after each beam
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(shared().SLOTCOL[2][slot], 0);
    EXPECT_EQ(cells(25, 17, 54), "-=" + std::string(52, ' '));
    // First shot: its first beam step starts the pacing; later shots follow
    // straight on and every beam step waits a period.
    std::string pattern;
    bool first = true;
    for (const Shot& shot : shots) {
        pattern += std::string(shot.beam_steps - (first ? 1 : 0), 'F') + "FFFFFFF" + "D" +
                   "FFFFFF" + "D" + std::string(shot.beam_steps - 1, 'F');
        first = false;
    }
    EXPECT_EQ(wait_pattern(), pattern);
    EXPECT_NEAR(static_cast<double>(elapsed_us()), 153e6 / 30 + 2000000, 20);
}

TEST_F(ShootTest, RowThreeReachesScreenRowFortyNineNeverFifty) {
    shared().RIJ = 3;
    shared().AANTAL = 3;
    fill_sentinel(2, 0);
    start_recording();
    shoot_quorbles();
    int lowest = 0;
    for (const auto& [row, col] : written_cells()) {
        lowest = std::max(lowest, row);
        EXPECT_GE(row, 36);
        EXPECT_GE(col, 15);
        EXPECT_LE(col, 58);
    }
    EXPECT_EQ(lowest, 49);
    for (const Print& p : prints) {
        EXPECT_NE(p.row, 50);
        EXPECT_LT(p.col + static_cast<int>(p.text.size()) - 1, 80);
    }
    EXPECT_EQ(texts_at(49, 33), (std::vector<std::string>{kBlocks, "      "}));
    EXPECT_FALSE(screen().wrap_pending());
}

TEST_F(ShootTest, FirstStandingSlotIsShotFirst) {
    remove_slots(1, 1, 3);
    aim(1, 2);
    shoot_quorbles();
    std::vector<int> targets;
    for (const Print& p : prints) {
        if (p.row == 9 && p.text == kBlocks) targets.push_back(p.col);
    }
    EXPECT_EQ(targets, (std::vector<int>{44, 53}));
    EXPECT_EQ(texts_at(8, 15).size(), 10u + 13u);
    const std::array<int16_t, 8> slots{5, 0, 0, 0, 0, 0, 62, 71};
    EXPECT_EQ(shared().SLOTCOL[1], slots);
}

TEST_F(ShootTest, BeamInTheShooterColourTheRestInNormal) {
    struct Case {
        int shooters;
        uint8_t beam;
    };
    const Case cases[] = {{1, attr_of(14, 1)}, {0, attr_of(3, 1)}, {2, attr_of(3, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SHOOTERS " << c.shooters);
        INIT_QUORBLES();
        set_colours(3, 1, 14, c.shooters);
        aim(2, 2);
        shoot_quorbles();
        for (const Print& p : prints) {
            const bool beam =
                p.row == 25 && (p.text.find('=') != std::string::npos || p.text == kBlock);
            EXPECT_EQ(p.attr, beam ? c.beam : attr_of(3, 1))
                << p.row << "," << p.col << " " << p.text;
        }
        EXPECT_EQ(screen().attribute(), attr_of(3, 1));
    }
}

TEST_F(ShootTest, AMoveTheRowCannotGiveIsLeftAlone) {
    struct Case {
        int16_t rij;
        int16_t aantal;
        int emptied;  // slots removed beforehand from the left of the row
    };
    const Case cases[] = {{3, 1, 3}, {1, 0, 0}, {1, -2, 0}, {2, 6, 0}, {1, 3, 5}, {3, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.rij << " count " << c.aantal);
        INIT_QUORBLES();
        if (c.emptied > 0) remove_slots(c.rij, 1, c.emptied);
        const auto before = shared();
        shared().RIJ = c.rij;
        shared().AANTAL = c.aantal;
        text_color(5, 1);
        start_recording();
        auto expected = before;
        expected.RIJ = c.rij;
        expected.AANTAL = c.aantal;
        shoot_quorbles();
        EXPECT_TRUE(prints.empty());
        EXPECT_TRUE(backend.waits.empty());
        EXPECT_EQ(shared(), expected);
        EXPECT_EQ(screen().attribute(), attr_of(5, 1));
    }
}

}  // namespace figures_test
