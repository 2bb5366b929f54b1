// The 24-bit linear congruential generator of the game and its seeding from a
// double's upper bits.
#include <bit>
#include <cstring>

#include "platform/platform_state.h"

float random_next() {
    auto& p = platform();
    p.seed = (p.seed * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(p.seed) / 16777216.0f;
}

void random_seed(double x) {
    auto& p = platform();
    uint64_t bits = std::bit_cast<uint64_t>(x);
    uint32_t upper = static_cast<uint32_t>(bits >> 32);
    uint32_t mixed = (upper >> 16) ^ (upper & 0xFFFFu);
    p.seed = (p.seed & 0xFFu) | (mixed << 8);
}
