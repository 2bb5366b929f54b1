// Texts and numbers: the classic conversions, the cutting helpers, rounding
// ties to even, and the failures of out-of-range arguments.
#include <cmath>

#include "tests/support/game_test.h"

namespace {
using TextTest = GameTest;
}

struct NumberCase {
    const char* name;
    std::string text;
    double value;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class NumberFromText : public TextTest, public ::testing::WithParamInterface<NumberCase> {};

// EXPECT_DOUBLE_EQ allows tiny rounding, so fractions such as 0.02 compare. In the table, "1 2 3"
// reads as 123 and "--5" as 0; &HFFFF fits 16 bits and gives -1, &H10000 does not and stays 65536;
// a bare & reads octal, so &17 is 15.
TEST_P(NumberFromText, ReadsTheNumberAtTheStart) {
    EXPECT_DOUBLE_EQ(number_from_text(GetParam().text), GetParam().value) << GetParam().text;
}

// The awkward cases: blanks are skipped anywhere inside a number; a bare E
// still belongs to it; &H/&O/&B values that fit 16 bits are signed 16-bit.
// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, NumberFromText, ::testing::Values(
    NumberCase{"Empty",            "",            0},
    NumberCase{"Digit",            "7",           7},
    NumberCase{"LeadingBlanks",    "   42",       42},
    NumberCase{"LeadingTab",       "\t9",         9},
    NumberCase{"TrailingBlank",    " 7 ",         7},
    NumberCase{"Minus",            "-7",          -7},
    NumberCase{"Plus",             "+3",          3},
    NumberCase{"Fraction",         "3.75",        3.75},
    NumberCase{"PointFirst",       ".5",          0.5},
    NumberCase{"PointLast",        "5.",          5},
    NumberCase{"Exponent",         "1E3",         1000},
    NumberCase{"ExponentD",        "1.5D2",       150},
    NumberCase{"ExponentPlus",     "1e+2",        100},
    NumberCase{"ExponentMinus",    "2e-2",        0.02},
    NumberCase{"BareExponent",     "1E",          1},
    NumberCase{"LettersAfter",     "12abc",       12},
    NumberCase{"Letters",          "abc",         0},
    NumberCase{"BlanksInside",     "1 2 3",       123},
    NumberCase{"BlankAfterSign",   "- 5",         -5},
    NumberCase{"TwoSigns",         "--5",         0},
    NumberCase{"SignOnly",         "-",           0},
    NumberCase{"PointOnly",        ".",           0},
    NumberCase{"TwoPoints",        "1.2.3",       1.2},
    NumberCase{"CStyleHex",        "0x1F",        0},
    NumberCase{"Dollar",           "$5",          0},
    NumberCase{"Hex",              "&HFF",        255},
    NumberCase{"HexLower",         "&hff",        255},
    NumberCase{"HexFFFF",          "&HFFFF",      -1},
    NumberCase{"Hex8000",          "&H8000",      -32768},
    NumberCase{"Hex10000",         "&H10000",     65536},
    NumberCase{"HexFFFFFFFF",      "&HFFFFFFFF",  -1},
    NumberCase{"HexNoDigits",      "&Hxyz",       0},
    NumberCase{"Octal",            "&O17",        15},
    NumberCase{"BareAmpersand",    "&17",         15},
    NumberCase{"Binary",           "&B101",       5},
    NumberCase{"BinaryStopsAt2",   "&B1012",      5},
    NumberCase{"AmpersandOnly",    "&",           0},
    NumberCase{"KeyDigit",         "3",           3},
    NumberCase{"KeyLetter",        "r",           0}
), CaseName());
// clang-format on

TEST_F(TextTest, FromIntHasALeadingSpaceForZeroAndUp) {
    // Zero and positives get a leading blank where negatives have the minus, so " 7" and "-1" are
    // both two wide.
    EXPECT_EQ(text_from_int(0), " 0");
    EXPECT_EQ(text_from_int(7), " 7");
    EXPECT_EQ(text_from_int(32767), " 32767");
    EXPECT_EQ(text_from_int(-1), "-1");
    EXPECT_EQ(text_from_int(-32768), "-32768");
}

TEST_F(TextTest, CuttingHelpers) {
    EXPECT_EQ(text_left("Quorble", 3), "Quo");
    EXPECT_EQ(text_left("abc", 5), "abc");
    EXPECT_EQ(text_left("abc", 0), "");
    EXPECT_EQ(text_right("Quorble", 3), "ble");
    EXPECT_EQ(text_right("abc", 9), "abc");
    // text_mid counts from 1: start 2, length 3 of Quorble gives uor; a length past the end is
    // cut, and a start just past the end or a zero length gives an empty text.
    EXPECT_EQ(text_mid("Quorble", 2, 3), "uor");
    EXPECT_EQ(text_mid("Quorble", 5), "ble");
    EXPECT_EQ(text_mid("abc", 3, 9), "c");
    EXPECT_EQ(text_mid("abc", 4, 1), "");
    EXPECT_EQ(text_mid("abc", 2, 0), "");
    // Only blanks are trimmed; a leading tab stays.
    EXPECT_EQ(text_trim_left("  a b "), "a b ");
    EXPECT_EQ(text_trim_left("\tx"), "\tx");
    EXPECT_EQ(text_trim_left("   "), "");
    // None of these edge lengths, past the end or zero, counts as a failure.
    EXPECT_TRUE(failures().empty());
}

