// Tests of the computer's side of Nim: the binary tables, the count of
// Quorbles left, the search, the random fallback, the margin boxes and play.
#include "core/nim_strategy.h"

#include <map>
#include <set>
#include <tuple>

#include "tests/core/core_fixture.h"

namespace {

class NimStrategyTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        fresh_game();
    }

    std::string parity() const {
        const auto& s = shared();
        return {s.PARITY[1], s.PARITY[2], s.PARITY[3]};
    }
};

TEST_F(NimStrategyTest, BinaryDigitsOfEachCount) {
    // clang-format off
    const std::map<int, std::string> expected{
        {0, "000"}, {1, "001"}, {2, "010"}, {3, "011"}, {4, "100"},
        {5, "101"}, {6, "110"}, {7, "111"}, {8, "000"}, {13, "101"},
    };
    // clang-format on
    auto& s = shared();
    for (const auto& [count, digits] : expected) {
        s.ROWCOUNT = {0, static_cast<int16_t>(count), 0, 0};
        Convert_To_BIN();
        EXPECT_EQ(s.BINROW[1], digits) << count;
        EXPECT_EQ(s.BINROW[2], "000");
    }
}

TEST_F(NimStrategyTest, ParityOfTheOpeningPosition) {
    auto& s = shared();
    s.ROWCOUNT = {0, 7, 5, 3};
    Convert_To_BIN();
    EXPECT_EQ(s.BINROW[1], "111");
    EXPECT_EQ(s.BINROW[2], "101");
    EXPECT_EQ(s.BINROW[3], "011");
    EXPECT_EQ(parity(), "EEO");
    s.ROWCOUNT = {0, 6, 5, 3};
    Convert_To_BIN();
    EXPECT_EQ(parity(), "EEE");
}

TEST_F(NimStrategyTest, QuorblesLeft) {
    auto& s = shared();
    s.ROWCOUNT = {0, 7, 5, 3};
    EXPECT_EQ(SpelGedaan(), 15);
    s.ROWCOUNT = {0, 0, 0, 0};
    EXPECT_EQ(SpelGedaan(), 0);
    s.ROWCOUNT = {0, 0, 2, 1};
    EXPECT_EQ(SpelGedaan(), 3);
}

struct SearchCase {
    int a, b, c;
    int row, count;  // the move the search finds
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.a << "," << c.b << "," << c.c; }

class SearchTest : public NimStrategyTest, public ::testing::WithParamInterface<SearchCase> {};

// The rows of the margin boxes for each row: the row box, then the count box.
constexpr int kRowBoxTop[4] = {0, 5, 22, 39};

