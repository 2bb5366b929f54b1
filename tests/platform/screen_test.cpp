// The text screen: the print rules (item wrap, pending wrap, scrolling), sizes,
// colours and attributes, locate and clear, with their failure reports.
#include <vector>

#include "tests/support/game_test.h"

namespace {

using ScreenTest = GameTest;

// A snapshot of the cursor; pending is the wrap flag set when a print ends in the last column.
struct Cursor {
    int row;
    int col;
    bool pending;
};

// Reads position and flag together, so each case checks all three from one call.
Cursor cursor() {
    const Screen& s = platform_screen();
    return {s.cursor_row(), s.cursor_col(), s.wrap_pending()};
}

}  // namespace

TEST_F(ScreenTest, StartsAs80By25In7On0WithTheCursorHome) {
    const Screen& screen = platform_screen();
    EXPECT_EQ(screen.rows(), 25);
    EXPECT_EQ(screen.cols(), 80);
    EXPECT_EQ(row_text(1), std::string(80, ' '));
    // The last row, 25, starts in attribute 07 as well.
    EXPECT_TRUE(attrs_are(25, 1, 80, 0x07));
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_col(), 1);
}

// One print after a locate: where the text lands and where the cursor ends.
struct PrintCase {
    const char* name;
    int row, col;
    std::string text;
    // Whether the print ends the line after its text.
    bool line_end;
    int text_row, text_col;  // where the first character lands
    int cursor_row, cursor_col;
    // Whether the wrap is pending after the print.
    bool pending;
};

// Lets the test framework show a case by its name instead of its bytes.
void PrintTo(const PrintCase& c, std::ostream* os) { *os << c.name; }

class PrintRules : public ScreenTest, public ::testing::WithParamInterface<PrintCase> {};

// In PassesColumn80 the item would need columns 79 to 81, so it moves whole to 6,1 and leaves the
// cursor at 6,4; in EndsInColumn80 it fits in 78 to 80 and the cursor stays on 80 with the wrap
// pending. An item longer than a row is not moved: LongAtColumn1 fills row 5 with 80 bytes and
// puts 3 on row 6.
TEST_P(PrintRules, PlacesTheItemAndTheCursor) {
    const PrintCase& c = GetParam();
    text_locate(c.row, c.col);
    text_print(c.text, c.line_end);
    // An empty print places nothing, so only the cursor is checked.
    if (!c.text.empty()) {
        EXPECT_EQ(screen_text(c.text_row, c.text_col, static_cast<int>(c.text.size())), c.text);
    }
    Cursor at = cursor();
    EXPECT_EQ(at.row, c.cursor_row);
    EXPECT_EQ(at.col, c.cursor_col);
    EXPECT_EQ(at.pending, c.pending);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PrintRules, ::testing::Values(
    //         name               row col text                     end    text at  cursor   pending
    PrintCase{"Fits",              5, 10, "abc",                   false, 5, 10,   5, 13,   false},
    PrintCase{"FitsWithLineEnd",   5, 10, "abc",                   true,  5, 10,   6,  1,   false},
    PrintCase{"EndsInColumn80",    5, 78, "abc",                   false, 5, 78,   5, 80,   true},
    PrintCase{"FillsAndLineEnd",   5, 78, "abc",                   true,  5, 78,   6,  1,   false},
    PrintCase{"PassesColumn80",    5, 79, "abc",                   false, 6,  1,   6,  4,   false},
    PrintCase{"LongAtColumn1",     5,  1, std::string(83, 'x'),    false, 5,  1,   6,  4,   false},
    PrintCase{"Exactly80",         5,  1, std::string(80, 'y'),    false, 5,  1,   5, 80,   true},
    PrintCase{"EmptyLineEnd",      5, 40, "",                      true,  5, 40,   6,  1,   false},
    PrintCase{"EmptyNoLineEnd",    5, 40, "",                      false, 5, 40,   5, 40,   false},
    PrintCase{"LastRowFills",     25, 77, "abcd",                  false,25, 77,  25, 80,   true}
), CaseName());
// clang-format on