TEST_F(TextTest, LowerChangesOnlyAToZ) {
    // Only A to Z change; bytes above 0x7F stay as they are.
    EXPECT_EQ(text_lower("Y"), "y");
    EXPECT_EQ(text_lower("KTX-31 Green|02"), "ktx-31 green|02");
    EXPECT_EQ(text_lower("\x8E\x80"), "\x8E\x80");
}

TEST_F(TextTest, BuildingTexts) {
    EXPECT_EQ(text_spaces(3), "   ");
    EXPECT_EQ(text_spaces(0), "");
    EXPECT_EQ(text_repeat(4, "\xDB"), "\xDB\xDB\xDB\xDB");
    // Only the first character of the text is repeated, so xy three times gives xxx.
    EXPECT_EQ(text_repeat(3, "xy"), "xxx");
    EXPECT_EQ(text_char(65), "A");
    // Code 0 gives a one-byte text holding a zero byte, not an empty text.
    EXPECT_EQ(text_char(0), std::string(1, '\0'));
    EXPECT_EQ(text_char(219), "\xDB");
    EXPECT_EQ(text_concat("ab", "cd"), "abcd");
    EXPECT_TRUE(failures().empty());
}

TEST_F(TextTest, FindIsOneBasedAndZeroWhenAbsent) {
    // Positions are 1-based: the first | of this text is its 13th byte.
    EXPECT_EQ(text_find("KTX-31 Green|02|00|07", "|"), 13);
    // The start is 1-based and included: searching from 3, the next | is at 4.
    EXPECT_EQ(text_find("a|b|c", "|", 3), 4);
    EXPECT_EQ(text_find("a|b|c", "z"), 0);
    // A start past the end finds nothing and gives 0.
    EXPECT_EQ(text_find("abc", "c", 4), 0);
    EXPECT_EQ(text_find("", "x"), 0);
}

TEST_F(TextTest, EqualGivesTruthValues) {
    // Truth values are -1 for true and 0 for false, and the comparison is case sensitive.
    EXPECT_EQ(text_equal("y", "y"), -1);
    EXPECT_EQ(text_equal("y", "Y"), 0);
    EXPECT_EQ(text_equal("", ""), -1);
    EXPECT_EQ(kTrue, -1);
    EXPECT_EQ(kFalse, 0);
}

struct RoundCase {
    double x, rounded, floored;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.x; }

class Rounding : public TextTest, public ::testing::WithParamInterface<RoundCase> {};

// num_round sends ties to the even neighbour, 2.5 to 2 and 3.5 to 4; num_floor goes toward minus
// infinity, so -0.5 gives -1 and -7.2 gives -8.
TEST_P(Rounding, TiesGoToEvenAndFloorGoesDown) {
    EXPECT_EQ(num_round(GetParam().x), GetParam().rounded) << GetParam().x;
    EXPECT_EQ(num_floor(GetParam().x), GetParam().floored) << GetParam().x;
    // Passing -x checks num_abs on both signs across the table.
    EXPECT_EQ(num_abs(-GetParam().x), std::fabs(GetParam().x));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Rounding, ::testing::Values(
    RoundCase{ 0.5,  0,  0}, RoundCase{ 1.5,  2,  1}, RoundCase{ 2.5,  2,  2},
    RoundCase{ 3.5,  4,  3}, RoundCase{-0.5,  0, -1}, RoundCase{-1.5, -2, -2},
    RoundCase{-2.5, -2, -3}, RoundCase{ 2.49, 2,  2}, RoundCase{ 2.51, 3,  2},
    RoundCase{ 7.0,  7,  7}, RoundCase{-7.2, -7, -8}, RoundCase{ 6.999, 7, 6}
));
// clang-format on

struct TextFailure {
    const char* name;
    // The failing call, returning the text it gives.
    std::function<std::string()> call;
    const char* operation;
};

void PrintTo(const TextFailure& c, std::ostream* os) { *os << c.name; }

class TextFailures : public TextTest, public ::testing::WithParamInterface<TextFailure> {};

TEST_P(TextFailures, AreReportedAndGiveAnEmptyText) {
    // Each refused call returns an empty text and adds exactly one report starting with its
    // operation name; an empty text to repeat is refused too.
    EXPECT_EQ(GetParam().call(), "");
    ASSERT_EQ(failures().size(), 1u);
    EXPECT_EQ(failures()[0].rfind(std::string("failure ") + GetParam().operation + ":", 0), 0u)
        << failures()[0];
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, TextFailures, ::testing::Values(
    TextFailure{"CharTooHigh",  [] { return text_char(256); },        "text_char"},
    TextFailure{"CharNegative", [] { return text_char(-1); },         "text_char"},
    TextFailure{"LeftNegative", [] { return text_left("abc", -1); },  "text_left"},
    TextFailure{"RightNegative",[] { return text_right("abc", -1); }, "text_right"},
    TextFailure{"MidStartZero", [] { return text_mid("abc", 0, 1); }, "text_mid"},
    TextFailure{"SpacesNegative",[] { return text_spaces(-2); },      "text_spaces"},
    TextFailure{"RepeatEmpty",  [] { return text_repeat(2, ""); },    "text_repeat"},
    TextFailure{"RepeatNegative",[] { return text_repeat(-1, "x"); }, "text_repeat"}
), CaseName());
// clang-format on

TEST_F(TextTest, FindWithStartZeroFailsWithZero) {
    // Start 0 is below the 1-based range: one failure is reported and the result is 0.
    EXPECT_EQ(text_find("abc", "a", 0), 0);
    EXPECT_EQ(failures().size(), 1u);
}
