// Code page 437 as Unicode: the glyph of every byte, for dumps and tools.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/** The Unicode code point that byte shows on the text screen. */
char32_t cp437_to_unicode(uint8_t byte);
/** The UTF-8 text of bytes, 0 and 255 shown as spaces. */
std::string cp437_to_utf8(std::string_view bytes);
