// The keys that wait for key_poll: at most 15, further keys are lost.
#pragma once

#include <array>
#include <string>

class KeyQueue {
public:
    static constexpr int kCapacity = 15;

    /** Adds a key text; false (and the key dropped) when 15 already wait. */
    bool push(std::string key);
    /** The oldest key, or "" when none waits. */
    std::string pop();
    void clear();
    int size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    std::array<std::string, kCapacity> keys_{};
    int head_ = 0;
    int count_ = 0;
};