TEST_P(SearchTest, ShowsAndMakesTheWinningMove) {
    const SearchCase& c = GetParam();
    auto& s = shared();
    set_board(c.a, c.b, c.c);
    std::array<int16_t, 4> after{0, static_cast<int16_t>(c.a), static_cast<int16_t>(c.b),
                                 static_cast<int16_t>(c.c)};
    after[c.row] = static_cast<int16_t>(after[c.row] - c.count);
    const int top = kRowBoxTop[c.row];
    const uint8_t reverse = attr_of(0, 2);
    const std::string row_label = " " + std::to_string(c.row) + " ";
    const std::string count_label = " " + std::to_string(c.count) + " ";

    // Half way through the first second only the row box stands; half way
    // through the second one the count box stands below it.
    std::vector<std::string> first, second;
    std::array<int16_t, 4> during{};
    const int64_t t0 = backend.now_us();
    backend.at(t0 + 500'000, [&] {
        for (int row = top - 1; row <= top + 6; ++row) first.push_back(cells(row, 1, 3));
        during = s.ROWCOUNT;
        EXPECT_TRUE(all_attr(top + 1, 1, 3, reverse));
    });
    backend.at(t0 + 1'500'000, [&] {
        for (int row = top - 1; row <= top + 6; ++row) second.push_back(cells(row, 1, 3));
        EXPECT_TRUE(all_attr(top + 5, 1, 3, reverse));
    });

    Bereken_Zet();

    const std::string blank = "   ";
    EXPECT_EQ(first, (std::vector<std::string>{blank, blank, row_label, blank, blank, blank, blank,
                                               blank}));
    EXPECT_EQ(second, (std::vector<std::string>{blank, blank, row_label, blank, blank, blank,
                                                count_label, blank}));
    EXPECT_EQ(during, after);
    EXPECT_EQ(s.RIJ, c.row);
    EXPECT_EQ(s.AANTAL, c.count);
    EXPECT_EQ(s.ROWCOUNT, after);
    for (int row = 2; row <= 49; ++row) EXPECT_EQ(cells(row, 1, 3), blank) << row;
    // The tables describe the position after the move: nim-sum zero.
    EXPECT_EQ(parity(), "EEE");
    EXPECT_EQ(failure_count(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(EdgeCases, SearchTest, ::testing::Values(
    SearchCase{7, 5, 3, 1, 1},
    SearchCase{4, 5, 0, 2, 1},
    SearchCase{7, 5, 0, 1, 2},
    SearchCase{0, 5, 3, 2, 2},
    SearchCase{0, 0, 5, 3, 5},
    SearchCase{1, 1, 1, 1, 1},
    SearchCase{0, 0, 1, 3, 1},
    SearchCase{2, 0, 3, 3, 1}));
// clang-format on

TEST_F(NimStrategyTest, LostPositionRestoresEveryRowThenPlaysAtRandom) {
    auto& s = shared();
    set_board(6, 5, 3);
    std::array<int16_t, 4> during{};
    std::array<std::string, 4> binrow_during{};
    const int64_t t0 = backend.now_us();
    backend.at(t0 + 500'000, [&] {
        during = s.ROWCOUNT;
        binrow_during = s.BINROW;
    });
    Bereken_Zet();
    EXPECT_EQ(during, (std::array<int16_t, 4>{0, 6, 5, 3}));
    // The tables still show the last trial: row 3 at 0.
    EXPECT_EQ(binrow_during[1], "110");
    EXPECT_EQ(binrow_during[2], "101");
    EXPECT_EQ(binrow_during[3], "000");
    ASSERT_GE(s.RIJ, 1);
    ASSERT_LE(s.RIJ, 3);
    const int before[4] = {0, 6, 5, 3};
    EXPECT_GE(s.AANTAL, 1);
    EXPECT_LE(s.AANTAL, before[s.RIJ]);
    EXPECT_EQ(s.ROWCOUNT[s.RIJ], before[s.RIJ] - s.AANTAL);
    EXPECT_EQ(SpelGedaan(), 14 - s.AANTAL);
}

TEST_F(NimStrategyTest, EmptyBoardDoesNothing) {
    auto& s = shared();
    set_board(0, 0, 0);
    s.BINROW = {"", "x", "y", "z"};
    s.RIJ = 3;
    s.AANTAL = 4;
    const SharedState before_state = s;
    const int64_t t0 = backend.now_us();
    const uint64_t version = screen().version();
    Bereken_Zet();
    EXPECT_EQ(s.RIJ, 0);
    EXPECT_EQ(s.AANTAL, 0);
    EXPECT_EQ(s.BINROW, before_state.BINROW);
    EXPECT_EQ(s.ROWCOUNT, before_state.ROWCOUNT);
    EXPECT_EQ(backend.now_us(), t0);
    EXPECT_EQ(screen().version(), version);
    EXPECT_EQ(SpelGedaan(), 0);
}

// For a sweep of clock times, the random move of each lost position takes
// from a non-empty row a count it can give.
TEST_F(NimStrategyTest, FallbackSweepOfSeeds) {
    auto& s = shared();
    // clang-format off
    const std::vector<std::array<int, 3>> lost{
        {1, 1, 0}, {6, 5, 3}, {0, 3, 3}, {3, 2, 1}, {5, 4, 1}, {2, 2, 0}, {0, 1, 1}, {7, 4, 3},
    };
    // clang-format on
    std::set<std::tuple<int, int, int>> moves_seen;
    int calls = 0;
    for (const auto& pos : lost) {
        for (int step = 0; step < 40; ++step) {
            // Times of day from midnight on, 36 minutes apart, plus an odd tick.
            const int64_t clock_us = step * int64_t{2'160'000'000} + pos[0] * int64_t{54'945};
            shared() = SharedState{};
            HeadlessBackend fresh;
            fresh.set_clock(clock_us);
            platform_start(fresh);
            INIT_CONFIG();
            screen_text_size(80, 50);
            set_board(pos[0], pos[1], pos[2]);
            Bereken_Zet();
            ++calls;
            ASSERT_GE(s.RIJ, 1);
            ASSERT_LE(s.RIJ, 3);
            const int had = pos[s.RIJ - 1];
            ASSERT_GT(had, 0) << "empty row drawn";
            ASSERT_GE(s.AANTAL, 1);
            ASSERT_LE(s.AANTAL, had);
            if (pos == std::array<int, 3>{1, 1, 0}) {
                EXPECT_EQ(s.AANTAL, 1);
            }
            EXPECT_EQ(s.ROWCOUNT[s.RIJ], had - s.AANTAL);
            moves_seen.insert({pos[0] * 100 + pos[1] * 10 + pos[2], s.RIJ, s.AANTAL});
        }
    }
    platform_start(backend);
    EXPECT_EQ(calls, 320);
    // The clock really reseeds: many different moves come up.
    EXPECT_GT(moves_seen.size(), 40u);
}

// The reseed takes the time of day and keeps only the low 8 bits of the old
// seed, which repeat every 256 draws: after 0, 256 or 512 earlier draws the
// same clock gives the same move.
TEST_F(NimStrategyTest, FallbackReseedsFromTheClock) {
    auto& s = shared();
    std::vector<std::pair<int, int>> results;
    for (int earlier_draws : {0, 256, 512}) {
        shared() = SharedState{};
        HeadlessBackend fresh;
        fresh.set_clock(int64_t{12'345'678'901});
        platform_start(fresh);
        INIT_CONFIG();
        screen_text_size(80, 50);
        for (int i = 0; i < earlier_draws; ++i) random_next();
        set_board(6, 5, 3);
        Bereken_Zet();
        results.emplace_back(s.RIJ, s.AANTAL);
    }
    platform_start(backend);
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

// From every position with a non-zero nim-sum, the computer leaves a zero
// nim-sum, whatever the player answers, until it takes the last Quorble.
TEST_F(NimStrategyTest, NeverLosesAWinningPosition) {
    auto& s = shared();
    std::set<std::array<int, 3>> checked;
    std::vector<std::array<int, 3>> todo;
    for (int a = 0; a <= 7; ++a) {
        for (int b = 0; b <= 5; ++b) {
            for (int c = 0; c <= 3; ++c) {
                if ((a ^ b ^ c) != 0) todo.push_back({a, b, c});
            }
        }
    }
    int wins = 0;
    while (!todo.empty()) {
        const auto pos = todo.back();
        todo.pop_back();
        if (!checked.insert(pos).second) continue;
        set_board(pos[0], pos[1], pos[2]);
        Bereken_Zet();
        const std::array<int, 3> left{s.ROWCOUNT[1], s.ROWCOUNT[2], s.ROWCOUNT[3]};
        ASSERT_EQ(left[0] ^ left[1] ^ left[2], 0) << pos[0] << pos[1] << pos[2];
        ASSERT_LT(left[0] + left[1] + left[2], pos[0] + pos[1] + pos[2]);
        if (left == std::array<int, 3>{0, 0, 0}) {
            ++wins;
            continue;
        }
        // Every answer of the player; none of them empties the board.
        for (int r = 0; r < 3; ++r) {
            for (int take = 1; take <= left[r]; ++take) {
                auto next = left;
                next[r] -= take;
                ASSERT_NE(next[0] + next[1] + next[2], 0);
                todo.push_back(next);
            }
        }
    }
    // Every winning position was played: 192 positions, 24 with nim-sum zero.
    EXPECT_EQ(checked.size(), 168u);
    EXPECT_GT(wins, 0);
}

}  // namespace
