// The keys that wait for key_poll, as a ring of at most 15 entries.
#include "platform/key_queue.h"

#include <utility>

bool KeyQueue::push(std::string key) {
    if (count_ == kCapacity) return false;
    keys_[static_cast<size_t>((head_ + count_) % kCapacity)] = std::move(key);
    ++count_;
    return true;
}

std::string KeyQueue::pop() {
    if (count_ == 0) return "";
    std::string key = std::move(keys_[static_cast<size_t>(head_)]);
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return key;
}

void KeyQueue::clear() {
    head_ = 0;
    count_ = 0;
}
