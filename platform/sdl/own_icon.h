// The program's own icon: a standing Quorble in green on black, drawn from the
// block cells of the board's figure (front head, resting body, legs).
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kOwnIconW = 100;
inline constexpr int kOwnIconH = 200;

/** kOwnIconW x kOwnIconH pixels, 0xAARRGGBB, row by row. */
std::vector<uint32_t> own_icon_pixels();
