// The two VGA fonts of the window, one bitmap of 8 pixels a row per code page
// 437 code, generated at build time from the installed console fonts.
#pragma once

#include <array>
#include <cstdint>

/** Rows of 8 pixels, most significant bit leftmost: 80x25 screens. */
extern const std::array<std::array<uint8_t, 16>, 256> kFont8x16;
/** The same for 80x50 screens. */
extern const std::array<std::array<uint8_t, 8>, 256> kFont8x8;
