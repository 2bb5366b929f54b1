// The embedded data block: items read in order, rewinding, running out.
#include "tests/support/game_test.h"

namespace {

class DataTest : public GameTest {
protected:
    // Replaces the attached block after each test, so a later test does not go on reading this
    // test's items.
    void TearDown() override { data_attach(""); }
};

}  // namespace

TEST_F(DataTest, ReadsQuotedItemsInOrderAndRewinds) {
    // Each item is quoted and followed by a comma, the last one included; after three reads,
    // data_rewind returns reading to the first item.
    data_attach("\"DISGUSTING\",\"STUPID\",\"DUMB-DUMB\",");
    data_rewind();
    EXPECT_EQ(data_read_text(), "DISGUSTING");
    EXPECT_EQ(data_read_text(), "STUPID");
    EXPECT_EQ(data_read_text(), "DUMB-DUMB");
    data_rewind();
    EXPECT_EQ(data_read_text(), "DISGUSTING");
    EXPECT_TRUE(failures().empty());
}

TEST_F(DataTest, ReadingPastTheLastItemIsReported) {
    data_attach("\"ODD\",");
    data_rewind();
    EXPECT_EQ(data_read_text(), "ODD");
    // Reading past the last item gives an empty text and exactly one failure report, whose wording
    // is checked next.
    EXPECT_EQ(data_read_text(), "");
    ASSERT_EQ(failures().size(), 1u);
    EXPECT_EQ(failures()[0], "failure data_read_text: out of data");
}

TEST_F(DataTest, AnItemTooLongIsReportedAndReadAsEmpty) {
    // A 40 000-byte item exceeds the 32 767-byte limit, so it reads as empty, and the reader still
    // moves past it to "NEXT".
    data_attach("\"" + std::string(40000, 'W') + "\",\"NEXT\",");
    data_rewind();
    EXPECT_EQ(data_read_text(), "");
    EXPECT_EQ(data_read_text(), "NEXT");
    ASSERT_EQ(failures().size(), 1u);
    EXPECT_EQ(failures()[0], "failure data_read_text: an item is longer than 32767 bytes");
}

TEST_F(DataTest, PlatformStartRewinds) {
    data_attach("\"A\",\"B\",");
    EXPECT_EQ(data_read_text(), "A");
    // Reading starts at the first item straight after data_attach, and platform_start goes back to
    // it after one read, with no data_rewind call.
    platform_start(backend);
    EXPECT_EQ(data_read_text(), "A");
}
