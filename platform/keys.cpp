// Keys: a poll that never waits and the clearing of the waiting keys.
#include "platform/platform_state.h"

std::string key_poll() {
    auto& p = platform();
    backend().poll(p.keys, p.screen);
    return p.keys.pop();
}

void key_buffer_clear() {
    auto& p = platform();
    backend().pump(p.keys, p.screen);
    p.keys.clear();
}
