// Keys: the 15-key queue, polls that never wait but cost 1 ms on the virtual
// clock, scripted keys arriving in the middle of a wait, and clearing.
#include <vector>

#include "tests/support/game_test.h"

namespace {
using KeysTest = GameTest;
}

// A push on a full queue returns false and drops the key. Pops come out in push order, and a pop
// on an empty queue gives "".
TEST_F(KeysTest, QueueHoldsFifteenKeysAndLosesTheRest) {
    KeyQueue queue;
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(queue.push(std::string(1, static_cast<char>('a' + i))));
    EXPECT_FALSE(queue.push("z"));
    EXPECT_EQ(queue.size(), 15);
    std::string order;
    while (!queue.empty()) order += queue.pop();
    EXPECT_EQ(order, "abcdefghijklmno");
    EXPECT_EQ(queue.pop(), "");
}

// All sixteen keys are due at time 0, so the sixteenth finds the queue full and is lost; the last
// five polls give nothing.
TEST_F(KeysTest, SixteenScriptedKeysGiveFifteenPolls) {
    keys_at(0, "0123456789ABCDEF");
    std::string got;
    for (int i = 0; i < 20; ++i) got += key_poll();
    EXPECT_EQ(got, "0123456789ABCDE");
}

// Every poll moves the virtual clock 1 000 us, even when no key is waiting, so ten polls end at 10
// 000 us.
TEST_F(KeysTest, EmptyPollReturnsNothingAndCostsOneMillisecond) {
    EXPECT_EQ(key_poll(), "");
    EXPECT_EQ(now_us(), 1000);
    for (int i = 0; i < 9; ++i) key_poll();
    EXPECT_EQ(now_us(), 10'000);
}

// Polls end at 1 000, 2 000, and so on; the fifth poll, which brings the clock from 4 000 to 5 000
// us, is the first to see the key.
TEST_F(KeysTest, KeyArrivesAtItsTimeAndNotBefore) {
    key_at(5000, "x");
    std::vector<std::string> polls;
    for (int i = 0; i < 6; ++i) polls.push_back(key_poll());
    EXPECT_EQ(polls, (std::vector<std::string>{"", "", "", "", "x", ""}));
}

// Both keys arrive during the one-second delay, wait in the queue, and come out in the order they
// arrived.
TEST_F(KeysTest, KeysTypedDuringADelayWaitInOrder) {
    key_at(100'000, kKeyUp);
    key_at(200'000, kKeyEnter);
    delay_seconds(1.0);
    EXPECT_EQ(platform_keys().size(), 2);
    EXPECT_EQ(key_poll(), kKeyUp);
    EXPECT_EQ(key_poll(), kKeyEnter);
}

// 0x50 is 80, the value checked for the second byte.
TEST_F(KeysTest, ExtendedKeysAreCodeZeroAndTheScanCode) {
    EXPECT_EQ(kKeyUp, std::string("\0\x48", 2));
    EXPECT_EQ(kKeyDown, std::string("\0\x50", 2));
    key_at(0, kKeyDown);
    std::string key = key_poll();
    ASSERT_EQ(key.size(), 2u);
    EXPECT_EQ(key[0], '\0');
    EXPECT_EQ(key[1], 80);
}

// By 5 ms, "abc" is queued and cleared. The poll then moves the clock to 6 ms, and the next delay
// reaches 16 ms, after "d" arrives at 10 ms.
TEST_F(KeysTest, ClearDropsWaitingKeysButNotLaterOnes) {
    keys_at(0, "abc");
    key_at(10'000, "d");
    delay_seconds(0.005);
    key_buffer_clear();
    EXPECT_EQ(key_poll(), "");
    delay_seconds(0.01);
    EXPECT_EQ(key_poll(), "d");
}

TEST_F(KeysTest, ClearTakesKeysDueAtThisVeryMoment) {
    key_at(0, "a");
    key_buffer_clear();
    EXPECT_EQ(key_poll(), "");
}

// The close request at 500 ms throws ProgramEnd out of the two-second delay, and the clock stops
// there.
TEST_F(KeysTest, CloseRequestEndsTheProgramInsideAWaitWithStatus0) {
    backend.close_at(500'000);
    try {
        delay_seconds(2.0);
        FAIL() << "the wait did not end";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 0);
    }
    EXPECT_EQ(now_us(), 500'000);
}

// The endless loop ends only through the close request: after thirty polls, at 30 000 us, with
// status 0.
TEST_F(KeysTest, CloseRequestEndsAPollingLoop) {
    backend.close_at(30'000);
    auto status = run_capped(
        [] {
            for (;;) key_poll();
        },
        10'000'000);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(now_us(), 30'000);
}
