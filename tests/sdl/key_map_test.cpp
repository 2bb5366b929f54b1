// Key presses and typed text as key_poll texts.

#include "platform/sdl/key_map.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

struct Press {
    SDL_Scancode scancode;
    uint16_t modifiers;
    std::string expected;
};

// clang-format off
const Press kPresses[] = {
    {SDL_SCANCODE_RETURN,    0,        "\r"},
    {SDL_SCANCODE_KP_ENTER,  KMOD_NUM, "\r"},
    {SDL_SCANCODE_ESCAPE,    0,        "\x1b"},
    {SDL_SCANCODE_BACKSPACE, 0,        "\b"},
    {SDL_SCANCODE_TAB,       0,        "\t"},
    {SDL_SCANCODE_UP,        0,        "\0\x48"s},   // 72
    {SDL_SCANCODE_DOWN,      0,        "\0\x50"s},   // 80
    {SDL_SCANCODE_LEFT,      0,        "\0\x4B"s},   // 75
    {SDL_SCANCODE_RIGHT,     0,        "\0\x4D"s},   // 77
    {SDL_SCANCODE_HOME,      0,        "\0\x47"s},   // 71
    {SDL_SCANCODE_END,       0,        "\0\x4F"s},   // 79
    {SDL_SCANCODE_PAGEUP,    0,        "\0\x49"s},   // 73
    {SDL_SCANCODE_PAGEDOWN,  0,        "\0\x51"s},   // 81
    {SDL_SCANCODE_INSERT,    0,        "\0\x52"s},   // 82
    {SDL_SCANCODE_DELETE,    0,        "\0\x53"s},   // 83
    {SDL_SCANCODE_F1,        0,        "\0\x3B"s},   // 59
    {SDL_SCANCODE_F5,        0,        "\0\x3F"s},   // 63
    {SDL_SCANCODE_F10,       0,        "\0\x44"s},   // 68
    {SDL_SCANCODE_UP,        KMOD_SHIFT, "\0\x48"s},
    {SDL_SCANCODE_KP_8,      0,        "\0\x48"s},   // Num Lock off: Up
    {SDL_SCANCODE_KP_2,      0,        "\0\x50"s},   // Num Lock off: Down
    {SDL_SCANCODE_KP_8,      KMOD_NUM, ""},          // Num Lock on: the digit comes as text
    {SDL_SCANCODE_KP_2,      KMOD_NUM, ""},
    {SDL_SCANCODE_SPACE,     0,        ""},          // Space comes as text only
    {SDL_SCANCODE_A,         0,        ""},
    {SDL_SCANCODE_1,         0,        ""},
    {SDL_SCANCODE_F11,       0,        ""},
    {SDL_SCANCODE_LSHIFT,    0,        ""},
};
// clang-format on

TEST(KeyMapTest, KeyPressTable) {
    for (const Press& p : kPresses) {
        EXPECT_EQ(key_press_text(p.scancode, p.modifiers), p.expected)
            << SDL_GetScancodeName(p.scancode) << " modifiers " << p.modifiers;
    }
}

struct Typed {
    std::string utf8;
    std::string expected;
};

// clang-format off
const Typed kTyped[] = {
    {"a", "a"}, {"Q", "Q"}, {"7", "7"}, {" ", " "}, {"?", "?"},
    {"ab", "ab"},                  // two keys from one event
    {"\xC3\xA9", "\x82"},          // e acute is code 130
    {"\xC3\x84", "\x8E"},          // A umlaut is code 142
    {"\xE2\x82\xAC", ""},          // the euro sign has no code
    {"\t", ""}, {"\x7F", ""},      // control codes come from key presses
    {"\xA9", ""},                  // a stray continuation byte
};
// clang-format on

TEST(KeyMapTest, TypedTextTable) {
    for (const Typed& t : kTyped) EXPECT_EQ(typed_keys(t.utf8), t.expected) << t.utf8;
}

}  // namespace
