// Tests of the field clearing and the two win screens: banner and sentence
// cells, the adjectives, the "Another game?" answers and the colours left.
#include "core/win_screens.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/board_setup.h"
#include "tests/core/core_fixture.h"

namespace {

// A one-byte key. The answer table pushes it with other keys that must not answer the prompt.
const std::string kEsc = "\x1b";
// The explicit length of 2 keeps the leading NUL byte, which the constructor that takes a plain C
// string would stop at. The two bytes are queued as a single key.
const std::string kUp = std::string("\0H", 2);

// Builds a string with one char per code, so a cell row can be written as numbers. For example,
// line({32, 32}) gives two spaces, and codes above 127 keep their byte value.
std::string line(std::initializer_list<int> codes) {
    std::string text;
    for (int code : codes) text += static_cast<char>(code);
    return text;
}

// Each test starts on a fresh game with all Quorbles placed, so a win screen begins over a full
// board. The computer-win test relies on this when it reads row 2 half a second in.
class WinScreenTest : public CoreTest {
protected:
    // The order is fresh game, then the queued key "1", then placement. Tests queue their own
    // answer keys after this has run.
    void SetUp() override {
        CoreTest::SetUp();
        fresh_game();
        keys({"1"});
        Plaats_Alle_Quorbles();
    }

    /** Fills the whole screen with 'x' in white on blue. */
    void fill_screen() {
        // Set once, this colour holds for every print below. All 50 rows end up as 'x' in one
        // attribute, so cleared cells stand apart from untouched ones.
        text_color(15, 1);
        for (int row = 1; row <= 50; ++row) {
            text_locate(row, 1);
            text_print(std::string(80, 'x'));
        }
    }

