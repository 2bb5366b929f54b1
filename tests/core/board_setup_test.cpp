// Tests of the board set-up: the figures drawn, the first-move question and
// its answers, the keys it reads and leaves, and the colours it uses.
#include "core/board_setup.h"

#include "tests/core/core_fixture.h"

namespace {

const std::string kEsc = "\x1b";
const std::string kUp = std::string("\0H", 2);

std::string line(std::initializer_list<int> codes) {
    std::string text;
    for (int code : codes) text += static_cast<char>(code);
    return text;
}

// The standing figure, offsets 6 to 13 (heads move while the question waits).
// clang-format off
const std::array<std::string, 8> kShooterBody{
    line({ 32,219,219,219,219, 32}), line({222,221,219,222,222,221}), line({219, 32,219,219, 32,219}),
    line({222,221,219,219,222,221}), line({ 32,219,221,222,219, 32}), line({ 32, 32,221,222, 32, 32}),
    line({ 32, 32,221,222, 32, 32}), line({ 32,219,221,222,219, 32}),
};
const std::array<std::string, 14> kQuorble{
    line({ 32, 32,221,222, 32, 32}), line({ 32, 32,221,222, 32, 32}), line({ 32,222,219,219,221, 32}),
    line({ 32,219,222,221,219, 32}), line({ 32,219,221,222,219, 32}), line({ 32, 32,219,219, 32, 32}),
    line({ 32,219,219,219,219, 32}), line({222,221,219,219,222,221}), line({219, 32,219,219, 32,219}),
    line({222,221,219,219,222,221}), line({ 32,219,221,222,219, 32}), line({ 32, 32,221,222, 32, 32}),
    line({ 32, 32,221,222, 32, 32}), line({ 32,219,221,222,219, 32}),
};
// Band tops and the columns of the shooter and of the Quorbles of each row.
const int kTop[4] = {0, 2, 19, 36};
const int kShooterCol[4] = {0, 5, 8, 6};
const std::vector<int> kQuorbleCols[4] = {
    {}, {17, 26, 35, 44, 53, 62, 71}, {25, 35, 45, 55, 65}, {33, 43, 53},
};
// clang-format on

const std::string kQuestion = "First move by You (1) or Me (2) ?";

class BoardSetupTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        fresh_game();
    }

    /** Row 25, columns 30-62, as each new text appears there during the call. */
    std::vector<std::string> run_and_watch_row_25() {
        std::vector<std::string> texts;
        sample(1000, 60'000'000, [&] {
            const std::string now = cells(25, 30, 62);
            if (texts.empty() || texts.back() != now) texts.push_back(now);
        });
        Plaats_Alle_Quorbles();
        return texts;
    }
};

std::string padded(const std::string& text) { return text + std::string(33 - text.size(), ' '); }

