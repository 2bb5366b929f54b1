// The table from SDL's key positions to the PC's key codes and scan codes.

#include "platform/sdl/key_map.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"

namespace {

struct KeyCode {
    SDL_Scancode scancode;
    char first;   // the character, or 0 for an extended key
    char second;  // the scan code of an extended key
};

// clang-format off
constexpr std::array<KeyCode, 35> kKeys = {{
    {SDL_SCANCODE_RETURN,    13, 0},  {SDL_SCANCODE_KP_ENTER, 13, 0},
    {SDL_SCANCODE_ESCAPE,    27, 0},  {SDL_SCANCODE_BACKSPACE, 8, 0},
    {SDL_SCANCODE_TAB,        9, 0},
    {SDL_SCANCODE_UP,         0, 72}, {SDL_SCANCODE_DOWN,     0, 80},
    {SDL_SCANCODE_LEFT,       0, 75}, {SDL_SCANCODE_RIGHT,    0, 77},
    {SDL_SCANCODE_HOME,       0, 71}, {SDL_SCANCODE_END,      0, 79},
    {SDL_SCANCODE_PAGEUP,     0, 73}, {SDL_SCANCODE_PAGEDOWN, 0, 81},
    {SDL_SCANCODE_INSERT,     0, 82}, {SDL_SCANCODE_DELETE,   0, 83},
    {SDL_SCANCODE_F1,         0, 59}, {SDL_SCANCODE_F2,       0, 60},
    {SDL_SCANCODE_F3,         0, 61}, {SDL_SCANCODE_F4,       0, 62},
    {SDL_SCANCODE_F5,         0, 63}, {SDL_SCANCODE_F6,       0, 64},
    {SDL_SCANCODE_F7,         0, 65}, {SDL_SCANCODE_F8,       0, 66},
    {SDL_SCANCODE_F9,         0, 67}, {SDL_SCANCODE_F10,      0, 68},
    // The keypad is a block of cursor keys while Num Lock is off.
    {SDL_SCANCODE_KP_8,       0, 72}, {SDL_SCANCODE_KP_2,     0, 80},
    {SDL_SCANCODE_KP_4,       0, 75}, {SDL_SCANCODE_KP_6,     0, 77},
    {SDL_SCANCODE_KP_7,       0, 71}, {SDL_SCANCODE_KP_1,     0, 79},
    {SDL_SCANCODE_KP_9,       0, 73}, {SDL_SCANCODE_KP_3,     0, 81},
    {SDL_SCANCODE_KP_0,       0, 82}, {SDL_SCANCODE_KP_PERIOD, 0, 83},
}};
// clang-format on

bool is_keypad_number(SDL_Scancode scancode) {
    return (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0) ||
           scancode == SDL_SCANCODE_KP_PERIOD;
}

std::string text_of(const KeyCode& key) {
    if (key.first != 0) return std::string(1, key.first);
    return std::string{'\0', key.second};
}

}  // namespace

std::string key_press_text(SDL_Scancode scancode, uint16_t modifiers) {
    // With Num Lock on, the keypad types digits, which come as typed text.
    if (is_keypad_number(scancode) && (modifiers & KMOD_NUM)) return "";
    for (const KeyCode& key : kKeys) {
        if (key.scancode == scancode) return text_of(key);
    }
    return "";
}

std::string typed_keys(std::string_view utf8) {
    std::string keys;
    size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[at++]);
        int extra = lead < 0x80 ? 0 : lead < 0xC0 ? -1 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        if (extra < 0) continue;  // a stray continuation byte
        char32_t u = extra == 0 ? lead : lead & (0x3Fu >> extra);
        for (int i = 0; i < extra && at < utf8.size(); ++i) {
            u = (u << 6) | (static_cast<uint8_t>(utf8[at++]) & 0x3Fu);
        }
        if (u < 0x20 || u == 0x7F) continue;
        const int code = cp437_from_unicode(u);
        if (code >= 0x20) keys += static_cast<char>(code);
    }
    return keys;
}