    /** Checks the prompt at (row, col): the first text in first_attr. */
    void expect_prompt(int row, int col, uint8_t first_attr) {
        // The prompt is 30 cells: 20 of "Another game? Press " in first_attr, " Y " reversed, " or
        // " in the normal colours, " N " reversed.
        const uint8_t normal = attr_of(2, 0), reverse = attr_of(0, 2);
        EXPECT_EQ(cells(row, col, col + 29), "Another game? Press  Y  or  N ");
        EXPECT_TRUE(all_attr(row, col, col + 19, first_attr));
        EXPECT_TRUE(all_attr(row, col + 20, col + 22, reverse));
        EXPECT_TRUE(all_attr(row, col + 23, col + 26, normal));
        EXPECT_TRUE(all_attr(row, col + 27, col + 29, reverse));
        // Blank from just past the prompt up to column 78. At col 29 that is columns 59..78, which
        // is 78-29-29 = 20 cells.
        EXPECT_EQ(cells(row, col + 30, 78), std::string(78 - col - 29, ' '));
    }
};

// Only columns 14..78 of rows 2..49 may change. The 13-cell margin, columns 79-80 and rows 1 and
// 50 must keep their 'x'.
TEST_F(WinScreenTest, FieldClearingLeavesMarginAndEdges) {
    fill_screen();
    WIS_VELD();
    const uint8_t normal = attr_of(2, 0);
    for (int row = 2; row <= 49; ++row) {
        EXPECT_EQ(cells(row, 14, 78), std::string(65, ' ')) << row;
        EXPECT_TRUE(all_attr(row, 14, 78, normal)) << row;
        EXPECT_EQ(cells(row, 1, 13), std::string(13, 'x')) << row;
        EXPECT_EQ(cells(row, 79, 80), "xx") << row;
    }
    EXPECT_EQ(cells(1, 1, 80), std::string(80, 'x'));
    EXPECT_EQ(cells(50, 1, 80), std::string(80, 'x'));
    // The cursor ends on the last cleared row, one column past the cleared block.
    EXPECT_EQ(screen().cursor_row(), 49);
    EXPECT_EQ(screen().cursor_col(), 79);
    EXPECT_EQ(screen().attribute(), normal);
}

TEST_F(WinScreenTest, ComputerWinsBanner) {
    // Queued "y" answers the prompt, so I_WIN returns with BEURT_NONE.
    keys({"y"});
    std::string field_after_half_second;
    const int64_t t0 = backend.now_us();
    // Runs at virtual time t0 + 0.5 s, while I_WIN is still waiting. It reads the first Quorble's
    // cells before any clearing.
    backend.at(t0 + 500'000, [&] { field_after_half_second = cells(2, 17, 22); });
    I_WIN();
    // The board stays in view for a second before the field is cleared.
    EXPECT_EQ(field_after_half_second, line({32, 32, 221, 222, 32, 32}));
    // clang-format off
    const std::string a = line({222,219,219,221, 32,32,32, 219,219,32,219,219,32,219,219, 32, 222,219,219,221, 32, 220,219,219,219,219,219,220});
    // Banner rows 23 and 24 are both b. Each of a, b and c holds 28 codes, one per cell of columns
    // 30..57.
    const std::string b = line({ 32,219,219, 32, 32,32,32, 219,219,32,219,219,32,219,219, 32,  32,219,219, 32, 32, 219,219, 32, 32, 32,219,219});
    const std::string c = line({222,219,219,221, 32,32,32, 223,219,219,219,219,219,219,223, 32, 222,219,219,221, 32, 219,219, 32, 32, 32,219,219});
    // clang-format on
    EXPECT_EQ(cells(22, 30, 57), a);
    EXPECT_EQ(cells(23, 30, 57), b);
    EXPECT_EQ(cells(24, 30, 57), b);
    EXPECT_EQ(cells(25, 30, 57), c);
    // The 16 cells left and 21 cells right of the banner must be blank, so nothing of the board
    // survives next to it.
    for (int row = 22; row <= 25; ++row) {
        EXPECT_TRUE(all_attr(row, 30, 57, attr_of(2, 0)));
        EXPECT_EQ(cells(row, 14, 29), std::string(16, ' '));
        EXPECT_EQ(cells(row, 58, 78), std::string(21, ' '));
    }
    // The computer's prompt stands at row 28, column 29, with its first text in the normal
    // colours.
    expect_prompt(28, 29, attr_of(2, 0));
    EXPECT_EQ(shared().BEURT, BEURT_NONE);
}

TEST_F(WinScreenTest, PlayerWinsSentence) {
    // "n" ends the screen with BEURT_QUIT.
    keys({"n"});
    HUMAN_WIN();
    const uint8_t normal = attr_of(2, 0), second = attr_of(7, 0);
    EXPECT_EQ(cells(22, 30, 60), "Through Some Amazingly Graceful");
    EXPECT_EQ(cells(24, 30, 32), "but");
    EXPECT_EQ(cells(26, 30, 53), "Personal Miscalculation,");
    EXPECT_EQ(cells(28, 36, 45), "YOU WIN !?");
    EXPECT_TRUE(all_attr(22, 30, 60, normal));
    EXPECT_TRUE(all_attr(28, 36, 45, normal));
    const auto& s = shared();
    // The word field is 20 cells padded with spaces. A 3-letter CURWORD is followed by 17 spaces.
    EXPECT_EQ(cells(24, 34, 53), s.CURWORD + std::string(20 - s.CURWORD.size(), ' '));
    EXPECT_TRUE(all_attr(24, 34, 53, second));
    // Column 33 is the gap between "but" and the word field.
    EXPECT_EQ(cells(24, 33, 33), " ");
    expect_prompt(30, 30, second);
    EXPECT_EQ(s.BEURT, BEURT_QUIT);
}

// Ten words from ten different positions, each shown alone in its 20 cells.
TEST_F(WinScreenTest, TenDifferentWordPositions) {
    keys({"y"});
    auto& s = shared();
    std::vector<std::string> shown;
    bool each_blanked = true;
    // Samples every 5 ms of virtual time for up to a minute and records each word when it changes.
    sample(5000, 60'000'000, [&] {
        const std::string now = cells(24, 34, 53);
        // Skips frames before "but" appears, and all-blank frames between words.
        if (cells(24, 30, 32) != "but" || now == std::string(20, ' ')) return;
        const std::string word = now.substr(0, now.find(' '));
        // Fails if any letter of an earlier, longer word is left after the current one.
        each_blanked = each_blanked && now == word + std::string(20 - word.size(), ' ');
        if (shown.empty() || shown.back() != word) shown.push_back(word);
    });
    HUMAN_WIN();
    EXPECT_TRUE(each_blanked);
    std::vector<std::string> marked;
    // Word positions run 1..80, and each flag may only be 0 or 1.
    for (int i = 1; i <= 80; ++i) {
        if (s.WORDUSED[i] == 1) marked.push_back(s.WORDS[i]);
        EXPECT_TRUE(s.WORDUSED[i] == 0 || s.WORDUSED[i] == 1);
    }
    ASSERT_EQ(marked.size(), 10u);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(s.CURWORD, shown.back());
    // Compared sorted, so only which words were shown matters, not their order.
    std::sort(marked.begin(), marked.end());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, marked);
}

// Marked positions are never picked again: with 70 marked, the ten picks
// take exactly the ten positions left.
TEST_F(WinScreenTest, MarkedWordsAreSkipped) {
    auto& s = shared();
    // Positions 8, 16, ..., 80 stay unmarked, which is ten positions. After the ten picks all 80
    // flags must be 1.
    for (int i = 1; i <= 80; ++i) s.WORDUSED[i] = i % 8 == 0 ? 0 : 1;
    keys({"y"});
    HUMAN_WIN();
    for (int i = 1; i <= 80; ++i) EXPECT_EQ(s.WORDUSED[i], 1) << i;
}

// A long word followed by a short one leaves nothing of the long one.
TEST_F(WinScreenTest, ShortWordAfterLongWord) {
    auto& s = shared();
    // Even positions hold a 15-letter word and odd ones a 3-letter word. A mix such as
    // "ODDONSIQUENTIAL" would show up as a third distinct value.
    for (int i = 1; i <= 80; ++i) s.WORDS[i] = i % 2 == 0 ? "INCONSIQUENTIAL" : "ODD";
    std::vector<std::string> shown;
    sample(5000, 60'000'000, [&] {
        const std::string now = cells(24, 34, 53);
        if (cells(24, 30, 32) != "but") return;
        if (shown.empty() || shown.back() != now) shown.push_back(now);
    });
    keys({"y"});
    HUMAN_WIN();
    std::set<std::string> distinct(shown.begin(), shown.end());
    // The blank field between words is not a word.
    distinct.erase(std::string(20, ' '));
    EXPECT_EQ(distinct, (std::set<std::string>{"INCONSIQUENTIAL     ", "ODD                 "}));
}

// Keys to push, the BEURT expected after the screen, and the keys expected to be left waiting.
struct AnswerCase {
    const char* name;
    std::vector<std::string> keys;
    int16_t beurt;
    std::vector<std::string> left;
};

// clang-format off
const AnswerCase kAnswers[] = {
    {"LowerY", {"y"}, BEURT_NONE, {}},
    {"UpperY", {"Y"}, BEURT_NONE, {}},
    {"LowerN", {"n"}, BEURT_QUIT, {}},
    {"UpperN", {"N"}, BEURT_QUIT, {}},
    {"OthersIgnored", {kEsc, "\r", " ", "5", "a", "q", kUp, "Y"}, BEURT_NONE, {}},
    {"LaterKeysWait", {"x", "N", "y", "1"}, BEURT_QUIT, {"y", "1"}},
};
// clang-format on

struct ScreenAndAnswer {
    bool human;
    AnswerCase answer;
};

void PrintTo(const ScreenAndAnswer& c, std::ostream* os) {
    *os << (c.human ? "human " : "computer ") << c.answer.name;
}

class AnswerTest : public WinScreenTest, public ::testing::WithParamInterface<ScreenAndAnswer> {};

TEST_P(AnswerTest, AnotherGame) {
    const auto& p = GetParam();
    auto& s = shared();
    // Set to the matching win state first. The answer must overwrite it with BEURT_NONE or
    // BEURT_QUIT.
    s.BEURT = p.human ? BEURT_HUMAN_WIN : BEURT_COMPUTER_WIN;
    for (const auto& key : p.answer.keys) ASSERT_TRUE(platform_keys().push(key));
    p.human ? HUMAN_WIN() : I_WIN();
    EXPECT_EQ(s.BEURT, p.answer.beurt);
    EXPECT_EQ(keys_left(), p.answer.left);
}

// Every answer on both screens: 2 × 6 = 12 cases.
std::vector<ScreenAndAnswer> all_answers() {
    std::vector<ScreenAndAnswer> all;
    for (bool human : {false, true}) {
        for (const auto& answer : kAnswers) all.push_back({human, answer});
    }
    return all;
}

// Names join the screen and the answer, for example "ComputerLaterKeysWait". Each name is unique
// and holds only letters, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Keys, AnswerTest, ::testing::ValuesIn(all_answers()),
                         [](const auto& param_info) {
                             return std::string(param_info.param.human ? "Human" : "Computer") +
                                    param_info.param.answer.name;
                         });