TEST_F(BoardSetupTest, DrawsShootersAndFifteenQuorbles) {
    keys({"1"});
    Plaats_Alle_Quorbles();
    for (int r = 1; r <= 3; ++r) {
        for (int offset = 6; offset <= 13; ++offset) {
            EXPECT_EQ(cells(kTop[r] + offset, kShooterCol[r], kShooterCol[r] + 5),
                      kShooterBody[offset - 6])
                << r << " " << offset;
        }
        for (int col : kQuorbleCols[r]) {
            for (int offset = 0; offset <= 13; ++offset) {
                EXPECT_EQ(cells(kTop[r] + offset, col, col + 5), kQuorble[offset])
                    << r << " " << col;
            }
        }
    }
    // Nothing in the margin, on row 1, row 50 or past column 76.
    for (int row = 1; row <= 50; ++row) {
        EXPECT_EQ(cells(row, 1, 3), "   ") << row;
        EXPECT_EQ(cells(row, 77, 80), "    ") << row;
    }
    EXPECT_EQ(cells(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(cells(50, 1, 80), std::string(80, ' '));
    EXPECT_EQ(screen().cursor_row(), 49);
    EXPECT_EQ(screen().cursor_col(), 59);
    EXPECT_EQ(screen().attribute(), attr_of(2, 0));
}

struct AnswerCase {
    const char* name;
    std::vector<std::string> keys;
    int16_t beurt;
    std::string answer;
    std::vector<std::string> left;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.name; }

class AnswerTest : public BoardSetupTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(AnswerTest, FirstMoveQuestion) {
    const AnswerCase& c = GetParam();
    auto& s = shared();
    s.BEURT = 5;
    for (const auto& key : c.keys) ASSERT_TRUE(platform_keys().push(key));
    bool asked_with_beurt_zero = true;
    sample(1000, 60'000'000, [&] {
        if (cells(25, 30, 62) == kQuestion)
            asked_with_beurt_zero = asked_with_beurt_zero && s.BEURT == 0;
    });
    const auto texts = run_and_watch_row_25();
    EXPECT_EQ(texts, (std::vector<std::string>{kQuestion, padded(c.answer)}));
    // Blanked again: only the bodies of row 2's Quorbles stand on row 25.
    std::string row_25(80, ' ');
    for (int col : kQuorbleCols[2]) row_25.replace(col - 1, 6, kQuorble[6]);
    EXPECT_EQ(cells(25, 14, 78), row_25.substr(13, 65));
    EXPECT_TRUE(asked_with_beurt_zero);
    EXPECT_EQ(s.BEURT, c.beurt);
    EXPECT_EQ(keys_left(), c.left);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, AnswerTest, ::testing::Values(
    AnswerCase{"One", {"1"}, 1, "Very well, you may start !", {}},
    AnswerCase{"Two", {"2"}, 2, "OK,I'll start !", {}},
    AnswerCase{"OthersIgnored", {kEsc, "r", "R", "3", "0", " ", "\r", kUp, "2"}, 2, "OK,I'll start !", {}},
    AnswerCase{"SecondKeyWaits", {"1", "1"}, 1, "Very well, you may start !", {"1"}},
    AnswerCase{"AfterAnswerKept", {"2", "r", "x"}, 2, "OK,I'll start !", {"r", "x"}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });
// clang-format on

// The answer shows for 1.6 s after the pass of the shooters that follows it.
TEST_F(BoardSetupTest, AnswerStandsForOnePointSixSeconds) {
    keys({"2"});
    int64_t shown = -1, gone = -1;
    sample(1000, 60'000'000, [&] {
        const std::string now = cells(25, 30, 62);
        if (shown < 0 && now == padded("OK,I'll start !")) shown = backend.now_us();
        if (shown >= 0 && gone < 0 && now == std::string(33, ' ')) gone = backend.now_us();
    });
    Plaats_Alle_Quorbles();
    if (gone < 0) gone = backend.now_us();
    ASSERT_GE(shown, 0);
    EXPECT_GE(gone - shown, 1'599'000);
    EXPECT_LE(gone - shown, 1'601'000);
}

struct ColourCase {
    int16_t shooters;
    uint8_t shooter_attr, answer_attr;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << "shooters " << c.shooters; }

class SetupColourTest : public BoardSetupTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(SetupColourTest, ShootersAndAnswerInTheirColours) {
    const ColourCase& c = GetParam();
    auto& s = shared();
    s.CFG.FG = 2;
    s.CFG.BG = 1;
    s.CFG.HI = 14;
    s.CFG.SHOOTERS = c.shooters;
    keys({"1"});
    uint8_t answer_attr = 0, question_attr = 0;
    sample(1000, 60'000'000, [&] {
        if (cells(25, 30, 35) == "Very w") answer_attr = screen().cell(25, 30).attr;
        if (cells(25, 30, 35) == "First ") question_attr = screen().cell(25, 30).attr;
    });
    Plaats_Alle_Quorbles();
    const uint8_t normal = attr_of(2, 1);
    for (int r = 1; r <= 3; ++r) {
        for (int offset = 0; offset <= 13; ++offset) {
            EXPECT_TRUE(
                all_attr(kTop[r] + offset, kShooterCol[r], kShooterCol[r] + 5, c.shooter_attr))
                << r;
            for (int col : kQuorbleCols[r])
                EXPECT_TRUE(all_attr(kTop[r] + offset, col, col + 5, normal));
        }
    }
    EXPECT_EQ(question_attr, normal);
    EXPECT_EQ(answer_attr, c.answer_attr);
    EXPECT_EQ(screen().attribute(), normal);
}

INSTANTIATE_TEST_SUITE_P(Shooters, SetupColourTest,
                         ::testing::Values(ColourCase{0, 0x12, 0x12}, ColourCase{1, 0x1E, 0x1E},
                                           ColourCase{2, 0x12, 0x12}));

// One pass of the shooters (three random draws) follows every poll of the
// question, the answering one too; the drawing itself draws nothing.
TEST_F(BoardSetupTest, OneShooterPassPerPoll) {
    keys({"a", "3", "2"});
    Plaats_Alle_Quorbles();
    const float next = random_next();
    EXPECT_EQ(next, value_after_draws(9));
}

// A restart in the middle of a game clears the margin and the turn line too.
TEST_F(BoardSetupTest, ClearsAnEarlierBoard) {
    text_locate(5, 1);
    text_print(" 1 ");
    text_locate(49, 60);
    text_print(" * It's your turn *");
    keys({"1"});
    Plaats_Alle_Quorbles();
    EXPECT_EQ(cells(5, 1, 3), "   ");
    EXPECT_EQ(cells(49, 60, 78), std::string(19, ' '));
}

}  // namespace
