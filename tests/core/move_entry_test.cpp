// Tests of the player's move entry: one table of key sequences with the move,
// refusals, cancel, restart and quit they lead to, the margin boxes shown on
// the way, and the keys left waiting.
#include "core/move_entry.h"

#include <bitset>
#include <set>

#include "core/board_setup.h"
#include "tests/core/core_fixture.h"

namespace {

const std::string kEsc = "\x1b";
const std::string kUp = std::string("\0H", 2);
const std::string kDown = std::string("\0P", 2);
constexpr int16_t kUnset = -7;

struct MoveCase {
    const char* name;
    std::array<int, 3> board;
    std::vector<std::string> keys;
    int16_t beurt;
    int16_t rij, aantal;
    std::array<int, 3> after;
    std::set<std::string> boxes_seen;  // "R2: 2 " row box of row 2, "C2: 3 " its count box
    int box_left;                      // the row whose row box stays on the screen, or 0
    std::vector<std::string> left;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

std::string name_of(const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; }

// clang-format off
const MoveCase kCases[] = {
    {"AcceptedMove",          {7,5,3}, {"2","3"},                    1, 2, 3,  {7,2,3}, {"R2: 2 ","C2: 3 "}, 0, {}},
    {"KeysTypedAheadStay",    {7,5,3}, {"2","3","1","x"},            1, 2, 3,  {7,2,3}, {"R2: 2 ","C2: 3 "}, 0, {"1","x"}},
    {"CountTakesWholeRow",    {7,5,3}, {"3","3"},                    1, 3, 3,  {7,5,0}, {"R3: 3 ","C3: 3 "}, 0, {}},
    {"RowKeysOutOfRangeSilent",{7,5,3},{"0","4","9"," ","\r","a","z",kUp,kDown,"1","7"},
                                                                     1, 1, 7,  {0,5,3}, {"R1: 1 ","C1: 7 "}, 0, {}},
    {"RowFiveThenEsc",        {7,5,3}, {"5",kEsc},                -255, 5, kUnset, {7,5,3}, {}, 0, {}},
    {"SpaceAtRowPrompt",      {7,5,3}, {" ",kEsc},                -255, 0, kUnset, {7,5,3}, {}, 0, {}},
    {"ArrowAtRowPrompt",      {7,5,3}, {kUp,kEsc},                -255, 0, kUnset, {7,5,3}, {}, 0, {}},
    {"EmptyRowRefused",       {0,5,3}, {"1",kEsc},                -255, 1, kUnset, {0,5,3}, {"R1: 1 ","C1: X "}, 0, {}},
    {"EmptyRowThenOtherRow",  {0,5,3}, {"1","2","5"},                1, 2, 5,  {0,0,3}, {"R1: 1 ","C1: X ","R2: 2 ","C2: 5 "}, 0, {}},
    {"CountZeroRefused",      {7,5,3}, {"1","0",kEsc},            -255, 1, 0,  {7,5,3}, {"R1: 1 ","C1: X "}, 0, {}},
    {"CountAboveRowRefused",  {7,5,3}, {"3","4",kEsc},            -255, 3, 4,  {7,5,3}, {"R3: 3 ","C3: X "}, 0, {}},
    {"CountEightRefused",     {7,5,3}, {"1","8",kEsc},            -255, 1, 8,  {7,5,3}, {"R1: 1 ","C1: X "}, 0, {}},
    {"CountLetterRefused",    {7,5,3}, {"1","a",kEsc},            -255, 1, 0,  {7,5,3}, {"R1: 1 ","C1: X "}, 0, {}},
    {"CountEnterRefused",     {7,5,3}, {"2","\r",kEsc},           -255, 2, 0,  {7,5,3}, {"R2: 2 ","C2: X "}, 0, {}},
    {"CountArrowRefused",     {7,5,3}, {"2",kDown,kEsc},          -255, 2, 0,  {7,5,3}, {"R2: 2 ","C2: X "}, 0, {}},
    {"RefusedCountGivesUpRow",{7,5,3}, {"1","9","3"," ",kEsc},    -255, 3, 9,  {7,5,3}, {"R1: 1 ","C1: X ","R3: 3 "}, 0, {}},
    {"SingleQuorbleCountTwo", {7,5,1}, {"3","2",kEsc},            -255, 3, 2,  {7,5,1}, {"R3: 3 ","C3: X "}, 0, {}},
    {"SingleQuorbleCountOne", {7,5,1}, {"3","1"},                    1, 3, 1,  {7,5,0}, {"R3: 3 ","C3: 1 "}, 0, {}},
    {"SpaceCancelsRow",       {7,5,3}, {"1"," ",kEsc},            -255, 1, kUnset, {7,5,3}, {"R1: 1 "}, 0, {}},
    {"SpaceThenOtherRow",     {7,5,3}, {"1"," ","2","1"},            1, 2, 1,  {7,4,3}, {"R1: 1 ","R2: 2 ","C2: 1 "}, 0, {}},
    {"EscAtRowPrompt",        {7,5,3}, {kEsc,"1"},                -255, kUnset, kUnset, {7,5,3}, {}, 0, {"1"}},
    {"EscAtCountKeepsRowBox", {7,5,3}, {"2",kEsc},                -255, 2, kUnset, {7,5,3}, {"R2: 2 "}, 2, {}},
    {"LowerRAtRowPrompt",     {0,5,3}, {"r","1"},                    1, kUnset, kUnset, {7,5,3}, {}, 0, {}},
    {"UpperRThenComputer",    {0,5,3}, {"R","2","1"},                2, kUnset, kUnset, {7,5,3}, {}, 0, {"1"}},
    {"RAtCountPrompt",        {7,5,3}, {"3","R","3","x","1"},        1, 3, kUnset, {7,5,3}, {"R3: 3 "}, 0, {}},
    {"RTwice",                {7,5,3}, {"R","R","2"},                2, kUnset, kUnset, {7,5,3}, {}, 0, {}},
};
// clang-format on

constexpr int kBandTop[4] = {0, 2, 19, 36};

class MoveEntryTest : public CoreTest, public ::testing::WithParamInterface<MoveCase> {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        fresh_game();
        keys({"1"});
        Plaats_Alle_Quorbles();
    }

