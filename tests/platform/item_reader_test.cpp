// The item reader on a streamed source: the same items whatever the size of the
// pieces the source gives, and a failed read that ends the items and is told once.
#include "platform/item_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>

namespace {

const std::string kDefaults = " 0 \r\nKTX-31 Green|02|00|07\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n";

// A source that gives bytes in pieces of at most piece bytes, then fails with
// error (0: ends normally).
ItemReader::Source pieces_of(const std::string& bytes, size_t piece, int error = 0) {
    return [bytes, piece, error, offset = size_t{0}](char* buffer, size_t room) mutable -> long {
        if (offset == bytes.size()) return -error;
        const size_t n = std::min({piece, room, bytes.size() - offset});
        bytes.copy(buffer, n, offset);
        offset += n;
        return static_cast<long>(n);
    };
}

TEST(ItemReaderSource, PiecesOfAnySizeGiveTheSameItems) {
    for (size_t piece : {size_t{1}, size_t{2}, size_t{5}, size_t{64}}) {
        ItemReader reader(pieces_of(kDefaults + "\"a,\r\nb\"\n\r9", piece));
        EXPECT_EQ(reader.read_number().value, 0) << piece;
        EXPECT_EQ(reader.read_text().value, "KTX-31 Green|02|00|07") << piece;
        EXPECT_EQ(reader.read_number().value, 2) << piece;
        EXPECT_EQ(reader.read_number().value, 0) << piece;
        EXPECT_EQ(reader.read_number().value, 7) << piece;
        EXPECT_EQ(reader.read_number().value, 0) << piece;
        EXPECT_EQ(reader.read_text().value, "a,\r\nb") << piece;
        EXPECT_EQ(reader.read_number().value, 9) << piece;
        EXPECT_TRUE(reader.at_end()) << piece;
        EXPECT_EQ(reader.take_read_error(), 0) << piece;
    }
}

TEST(ItemReaderSource, AFailedReadEndsTheItemsAndIsToldOnce) {
    ItemReader reader(pieces_of(" 1 \r\n 2", 3, EIO));
    EXPECT_EQ(reader.read_number().value, 1);
    EXPECT_EQ(reader.take_read_error(), 0);
    EXPECT_EQ(reader.read_number().value, 2);
    EXPECT_TRUE(reader.at_end());
    EXPECT_EQ(reader.take_read_error(), EIO);
    EXPECT_EQ(reader.take_read_error(), 0);
    EXPECT_TRUE(reader.at_end());
}

}  // namespace