TEST_F(ScreenTest, PassingItemOnTheLastButOneRowScrollsFirst) {
    text_locate(1, 1);
    text_print("top");
    text_locate(24, 79);
    // The item needs columns 79 to 81 of row 24, so rows 1 to 24 move up one and the item starts
    // the fresh row 24 at column 1.
    text_print("abc");
    // rows 1..24 moved up one: "top" is gone, the item starts on row 24.
    EXPECT_EQ(screen_text(1, 1, 3), "   ");
    EXPECT_EQ(screen_text(24, 1, 3), "abc");
    // Row 24 was blank before the scroll, so a blank at 23,79 shows nothing was written at 24,79
    // before the item moved.
    EXPECT_EQ(screen_text(23, 79, 2), "  ");
}

// What follows a print that filled column 80 (the pending wrap).
struct PendingCase {
    const char* name;
    // The call made while the wrap is pending; an empty print neither takes nor cancels it, and a
    // clear homes the cursor but keeps the flag.
    std::function<void()> next;
    int cursor_row, cursor_col;
    bool pending;
};

void PrintTo(const PendingCase& c, std::ostream* os) { *os << c.name; }

class PendingWrap : public ScreenTest, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingWrap, IsTakenOrCancelled) {
    text_locate(5, 78);
    text_print("abc");
    // Every case starts from 5,80 with the wrap pending, so the test stops if that does not hold.
    ASSERT_TRUE(platform_screen().wrap_pending());
    GetParam().next();
    Cursor at = cursor();
    EXPECT_EQ(at.row, GetParam().cursor_row);
    EXPECT_EQ(at.col, GetParam().cursor_col);
    EXPECT_EQ(at.pending, GetParam().pending);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, PendingWrap, ::testing::Values(
    PendingCase{"NonEmptyPrint", [] { text_print("z"); },          6, 2, false},
    PendingCase{"EmptyPrint",    [] { text_print(""); },           5, 80, true},
    PendingCase{"LineEnd",       [] { text_print("", true); },     6, 1, false},
    PendingCase{"Locate",        [] { text_locate(9, 9); },        9, 9, false},
    PendingCase{"Clear",         [] { screen_clear(); },           1, 1, true}
), CaseName());
// clang-format on

TEST_F(ScreenTest, PrintAfterPendingWrapGoesToTheNextRow) {
    text_locate(5, 78);
    text_print("abc");
    // The pending wrap is taken only when more text arrives, so z goes to 6,1 and abc stays whole
    // on row 5.
    text_print("z");
    EXPECT_EQ(screen_text(6, 1, 1), "z");
    EXPECT_EQ(screen_text(5, 78, 3), "abc");
}

TEST_F(ScreenTest, ClearKeepsThePendingWrapSoTheNextPrintStartsOnRow2) {
    text_locate(5, 78);
    text_print("abc");
    screen_clear();
    // The kept wrap moves the cursor from 1,1 to row 2 before z is placed, which leaves row 1
    // blank.
    text_print("z");
    EXPECT_EQ(screen_text(1, 1, 1), " ");
    EXPECT_EQ(screen_text(2, 1, 1), "z");
}

TEST_F(ScreenTest, NewLineOnTheLastButOneRowScrollsAllButTheLastRow) {
    for (int row = 1; row <= 25; ++row) {
        text_locate(row, 1);
        text_print("row" + std::to_string(row));
    }
    // The new row takes the colours in force at the line end, 4 on 1, not those of the rows that
    // moved.
    text_color(4, 1);
    text_locate(24, 10);
    text_print("", true);
    // Rows 1 to 24 moved up one: row 1 shows the old row 2 and row 23 the old row 24.
    EXPECT_EQ(screen_text(1, 1, 4), "row2");
    EXPECT_EQ(screen_text(23, 1, 5), "row24");
    EXPECT_EQ(screen_text(24, 1, 5), "     ");
    EXPECT_TRUE(attrs_are(24, 1, 80, attr_of(4, 1)));  // the new row in the colours in force
    EXPECT_EQ(screen_text(25, 1, 5), "row25");         // the last row never scrolls
    // The cursor stays on row 24, now the blank row, at column 1.
    EXPECT_EQ(cursor().row, 24);
    EXPECT_EQ(cursor().col, 1);
}

