// The head-shake refusal: its boxes, the two to four shakes drawn from one
// random value, the frames and waits, the colours and the cells it may write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figures/figures.h"
#include "platform/api.h"
#include "state/shared_state.h"
#include "tests/figures/board_fixture.h"

namespace figures_test {
namespace {

// Top screen row of the shooter's head for board rows 1 to 3, indexed by RIJ; entry 0 only pads
// the index.
const int kTop[] = {0, 2, 19, 36};
// Left column of each row's shooter head, indexed the same way as kTop.
const int kCol[] = {0, 5, 8, 6};
// One shake is eight frames: front, out to the left and back, front, out to the right and back.
// Wait i of a refusal shows kShake[i % 8].
const Frame* const kShake[] = {&H_FRONT, &H_LEFT1,  &H_LEFT2,  &H_LEFT1,
                               &H_FRONT, &H_RIGHT1, &H_RIGHT2, &H_RIGHT1};

// Reads row r's shooter head over the area of the H_FRONT frame at that row's top and column, so
// any head frame drawn there can be compared with it.
std::string head(const Screen& s, int r) { return frame_picture(s, H_FRONT, kTop[r], kCol[r]); }

}  // namespace

// Each case pins the one random value and expects 8 waits per shake plus a closing wait. For
// example, 3 shakes give 25 waits and 24 × 150 + 250 = 3850 ms; 2 give 2650 ms and 4 give 5050 ms.
TEST_F(BoardTest, RefusalShakesTwoToFourTimes) {
    struct Case {
        int16_t rij;
        uint32_t value_24;
        int shakes;
        int64_t total_ms;
    };
    // 5592405 / 2^24 lies just below 1/3 and 11184811 / 2^24 just above 2/3.
    const Case cases[] = {
        {1, 0, 2, 2650},        {2, 5592405, 2, 2650},  {3, 5592406, 3, 3850},
        {1, 0x800000, 3, 3850}, {2, 11184811, 4, 5050}, {3, 0xFFFFFF, 4, 5050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.rij << " value " << c.value_24);
        delay_seconds(2);  // the last paced loop lies well back
        shared().RIJ = c.rij;
        // The value the refusal draws is value_24 / 2^24. Here 0 and 5592405 give 2 shakes,
        // 0x800000 and 5592406 give 3, and 11184811 and 0xFFFFFF give 4.
        steer_random_to(state_before(c.value_24));
        // Recording starts after the setup, so the waits and elapsed time belong to the refusal
        // alone.
        start_recording();
        Knik_Nee();
        const auto& w = backend.waits;
        ASSERT_EQ(w.size(), static_cast<size_t>(8 * c.shakes + 1));
        // Every wait but the last is a 150 ms shake frame.
        for (size_t i = 0; i + 1 < w.size(); ++i) {
            EXPECT_EQ(w[i].length_us(), 150000) << i;
            EXPECT_EQ(head(w[i].screen, c.rij), expected_picture(*kShake[i % 8])) << i;
            // The margin boxes begin three rows below the head top. The row number sits in the
            // middle of the upper box and " X " in the middle of the lower one. For row 2: box =
            // 22, so they are on rows 23 and 27.
            const int box = kTop[c.rij] + 3;
            EXPECT_EQ(picture(w[i].screen, box + 1, 1, 3), " " + std::to_string(c.rij) + " ");
            EXPECT_EQ(picture(w[i].screen, box + 5, 1, 3), " X ");
        }
        // The closing 250 ms pause follows the last shake frame.
        EXPECT_EQ(w.back().length_us(), 250000);
        EXPECT_EQ(elapsed_us(), c.total_ms * 1000);
        // The head is left on H_RIGHT1, the last frame of the eight-frame cycle.
        EXPECT_EQ(head(screen(), c.rij), expected_picture(H_RIGHT1));
    }
}

// Checks the colours during and after a refusal, and that writes stay inside the boxes and the
// head.
TEST_F(BoardTest, RefusalBoxesColoursAndCells) {
    struct Case {
        int16_t rij;
        int shooters;
        uint8_t head;
    };
    // Only SHOOTERS 1 draws the head in colour 14 on 1. SHOOTERS 0 and 2 keep the normal 2 on 1.
    const Case cases[] = {{1, 0, attr_of(2, 1)}, {2, 1, attr_of(14, 1)}, {3, 2, attr_of(2, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.rij << " SHOOTERS " << c.shooters);
        set_colours(2, 1, 14, c.shooters);
        shared().RIJ = c.rij;
        // The sentinel fill marks every cell, so any cell the refusal writes can be told apart
        // from the untouched ones.
        fill_sentinel(5, 3);
        // The refusal must leave the shared state exactly as it found it.
        const auto before = shared();
        start_recording();
        EXPECT_EQ(values_taken([] { Knik_Nee(); }), 1);
        EXPECT_EQ(shared(), before);
        // The first wait's screen shows the boxes as they are while the head shakes.
        const Screen& during = backend.waits.front().screen;
        const int top = kTop[c.rij];
        // Rows top+3 to top+5 and top+7 to top+9 are the two margin boxes, and row top+6 between
        // them is not in either. The boxes are reversed (1 on 2) while the head shakes, then
        // blanked in the normal 2 on 1.
        for (int k : {3, 4, 5, 7, 8, 9}) {
            for (int col = 1; col <= 3; ++col) {
                EXPECT_EQ(during.cell(top + k, col).attr, attr_of(1, 2)) << k;  // reverse
                EXPECT_EQ(attr(top + k, col), attr_of(2, 1)) << k;
            }
            EXPECT_EQ(cells(top + k, 1, 3), "   ");
        }
        // This head cell carries the SHOOTERS-dependent colour both during the shake and
        // afterwards.
        EXPECT_EQ(during.cell(top + 2, kCol[c.rij] + 2).attr, c.head);
        EXPECT_EQ(attr(top + 2, kCol[c.rij] + 2), c.head);
        EXPECT_EQ(screen().attribute(), attr_of(2, 1));
        // The cursor ends just right of the lower box's last row: for row 3, row 45, column 4.
        EXPECT_EQ(screen().cursor_row(), top + 9);
        EXPECT_EQ(screen().cursor_col(), 4);
        // Every written cell must lie in a box (columns 1 to 3) or in the head's six-by-six area.
        for (const auto& [row, col] : written_cells()) {
            const int k = row - top;
            const bool box = col <= 3 && ((k >= 3 && k <= 5) || (k >= 7 && k <= 9));
            const bool head_cell = k >= 0 && k <= 5 && col >= kCol[c.rij] && col <= kCol[c.rij] + 5;
            EXPECT_TRUE(box || head_cell) << row << "," << col;
        }
    }
}

// The first refusal ends on H_RIGHT1, yet the second one's first frame is H_FRONT again.
TEST_F(BoardTest, ASecondRefusalStartsAgainFromTheFront) {
    shared().RIJ = 2;
    Knik_Nee();
    start_recording();
    Knik_Nee();
    EXPECT_EQ(head(backend.waits.front().screen, 2), expected_picture(H_FRONT));
}

// Keys due at 0.5 s and 0.9 s arrive inside a refusal that lasts at least 2.65 s. Both remain
// queued in order, so the first poll gives "7".
TEST_F(BoardTest, KeysTypedDuringARefusalStayQueued) {
    shared().RIJ = 1;
    backend.key_at(now_us() + 500000, "7");
    backend.key_at(now_us() + 900000, "x");
    Knik_Nee();
    EXPECT_EQ(platform_keys().size(), 2);
    EXPECT_EQ(key_poll(), "7");
}

}  // namespace figures_test
