// Keyboard events as key_poll texts: key presses for Enter, Esc, Backspace, Tab
// and the extended keys; typed text for letters, digits, Space and the rest.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

/** The key_poll text of a key press, or "" when the key arrives as typed text
    (or means nothing to the program). Extended keys are "\0" + scan code. */
std::string key_press_text(SDL_Scancode scancode, uint16_t modifiers);

/** The code page 437 bytes of typed text (UTF-8), one key each; control codes
    and characters without a code page 437 picture are dropped. */
std::string typed_keys(std::string_view utf8);
