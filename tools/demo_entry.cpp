// The demo entry: shows a line, then echoes every key on its own line until Esc
// (status 0) or Q (status 3). F asks for full screen, C reports a bad colour,
// T shows the whole seconds of the time of day.
#include "tools/demo_entry.h"

#include <string>

#include "platform/api.h"

namespace {

std::string describe(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') {
        return "key 0+" + std::to_string(static_cast<unsigned char>(key[1]));
    }
    return "key " + std::to_string(static_cast<unsigned char>(key[0]));
}

}  // namespace

void demo_entry() {
    window_title("Quorble demo");
    text_color(7, 0);
    screen_clear();
    text_print("Demo: keys are echoed, Esc ends", true);
    for (;;) {
        std::string key = key_poll();
        if (key.empty()) {
            delay_seconds(0.05);
            continue;
        }
        text_print(describe(key), true);
        if (key == "\x1b") program_exit(0);
        if (key == "q" || key == "Q") program_exit(3);
        if (key == "f" || key == "F") window_fullscreen(Fullscreen::kStretch, true);
        if (key == "c" || key == "C") text_color(40, 0);
        if (key == "t" || key == "T") {
            text_print("timer " + text_from_int(static_cast<int>(timer_seconds())), true);
        }
    }
}
