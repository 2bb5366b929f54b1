// A small program for the window's end-to-end tests and CPU measurements: it
// shows known cells, logs every key on standard output, and acts on commands.
// Usage: quorble-window-probe [keys|idle|animate|busy]

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/api.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/vga_font.h"

namespace {

std::string g_mode = "keys";
int g_rows = 25;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Known cells: a blue band on the first and last row, block elements at row 3,
// a bright background at row 5 (blinking is off), and a letter at row 7.
void draw_known() {
    screen_text_size(80, g_rows);
    text_blink(false);
    text_color(15, 1);
    text_locate(1, 1);
    text_print(std::string("PROBE") + std::string(75, ' '));
    text_locate(g_rows, 1);
    text_print(std::string(79, ' '));
    text_color(2, 0);
    text_locate(3, 3);
    text_print("\xDB");
    text_color(14, 1);
    text_print("\xDC\xDD\xDE\xDF");
    text_color(16, 4);  // with blinking off: black on light red
    text_locate(5, 3);
    text_print(" ");
    text_color(15, 0);
    text_locate(7, 3);
    text_print("A");
    text_color(7, 0);
    text_locate(10, 1);
}

std::string describe(const std::string& key) {
    if (key.size() == 2 && key[0] == '\0') return "key 0+" + std::to_string(uint8_t(key[1]));
    return "key " + std::to_string(uint8_t(key[0]));
}

void act_on(const std::string& key) {
    if (key == "\x1b") program_exit(0);
    if (key == "q") program_exit(3);
    if (key == "c") text_color(40, 0);  // a failed operation: the dialog
    if (key == "i" || key == "j") {
        const int32_t image = image_load(key == "i" ? "probe.bmp" : "missing.bmp");
        say("image " + std::to_string(image));
        if (image < -1) {
            window_icon(image);
            image_free(image);
        }
    }
    if (key == "m") {
        g_rows = g_rows == 25 ? 50 : 25;
        draw_known();
    }
    struct Command {
        const char* key;
        Fullscreen mode;
        bool smooth;
    };
    static const Command kCommands[] = {
        {"o", Fullscreen::kOff, false},       {"s", Fullscreen::kStretch, false},
        {"k", Fullscreen::kKeepAspect, true}, {"n", Fullscreen::kKeepAspect, false},
        {"t", Fullscreen::kStretch, true},
    };
    for (const Command& c : kCommands) {
        if (key == c.key) window_fullscreen(c.mode, c.smooth);
    }
}

// One pass of the board's idle animation, roughly: a few heads redrawn, and now
// and then a pause of half a second.
void animate_pass(int pass) {
    static const char* kHeads[] = {"  \xDD\xDE  ", " \xDE \xDD  ", "  \xDD   ", "  \xDE \xDD "};
    text_color(2, 0);
    for (int row = 0; row < 3; ++row) {
        text_locate(12 + row * 6, 5);
        text_print(kHeads[(pass * 7 + row * 3) % 4]);
    }
    if (pass % 3 == 0) delay_seconds(0.5);
}

void probe_entry() {
    window_title("Quorble probe");
    window_icon();
    draw_known();
    say("ready");
    int pass = 0;
    for (;;) {
        const std::string key = key_poll();
        if (!key.empty()) {
            say(describe(key));
            act_on(key);
            say("done");
        }
        if (g_mode == "animate") animate_pass(++pass);
        if (g_mode == "busy") {
            // Changes the screen on every pass, without any wait of its own.
            text_locate(20, 1);
            text_print(std::to_string(++pass));
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_mode = argv[1];
    if (argc > 1 && std::string_view(argv[1]) == "glyph") {
        // The 8x16 picture of a code, for the test's pixel comparison.
        const int code = argc > 2 ? std::stoi(argv[2]) : 'A';
        std::string rows;
        for (uint8_t bits : kFont8x16[code]) rows += std::to_string(bits) + " ";
        say(rows);
        return 0;
    }
    return run_in_window(probe_entry);
}
