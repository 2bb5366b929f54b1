// The screen operations of the game: range checks and failure reports in front
// of the screen model.
#include <string>

#include "platform/platform_state.h"

namespace {

// Packs an attribute byte from three parts: the foreground's low four bits, the background modulo
// 8 in bits 4-6, and bit 7 when the foreground is 16 or more. Foreground 18 on background 9 gives
// 2 + 16 + 128 = 146.
uint8_t attribute_of(int fg, int bg) {
    int attr = (fg & 15) + 16 * (bg % 8) + (fg >= 16 ? 128 : 0);
    return static_cast<uint8_t>(attr);
}

}  // namespace

// Only Screen::kCols columns by 25 or 50 rows is accepted; any other size is reported and leaves
// the screen as it is.
void screen_text_size(int cols, int rows) {
    if (cols != Screen::kCols || (rows != 25 && rows != 50)) {
        report_failure("screen_text_size", "no text screen of " + std::to_string(cols) + " by " +
                                               std::to_string(rows) + " cells");
        return;
    }
    platform().screen.set_size(rows);
}

// A background of 8 to 15 passes the check but folds onto 0 to 7 in attribute_of.
void text_color(int fg, int bg) {
    if (fg < 0 || fg > 31 || bg < 0 || bg > 15) {
        report_failure("text_color", "colour out of range (foreground " + std::to_string(fg) +
                                         ", background " + std::to_string(bg) + ")");
        return;
    }
    platform().screen.set_attribute(attribute_of(fg, bg));
}

// Keeps the background from bits 4-6 of the attribute in force and changes only the foreground.
void text_color(int fg) {
    if (fg < 0 || fg > 31) {
        report_failure("text_color", "colour out of range (foreground " + std::to_string(fg) + ")");
        return;
    }
    auto& screen = platform().screen;
    int bg = (screen.attribute() >> 4) & 7;
    screen.set_attribute(attribute_of(fg, bg));
}

void text_blink(bool on) { platform().screen.set_blink(on); }

// row and col are 1-based and are checked against the screen's current size, which
// screen_text_size can change between 25 and 50 rows.
void text_locate(int row, int col) {
    auto& screen = platform().screen;
    if (row < 1 || row > screen.rows() || col < 1 || col > screen.cols()) {
        report_failure("text_locate", "position " + std::to_string(row) + "," +
                                          std::to_string(col) + " is outside the screen");
        return;
    }
    screen.locate(row, col);
}

void screen_clear() { platform().screen.clear(); }

// The cursor is read before printing so the watcher gets the position where the text began,
// together with the attribute in force after printing. Only then does the backend, when there is
// one, get a turn to handle events into the key state.
void text_print(std::string_view text, bool line_end) {
    auto& p = platform();
    const int row = p.screen.cursor_row();
    const int col = p.screen.cursor_col();
    p.screen.print(text, line_end);
    if (p.print_watcher) p.print_watcher(row, col, text, p.screen.attribute());
    if (p.backend != nullptr) p.backend->events_during_print(p.keys);
}