TEST_F(ScreenTest, NewLineOnTheLastRowScrollsTheRowsAboveAndMovesUp) {
    text_locate(1, 1);
    text_print("first");
    text_locate(25, 1);
    // A line end on row 25 scrolls rows 1 to 24 and moves the cursor up to 24, since row 25 itself
    // does not move.
    text_print("last", true);
    EXPECT_EQ(screen_text(1, 1, 5), "     ");
    EXPECT_EQ(screen_text(25, 1, 4), "last");
    EXPECT_EQ(cursor().row, 24);
}

TEST_F(ScreenTest, ScrollingOn80By50KeepsRow50) {
    screen_text_size(80, 50);
    text_locate(50, 1);
    text_print("bottom");
    text_locate(2, 1);
    text_print("second");
    text_locate(49, 1);
    // On 50 rows the same rule keeps row 50: the line end on row 49 moves rows 1 to 49 up one, so
    // second reaches row 1 and x row 48.
    text_print("x", true);
    EXPECT_EQ(screen_text(1, 1, 6), "second");
    EXPECT_EQ(screen_text(48, 1, 1), "x");
    EXPECT_EQ(screen_text(50, 1, 6), "bottom");
}

TEST_F(ScreenTest, SizeChangeBlanksIn7On0AndHomesTheCursor) {
    text_color(2, 1);
    screen_clear();
    text_locate(10, 10);
    text_print("abc");
    // The colours set before, 2 on 1, do not carry into the new blank screen.
    screen_text_size(80, 50);
    EXPECT_EQ(platform_screen().rows(), 50);
    for (int row : {1, 10, 50}) {
        EXPECT_EQ(row_text(row), std::string(80, ' '));
        EXPECT_TRUE(attrs_are(row, 1, 80, 0x07));
    }
    EXPECT_EQ(cursor().row, 1);
    EXPECT_EQ(cursor().col, 1);
    // Going back to 80 by 25 is accepted as well.
    screen_text_size(80, 25);
    EXPECT_EQ(platform_screen().rows(), 25);
}

TEST_F(ScreenTest, ClearFillsWithSpacesInTheCurrentColours) {
    text_locate(3, 3);
    text_print("abc");
    // Foreground 14 on background 1 gives attribute 0x1E, which every cleared cell takes; row 25
    // is checked as the far end.
    text_color(14, 1);
    screen_clear();
    EXPECT_EQ(row_text(3), std::string(80, ' '));
    EXPECT_TRUE(attrs_are(25, 1, 80, 0x1E));
    EXPECT_EQ(cursor().row, 1);
    EXPECT_EQ(cursor().col, 1);
}

TEST_F(ScreenTest, PrintKeepsEveryByteAsAGlyph) {
    // The zero byte and the carriage return are stored as glyphs with no control meaning.
    text_print(std::string("\x00\xDB\xFF\x0D", 4));
    EXPECT_EQ(screen_text(1, 1, 4), std::string("\x00\xDB\xFF\x0D", 4));
}

// Attributes: foreground 0-31 and background 0-15 (kept modulo 8).
struct AttrCase {
    int fg, bg;
    // The attribute the cell must hold after text_color(fg, bg) and a print.
    uint8_t attr;
};

void PrintTo(const AttrCase& c, std::ostream* os) { *os << "fg " << c.fg << " bg " << c.bg; }

class Attributes : public ScreenTest, public ::testing::WithParamInterface<AttrCase> {};