    /** The boxes on the screen now, as "R<row>:<label>" and "C<row>:<label>". */
    void look(std::set<std::string>& seen) {
        const uint8_t reverse = attr_of(0, 2);
        for (int r = 1; r <= 3; ++r) {
            const int top = kBandTop[r];
            if (all_attr(top + 4, 1, 3, reverse))
                seen.insert("R" + std::to_string(r) + ":" + cells(top + 4, 1, 3));
            if (all_attr(top + 8, 1, 3, reverse))
                seen.insert("C" + std::to_string(r) + ":" + cells(top + 8, 1, 3));
        }
    }
};

TEST_P(MoveEntryTest, KeySequence) {
    const MoveCase& c = GetParam();
    auto& s = shared();
    set_board(c.board[0], c.board[1], c.board[2]);
    s.BEURT = BEURT_HUMAN;
    s.RIJ = kUnset;
    s.AANTAL = kUnset;
    for (const auto& key : c.keys) ASSERT_TRUE(platform_keys().push(key));
    std::set<std::string> seen;
    sample(1000, 90'000'000, [&] { look(seen); });

    VRAAG_RIJ_KOL_2();
    look(seen);

    EXPECT_EQ(s.BEURT, c.beurt);
    EXPECT_EQ(s.RIJ, c.rij);
    EXPECT_EQ(s.AANTAL, c.aantal);
    EXPECT_EQ(s.ROWCOUNT, (std::array<int16_t, 4>{0, static_cast<int16_t>(c.after[0]),
                                                  static_cast<int16_t>(c.after[1]),
                                                  static_cast<int16_t>(c.after[2])}));
    EXPECT_EQ(seen, c.boxes_seen);
    // The margin is blank in the normal colours but for a row box left standing.
    const uint8_t normal = attr_of(2, 0), reverse = attr_of(0, 2);
    for (int row = 2; row <= 49; ++row) {
        const int offset = c.box_left != 0 ? row - kBandTop[c.box_left] : -1;
        const bool in_box = offset >= 3 && offset <= 5;
        const std::string label = offset == 4 ? " " + std::to_string(c.box_left) + " " : "   ";
        EXPECT_EQ(cells(row, 1, 3), in_box ? label : "   ") << row;
        EXPECT_TRUE(all_attr(row, 1, 3, in_box ? reverse : normal)) << row;
    }
    if (c.beurt > 0 && c.aantal > 0) {
        // A move refreshes the binary tables.
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(s.BINROW[r], std::bitset<3>(c.after[r - 1]).to_string()) << r;
    }
    if (c.beurt > 0) {
        // A move or a restart keeps the counts in step with the board.
        int standing[4] = {0, 0, 0, 0};
        for (int r = 1; r <= 3; ++r) {
            for (int slot = 1; slot <= 7; ++slot) standing[r] += s.SLOTCOL[r][slot] != 0 ? 1 : 0;
            EXPECT_EQ(standing[r], c.after[r - 1]) << r;
        }
    }
    EXPECT_EQ(keys_left(), c.left);
    EXPECT_EQ(failure_count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, MoveEntryTest, ::testing::ValuesIn(kCases), name_of);

// Each key wait polls, then runs one pass of the shooters (three draws) and
// one of the Quorbles (one draw for each of the fifteen): two keys, 36 draws.
class MoveEntryDrawsTest : public CoreTest {};

TEST_F(MoveEntryDrawsTest, BothPassesFollowEveryPoll) {
    fresh_game();  // draws nothing
    shared().BEURT = BEURT_HUMAN;
    keys({"5", kEsc});
    VRAAG_RIJ_KOL_2();
    const float next = random_next();
    EXPECT_EQ(next, value_after_draws(36));
}

class MoveEntryRestartTest : public CoreTest {};

// R starts a new game: the configuration comes back from the file, the word
// marks are cleared and all fifteen Quorbles stand again.
TEST_F(MoveEntryRestartTest, RestartRedrawsTheBoardFromScratch) {
    fresh_game();
    keys({"2"});
    Plaats_Alle_Quorbles();
    auto& s = shared();
    set_board(0, 2, 3);
    s.CFG.FG = 5;
    s.WORDUSED[3] = 1;
    s.BEURT = BEURT_HUMAN;
    text_locate(49, 60);
    text_print(" * It's your turn *");
    keys({"R", "1"});
    VRAAG_RIJ_KOL_2();
    EXPECT_EQ(s.BEURT, BEURT_HUMAN);
    EXPECT_EQ(s.CFG.FG, 2);
    EXPECT_EQ(s.WORDUSED[3], 0);
    // Row 1's first Quorble is drawn again at its column; the turn line is gone.
    EXPECT_EQ(cells(2, 17, 22), std::string("  \xdd\xde  "));
    EXPECT_EQ(cells(15, 17, 22), std::string(" \xdb\xdd\xde\xdb "));
    EXPECT_EQ(cells(49, 60, 78), std::string(19, ' '));
}

}  // namespace