// Every poll is followed by one pass of the shooters (three random draws),
// the poll that returns the answer too: three keys, nine draws.
class PromptDrawsTest : public CoreTest {};

TEST_F(PromptDrawsTest, OneShooterPassPerPoll) {
    fresh_game();  // draws nothing
    keys({"x", kUp, "y"});
    I_WIN();
    // Any extra or missing shooter pass shifts the stream, and then this value differs from the
    // one nine draws in.
    const float next = random_next();
    EXPECT_EQ(next, value_after_draws(9));
}

// With no key the prompt stays and the shooters go on moving.
TEST_F(WinScreenTest, WaitsWithoutEnd) {
    bool asked = false;
    // The key pushed at 120 s is the only one, so I_WIN can return only after that point.
    backend.at(backend.now_us() + 120'000'000, [&] {
        asked = cells(28, 29, 41) == "Another game?";
        platform_keys().push("y");
    });
    I_WIN();
    EXPECT_TRUE(asked);
    // The virtual clock confirms the wait really lasted the two minutes.
    EXPECT_GE(backend.now_us(), 120'000'000);
}

// Which screen runs, the shooters setting, and the attribute expected to be in force when the
// screen returns.
struct ColourCase {
    bool human;
    int16_t shooters;
    uint8_t left_in_force;
};

void PrintTo(const ColourCase& c, std::ostream* os) {
    *os << (c.human ? "human" : "computer") << " shooters " << c.shooters;
}

class ColourTest : public WinScreenTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ColourTest, ColoursInForceOnReturn) {
    const auto& c = GetParam();
    auto& s = shared();
    // The expected values split as background 1 in the high nibble with FG 3 or HI 14 in the low
    // one: 0x13 without shooters and 0x1E with them.
    s.CFG.FG = 3;
    s.CFG.BG = 1;
    s.CFG.HI = 14;
    s.CFG.SHOOTERS = c.shooters;
    keys({"y"});
    c.human ? HUMAN_WIN() : I_WIN();
    EXPECT_EQ(screen().attribute(), c.left_in_force);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Shooters, ColourTest, ::testing::Values(
    ColourCase{false, 0, 0x13}, ColourCase{false, 1, 0x1E},
    ColourCase{true, 0, 0x13}, ColourCase{true, 1, 0x1E}));
// clang-format on

}  // namespace