// By the table, bits 0 to 3 hold foreground modulo 16, bits 4 to 6 background modulo 8 and bit 7
// the foreground's 16; 18 on 9 gives 0x80 + 0x10 + 0x02 = 0x92.
TEST_P(Attributes, FollowTheFormula) {
    text_color(GetParam().fg, GetParam().bg);
    text_print("A");
    EXPECT_EQ(attr_at(1, 1), GetParam().attr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Attributes, ::testing::Values(
    AttrCase{ 0,  0, 0x00}, AttrCase{ 7,  0, 0x07}, AttrCase{15,  0, 0x0F},
    AttrCase{ 2,  0, 0x02}, AttrCase{ 0,  2, 0x20}, AttrCase{14,  8, 0x0E},
    AttrCase{ 3,  1, 0x13}, AttrCase{15,  7, 0x7F}, AttrCase{ 7, 15, 0x77},
    AttrCase{16,  0, 0x80}, AttrCase{23,  0, 0x87}, AttrCase{31,  7, 0xFF},
    AttrCase{18,  9, 0x92}, AttrCase{31, 15, 0xFF}
));
// clang-format on

TEST_F(ScreenTest, BlinkOnlyChangesHowBit7IsShown) {
    // 20 on 3 gives 0x80 + 0x30 + 0x04 = 0xB4, with bit 7 set.
    text_color(20, 3);
    text_print("A");
    EXPECT_TRUE(platform_screen().blink());
    // Turning blink off only changes how bit 7 is shown; both cells hold 0xB4, one printed before
    // and one after.
    text_blink(false);
    EXPECT_FALSE(platform_screen().blink());
    text_print("B");
    EXPECT_EQ(attr_at(1, 1), 0xB4);
    EXPECT_EQ(attr_at(1, 2), 0xB4);
    text_blink(true);
    EXPECT_TRUE(platform_screen().blink());
}

TEST_F(ScreenTest, ForegroundAloneKeepsTheBackground) {
    text_color(2, 5);
    // One argument changes the foreground and keeps background 5.
    text_color(14);
    text_print("A");
    EXPECT_EQ(attr_at(1, 1), attr_of(14, 5));
    // 17 on the kept 5 gives 0x80 + 0x50 + 0x01 = 0xD1.
    text_color(17);
    text_print("B");
    EXPECT_EQ(attr_at(1, 2), 0xD1);
}

// Out-of-range arguments: reported, and nothing changes.
struct BadCall {
    const char* name;
    std::function<void()> call;
    const char* operation;
};

void PrintTo(const BadCall& c, std::ostream* os) { *os << c.name; }

class BadArguments : public ScreenTest, public ::testing::WithParamInterface<BadCall> {};

TEST_P(BadArguments, AreReportedAndChangeNothing) {
    // The known state a refused call must leave: colours 3 on 1, cursor 4,5 and 25 rows.
    text_color(3, 1);
    text_locate(4, 5);
    GetParam().call();
    ASSERT_EQ(failures().size(), 1u);
    // rfind at position 0 is a starts-with test: the report must begin with failure, the operation
    // name and a colon.
    EXPECT_EQ(failures()[0].rfind(std::string("failure ") + GetParam().operation + ": ", 0), 0u)
        << failures()[0];
    EXPECT_EQ(platform_screen().attribute(), attr_of(3, 1));
    EXPECT_EQ(cursor().row, 4);
    EXPECT_EQ(cursor().col, 5);
    EXPECT_EQ(platform_screen().rows(), 25);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BadArguments, ::testing::Values(
    BadCall{"ForegroundTooHigh", [] { text_color(32, 0); },   "text_color"},
    BadCall{"ForegroundNegative",[] { text_color(-1, 0); },   "text_color"},
    BadCall{"BackgroundTooHigh", [] { text_color(7, 16); },   "text_color"},
    BadCall{"ForegroundAlone",   [] { text_color(40); },      "text_color"},
    BadCall{"RowZero",           [] { text_locate(0, 1); },   "text_locate"},
    BadCall{"RowPastBottom",     [] { text_locate(26, 1); },  "text_locate"},
    BadCall{"ColumnZero",        [] { text_locate(1, 0); },   "text_locate"},
    BadCall{"ColumnPast80",      [] { text_locate(1, 81); },  "text_locate"},
    BadCall{"Size80By43",        [] { screen_text_size(80, 43); }, "screen_text_size"},
    BadCall{"Size40By25",        [] { screen_text_size(40, 25); }, "screen_text_size"}
), CaseName());
// clang-format on

TEST_F(ScreenTest, AnsweringEndToAFailureEndsTheProgram) {
    // With failures set to end, the refused colour throws ProgramEnd instead of returning.
    backend.set_failures_continue(false);
    EXPECT_THROW(text_color(99, 0), ProgramEnd);
}

TEST_F(ScreenTest, VersionGoesUpOnVisibleChangesOnly) {
    // Moving the cursor and setting colours alone leave the version as it is; a print raises it.
    uint64_t v0 = platform_screen().version();
    text_locate(3, 3);
    text_color(4, 0);
    EXPECT_EQ(platform_screen().version(), v0);
    text_print("x");
    EXPECT_GT(platform_screen().version(), v0);
}
