// Tests of the help and information pages: every row against the page tables,
// the colours of the second-colour pieces, the key wait, and golden screens.
#include "screens/help_pages.h"

#include <gtest/gtest.h>

#include "platform/api.h"
#include "tests/screens/page_expect.h"
#include "tests/screens/page_fixture.h"

namespace page_test {
namespace {

// A run of text at a 1-based row, starting in column col. Both tables use it as the expected text
// and as the span of columns that text covers.
struct Piece {
    int row;
    int col;
    std::string text;
};

// The help text rows from column 21, and the pieces in the second colour.
const std::vector<Piece> kHelpRows = {
    {13, 21, "At the bottom right you see whose turn it is. Then press"},
    {14, 21, "the number '1', '2' or '3', of the row you wish to remove"},
    {15, 21, "Quorbles from."},
    {16, 21, "If you change your mind, press the 'Spacebar', it erases."},
    {17, 21, "If you wish to give up, press the 'R' key."},
    {18, 21, "After you choose the row, press the number of Quorbles"},
    {19, 21, "you wish to remove."},
    {20, 21, "Rules: you may remove as many Quorbles as you wish from"},
    {21, 21, "any row when it's your turn. To win, you must remove"},
    {22, 21, "the last Quorble."},
};
// Spans that must carry the HI colour. Each lies inside a kHelpRows row. For example, {14, 33,
// "1"} is the '1' at index 12 of row 14's text, which starts in column 21, so it sits in column 21
// + 12 = 33.
const std::vector<Piece> kHelpSecond = {
    {14, 33, "1"},        {14, 38, "2"}, {14, 45, "3"},
    {16, 57, "Spacebar"}, {17, 56, "R"}, {20, 21, "Rules:"},
};

// Tests the half-open span [p.col, p.col + length) of every piece on the row. For {16, 57,
// "Spacebar"}, columns 57 to 64 match and column 65 does not.
bool in_second(const std::vector<Piece>& pieces, int row, int col) {
    for (const auto& p : pieces) {
        if (p.row == row && col >= p.col && col < p.col + static_cast<int>(p.text.size()))
            return true;
    }
    return false;
}

class HelpPagesTest : public PageTest {};

// The key 'x', scheduled at 10 ms of virtual time, ends the page's wait. run gives -1 only if
// START_HELP returned normally; the 60 s cap would instead end the run with status 99.
TEST_F(HelpPagesTest, HelpPageRowsMatchTheTable) {
    keys({"x"});
    ASSERT_EQ(run(START_HELP), -1);
    expect_frame(24);
    expect_figure();
    expect_banner1_lettering(3);
    expect_banner2(8, false);
    // text(row) covers columns 1-80, so index 20 is column 21, where every help row starts.
    for (const auto& piece : kHelpRows) {
        const std::string row = text(piece.row);
        EXPECT_EQ(row.substr(20, piece.text.size()), piece.text) << "row " << piece.row;
        // end is the last column of the text. For "Quorbles from." (14 chars) end is 34, and
        // columns 35-79 must hold 45 blanks.
        const int end = 20 + static_cast<int>(piece.text.size());
        EXPECT_EQ(text(piece.row, end + 1, 79), std::string(79 - end, ' ')) << piece.row;
        // Columns 18-20, between the figure and the text, stay blank.
        EXPECT_EQ(text(piece.row, 18, 20), "   ");
    }
    // Rows 2, 7, 12 and 23 lie above, between and below the two banners (rows 3-6 and 8-11) and
    // the text (rows 13-22). Their 62 cells from column 18 to 79 must be blank.
    for (int row : {2, 7, 12, 23}) EXPECT_EQ(text(row, 18, 79), std::string(62, ' ')) << row;
    // The 26-character prompt is padded with 54 blanks to fill all 80 columns.
    EXPECT_EQ(text(25), "Press ANY key to return..." + std::string(54, ' '));
    EXPECT_EQ(screen().cursor_row(), 25);
}

TEST_F(HelpPagesTest, HelpPageColoursDefaultAndAnotherScheme) {
    struct Case {
        int fg, bg, hi;
    };
    // attr folds the background with % 8, so Case{14, 8, 10} expects attr(14, 8) = 14 + 16 * 0 =
    // 14, the same as a background of 0.
    for (Case c : {Case{2, 0, 7}, Case{7, 1, 3}, Case{14, 8, 10}}) {
        // restart applies the old CFG colours, so the new FG/BG/HI are stored afterwards and put
        // in force by hand below.
        restart(backend_);
        auto& s = shared();
        s.CFG.FG = static_cast<int16_t>(c.fg);
        s.CFG.BG = static_cast<int16_t>(c.bg);
        s.CFG.HI = static_cast<int16_t>(c.hi);
        text_color(c.fg, c.bg);  // the title page leaves the normal colours in force
        // The key is queued before the call, so the page finds it already waiting.
        platform_keys().push("x");
        START_HELP();
        // Every cell of rows 1-24 is checked. Only the kHelpSecond spans take HI, and the
        // background is the same everywhere.
        for (int row = 1; row <= 24; ++row) {
            for (int col = 1; col <= 80; ++col) {
                const uint8_t want =
                    in_second(kHelpSecond, row, col) ? attr(c.hi, c.bg) : attr(c.fg, c.bg);
                // ASSERT stops the case at the first wrong cell rather than reporting up to 1920
                // failures.
                ASSERT_EQ(attr_at(row, col), want) << "fg " << c.fg << " at " << row << "," << col;
            }
        }
        EXPECT_TRUE(attrs_are(25, 1, 80, attr(c.fg, c.bg)));
        EXPECT_EQ(screen().attribute(), attr(c.fg, c.bg)) << "normal colours left in force";
    }
}

// The default CFG gives HI 7 and FG 2 while background 4 is in force, so the '1' at row 14, column
// 33 must be attr(7, 4) = 7 + 64 = 71 and plain text attr(2, 4) = 66.
TEST_F(HelpPagesTest, HelpPageKeepsTheBackgroundInForce) {
    // The pages set no background of their own.
    text_color(2, 4);
    platform_keys().push("x");
    START_HELP();
    EXPECT_EQ(attr_at(14, 33), attr(7, 4));
    EXPECT_EQ(attr_at(14, 21), attr(2, 4));
}

// The four header lines of the info page, placed in rows 2-5 from column 18.
const std::vector<std::string> kInfoHead = {
    "Quorble Nim  was originally programmed by  Orm Vandeltrasquin",
    "on the KTX-31 model 1, 3 and 4.   This version of Quorble Nim",
    "was reprogrammed in the Windows environment by Tam Bruskel.",
    "This program is programmed completely in text mode.",
};

TEST_F(HelpPagesTest, InfoPageRowsMatchTheTable) {
    keys({"x"});
    ASSERT_EQ(run(START_INFO), -1);
    expect_frame(24);
    expect_figure();
    // A line of n characters fills columns 18 to 17 + n, and the 62 - n cells up to column 79 must
    // be blank. For example, the 51-character last line ends in column 68, leaving 11 blanks.
    for (int i = 0; i < 4; ++i) {
        const int row = 2 + i;
        EXPECT_EQ(text(row, 18, 17 + static_cast<int>(kInfoHead[i].size())), kInfoHead[i]) << row;
        EXPECT_EQ(text(row, 18 + static_cast<int>(kInfoHead[i].size()), 79),
                  std::string(62 - kInfoHead[i].size(), ' '))
            << row;
    }
    for (int row : {6, 21, 23}) EXPECT_EQ(text(row, 18, 79), std::string(62, ' ')) << row;
    // No row of the info page reaches column 79.
    for (int row = 2; row <= 23; ++row) EXPECT_EQ(screen().cell(row, 79).ch, ' ') << row;
    EXPECT_EQ(text(25), "Press ANY key to return..." + std::string(54, ' '));
}

// Rows of a paragraph but its last fill columns 18-78 with gaps of one to
// three blanks; the last row starts in column 18 with single gaps.
TEST_F(HelpPagesTest, InfoHistoryIsTwoJustifiedParagraphs) {
    keys({"x"});
    run(START_INFO);
    // The first paragraph covers rows 7-14 and the second rows 15-20.
    for (auto [first, last] : {std::pair{7, 14}, std::pair{15, 20}}) {
        for (int row = first; row <= last; ++row) {
            // 61 cells, columns 18 to 78.
            const std::string line = text(row, 18, 78);
            ASSERT_NE(line[0], ' ') << "row " << row;
            if (row < last) {
                // A justified row must end exactly in column 78.
                EXPECT_NE(line.back(), ' ') << "row " << row << " is not filled out";
                // No run of four blanks means every gap is at most three blanks.
                EXPECT_EQ(line.find("    "), std::string::npos) << "row " << row;
            } else {
                // The first double blank must start right after the last non-blank. That allows
                // only single gaps inside the row and needs at least two trailing blanks, since
                // find would otherwise return npos.
                EXPECT_EQ(line.find("  "), line.find_last_not_of(' ') + 1) << "row " << row;
            }
        }
    }
    // The paragraph break: row 14 ends short of column 78.
    EXPECT_EQ(text(14, 78, 78), " ");
}

TEST_F(HelpPagesTest, InfoPointerLineInTheSecondColour) {
    keys({"x"});
    run(START_INFO);
    const std::string lead = "More info about QUORBLE NIM on ";
    EXPECT_EQ(text(22, 18, 48), lead);
    // Columns 49-79 (31 cells). The address runs up to the first blank.
    const std::string rest = text(22, 49, 79);
    const size_t end = rest.find(' ');
    const std::string address = rest.substr(0, end);
    EXPECT_NE(address.find("example.org"), std::string::npos) << address;
    EXPECT_EQ(rest.substr(address.size()), std::string(rest.size() - address.size(), ' '));
    // An address of 20 characters would end in column 68.
    const int last_col = 48 + static_cast<int>(address.size());
    EXPECT_LE(last_col, 78) << "column 79 stays blank";
    // With the default CFG, attr(2, 0) = 2 is the normal colour and attr(7, 0) = 7 is HI. The HI
    // span covers the lead and the address.
    EXPECT_TRUE(attrs_are(22, 1, 17, attr(2, 0)));
    EXPECT_TRUE(attrs_are(22, 18, last_col, attr(7, 0)));
    EXPECT_TRUE(attrs_are(22, last_col + 1, 80, attr(2, 0)));
    // The rest of the page is in the normal colours.
    for (int row = 1; row <= 24; ++row) {
        if (row == 22) continue;
        EXPECT_TRUE(attrs_are(row, 1, 80, attr(2, 0))) << row;
    }
}

// Every kind of key ends the wait, also one that waited before the call; the
// page is drawn completely first.
TEST_F(HelpPagesTest, AnyKeyEndsTheWait) {
    // Printable keys, Enter, Esc and two two-byte keys starting with a NUL byte.
    const std::vector<std::string> kinds = {
        "a", "7", " ", "\r", "\x1b", std::string("\0H", 2), std::string("\0P", 2)};
    for (auto page : {START_HELP, START_INFO}) {
        for (const auto& key : kinds) {
            // restart gives each case a fresh platform and screen.
            restart(backend_);
            platform_keys().push(key);
            // "next" must survive, which shows that even a two-byte key counts as a single key.
            platform_keys().push("next");
            page();
            EXPECT_EQ(platform_keys().size(), 1) << "exactly one key consumed";
            EXPECT_EQ(platform_keys().pop(), "next");
            // Byte 223 at the bottom-left shows the frame was finished before the wait began.
            EXPECT_EQ(screen().cell(24, 1).ch, 223);
            EXPECT_EQ(text(25, 1, 5), "Press");
        }
    }
}

TEST_F(HelpPagesTest, WaitsUntilAKeyArrives) {
    // The only key arrives at 2 s of virtual time, so the backend clock must have advanced at
    // least that far before START_HELP returns.
    backend_.key_at(2'000'000, "q");
    START_HELP();
    EXPECT_GE(backend_.now_us(), 2'000'000);
}

TEST_F(HelpPagesTest, NothingScrolls) {
    // A pending wrap would push the page down; the caller leaves none.
    for (auto page : {START_HELP, START_INFO}) {
        // The second page is drawn over the first without a restart.
        platform_keys().push("x");
        page();
        // The top edge still starts in row 1, so nothing was pushed down.
        EXPECT_EQ(text(1, 1, 2), std::string(1, kFull) + std::string(1, kUpperHalf));
        EXPECT_EQ(screen().cell(24, 1).ch, 223);
        EXPECT_EQ(screen().cell(24, 80).ch, 223);
        // Drawing the last cell of row 24 must leave no wrap pending.
        EXPECT_FALSE(screen().wrap_pending());
    }
}

TEST_F(HelpPagesTest, GoldenScreens) {
    platform_keys().push("x");
    START_HELP();
    expect_golden("help_page");
    // START_INFO draws over the help page in the same platform, so its golden screen also proves
    // it overwrites everything.
    platform_keys().push("x");
    START_INFO();
    expect_golden("info_page");
}

}  // namespace
}  // namespace page_test
