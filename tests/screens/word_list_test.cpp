// Tests of the embedded word list: the block's shape and the words read
// from it in order.
#include "screens/word_list.h"

#include <set>

#include "screens/config.h"
#include "tests/core/core_fixture.h"

namespace {

// 80 items, each in quotes and followed by a comma, give 160 quotes and 80 commas; no separator
// sits between items.
TEST(WordListBlock, EightyQuotedItemsIn938Bytes) {
    const std::string_view block = word_list_block();
    EXPECT_EQ(block.size(), 938u);
    int quotes = 0, commas = 0;
    for (char ch : block) {
        quotes += ch == '"' ? 1 : 0;
        commas += ch == ',' ? 1 : 0;
    }
    EXPECT_EQ(quotes, 160);
    EXPECT_EQ(commas, 80);
    EXPECT_EQ(block.substr(0, 13), "\"DISGUSTING\",");
    // The last item also ends with a comma, so every item has the same shape.
    EXPECT_EQ(block.substr(block.size() - 11), "\"WRETCHED\",");
}

class WordListTest : public CoreTest {};

TEST_F(WordListTest, WordsInOrder) {
    // INIT_CONFIG reads the block into WORDS, with entries numbered from 1 to 80.
    INIT_CONFIG();
    const auto& s = shared();
    std::set<std::string> distinct;
    size_t longest = 0;
    for (int i = 1; i <= 80; ++i) {
        const std::string& word = s.WORDS[i];
        ASSERT_FALSE(word.empty()) << i;
        // Each word is upper-case letters and hyphens only.
        for (char ch : word) EXPECT_TRUE((ch >= 'A' && ch <= 'Z') || ch == '-') << word;
        distinct.insert(word);
        longest = std::max(longest, word.size());
    }
    // 80 entries but 79 distinct: UNBEARABLE appears at both 42 and 56.
    EXPECT_EQ(distinct.size(), 79u);
    EXPECT_EQ(longest, 15u);
    // clang-format off
    const std::vector<std::pair<int, std::string>> spot{
        {1, "DISGUSTING"}, {8, "FARCICIAL"}, {14, "ODD"}, {30, "DASTERDLY"}, {38, "DUMB-DUMB"},
        {42, "UNBEARABLE"}, {50, "ILL-MANNERED"}, {56, "UNBEARABLE"}, {64, "LAX"},
        {67, "DIM-WITTED"}, {74, "TRADGIC"}, {80, "WRETCHED"},
    };
    // clang-format on
    for (const auto& [i, word] : spot) EXPECT_EQ(s.WORDS[i], word) << i;
}

}  // namespace
