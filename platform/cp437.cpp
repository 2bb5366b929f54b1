// Code page 437 bytes as UTF-8 text.
#include "platform/cp437.h"

namespace {

// Writes c as UTF-8 in one, two or three bytes, which covers code points below 0x10000 only; for
// example 0xE9 gives 0xC3 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string cp437_to_utf8(std::string_view bytes) {
    std::string out;
    for (char b : bytes) {
        const auto byte = static_cast<uint8_t>(b);
        // Bytes 0 and 255 come out as spaces instead of their table entries.
        append_utf8(out, byte == 0 || byte == 255 ? char32_t{0x20} : kCp437Unicode[byte]);
    }
    return out;
}
