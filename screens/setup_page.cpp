// The setup page: its redraw, the pointer beside the three settings, the keys,
// the scheme cycling and the save in the configuration file's format.
#include "screens/setup_page.h"

#include <string>
#include <string_view>

#include "platform/api.h"
#include "screens/config.h"
#include "screens/framed_page.h"
#include "state/shared_state.h"

namespace {

constexpr int kValueCol = 45;
constexpr int kFirstSettingRow = 7;
constexpr int kSchemeRow = kFirstSettingRow + 2;
constexpr int kShootersRow = kFirstSettingRow + 4;
constexpr int kPointerCol = kValueCol - 20;
constexpr int kBottomRow = 23;
constexpr int kSchemeCount = 10;
// The longest scheme name that still ends the value in column 79.
constexpr int kMaxSchemeName = 33;

// Row 4 to 13 texts beside the figure; the value words are placeholders that
// the values drawn after the rows always cover.
struct PageText {
    int row = 0;
    int col = 0;
    std::string_view text;
};

// clang-format off
constexpr PageText kSetupText[] = {
    { 7, 30, "Fullscreen?"},
    { 7, 46, "Yes"},
    { 7, 51, "No"},
    { 9, 30, "Color Scheme:"},
    { 9, 46, "X"},
    {11, 30, "Shooters:"},
    {11, 46, "Normal"},
    {11, 54, "Second Color"},
};
// clang-format on

const std::string kKeyUp = std::string(1, '\0') + "H";
const std::string kKeyDown = std::string(1, '\0') + "P";

struct SetupVisit {
    CONFIG saved;
    int pointer_row = kFirstSettingRow;
};

// The frame and figure cells of columns 1-24, then a second-colour piece to
// column 79 and the frame's 219 after it.
void print_heading_row(int row, const std::string& piece) {
    std::string cells = frame_figure_row(row);
    put_text(cells, 25, piece);
    print_page_row(cells, {{25, static_cast<int>(piece.size())}});
}

void print_rule_row(int row) {
    std::string cells = frame_figure_row(row);
    put_text(cells, 25, text_repeat(48, text_char(196)));
    print_page_row(cells, {{25, 48}});
}

void draw_pointer(int row) {
    auto& s = shared();
    text_locate(row, kPointerCol);
    text_color(s.CFG.HI, s.CFG.BG);
    text_print(text_char(205) + text_char(205) + text_char(16));
}

void erase_pointer(int row) {
    auto& s = shared();
    text_locate(row, kPointerCol);
    text_color(s.CFG.HI, s.CFG.BG);
    text_print(text_spaces(3));
}

// Prints a value word in reverse when chosen, else in the normal colours.
void print_choice(std::string_view word, bool chosen) {
    auto& s = shared();
    if (chosen) {
        text_color(s.CFG.BG, s.CFG.FG);
    } else {
        text_color(s.CFG.FG, s.CFG.BG);
    }
    text_print(word);
}

void print_values() {
    auto& s = shared();
    text_locate(kFirstSettingRow, kValueCol);
    print_choice(" Yes ", s.CFG.FULLSCREEN == 1);
    print_choice(" No ", s.CFG.FULLSCREEN != 1);

    text_locate(kSchemeRow, kValueCol);
    const int bar = text_find(s.CFG.SCHEME, "|");
    if (bar > 1 && s.CFG.SCHEME.size() > 7) {
        std::string name = text_left(s.CFG.SCHEME, bar - 1);
        if (name.size() > kMaxSchemeName) name = text_left(name, kMaxSchemeName);
        print_choice(" " + name + " ", true);
    } else {
        print_choice(" *Error* ", false);
    }

    text_locate(kShootersRow, kValueCol);
    print_choice(" Normal ", s.CFG.SHOOTERS == 0);
    print_choice(" Second Color ", s.CFG.SHOOTERS != 0);
}

void print_key_help() {
    text_locate(24, 1);
    text_print(text_spaces(13) + "Use ");
    print_key_cap(text_char(24));
    print_key_text(" and ");
    print_key_cap(text_char(25));
    print_key_text(" to select - ");
    print_key_cap("SPACE");
    print_key_text(" to change setting");

    text_locate(25, 1);
    text_print(text_spaces(3));
    print_key_cap(enter_symbol());
    print_key_text(" Return and use changes - ");
    print_key_cap("S");
    print_key_text(" Save changes to disk - ");
    print_key_cap("Esc");
    print_key_text(" Aborts");
}

void redraw(const SetupVisit& visit) {
    auto& s = shared();
    // The platform acts only on a change of state, so every redraw may ask.
    if (s.CFG.FULLSCREEN == 1) {
        window_fullscreen(Fullscreen::kStretch, false);
    } else {
        window_fullscreen(Fullscreen::kOff, false);
    }
    text_color(s.CFG.FG, s.CFG.BG);
    screen_clear();

    text_print(frame_top_edge());
    for (int row = 2; row < kBottomRow; ++row) {
        if (row == 4) {
            print_heading_row(row, s.TITLE + " Setup" + text_spaces(38));
            continue;
        }
        if (row == 5 || row == 13) {
            print_rule_row(row);
            continue;
        }
        std::string cells = frame_figure_row(row);
        for (const PageText& text : kSetupText) {
            if (text.row == row) put_text(cells, text.col, text.text);
        }
        print_page_row(cells);
    }
    text_print(frame_bottom_edge());
    print_key_help();
    draw_pointer(visit.pointer_row);
    print_values();
}

// Takes the colours from the fixed places after the entry's first bar.
void choose_next_scheme() {
    auto& s = shared();
    s.SCHEMENR = static_cast<int16_t>(s.SCHEMENR + 1);
    if (s.SCHEMENR == kSchemeCount + 1) s.SCHEMENR = 1;
    s.CFG.SCHEME = s.SCHEMES[s.SCHEMENR];
    const int q = text_find(s.CFG.SCHEME, "|") + 1;
    s.CFG.FG = static_cast<int16_t>(number_from_text(text_mid(s.CFG.SCHEME, q, 2)));
    s.CFG.BG = static_cast<int16_t>(number_from_text(text_mid(s.CFG.SCHEME, q + 3, 2)));
    s.CFG.HI = static_cast<int16_t>(number_from_text(text_mid(s.CFG.SCHEME, q + 6, 2)));
}

void change_setting(int pointer_row) {
    auto& s = shared();
    if (pointer_row == kFirstSettingRow) {
        s.CFG.FULLSCREEN = s.CFG.FULLSCREEN == 0 ? int16_t{1} : int16_t{0};
    } else if (pointer_row == kSchemeRow) {
        choose_next_scheme();
    } else if (pointer_row == kShootersRow) {
        s.CFG.SHOOTERS = s.CFG.SHOOTERS == 0 ? int16_t{1} : int16_t{0};
    }
}

void save_config() {
    const int number = file_free_number();
    file_open(kConfigFileName, FileMode::kOutput, number);
    write_config_lines(number);
    file_close(number);
}

}  // namespace

void INIT_SETUP() {
    auto& s = shared();
    SetupVisit visit;
    visit.saved = s.CFG;
    // Zero makes the first Space on the scheme row pick entry 1, whatever is in force.
    s.SCHEMENR = 0;
    redraw(visit);

    for (;;) {
        std::string key;
        while (key.empty()) key = key_poll();

        if (text_equal(key, text_char(27))) {
            s.CFG = visit.saved;
            return;
        }
        if (text_equal(key, text_char(13))) return;
        if (text_equal(key, "S") || text_equal(key, "s")) {
            save_config();
            return;
        }

        erase_pointer(visit.pointer_row);
        if (text_equal(key, kKeyDown)) {
            visit.pointer_row += 2;
            if (visit.pointer_row == kShootersRow + 2) visit.pointer_row = kFirstSettingRow;
        } else if (text_equal(key, kKeyUp)) {
            visit.pointer_row -= 2;
            if (visit.pointer_row == kFirstSettingRow - 2) visit.pointer_row = kShootersRow;
        }
        draw_pointer(visit.pointer_row);

        if (text_equal(key, " ")) {
            change_setting(visit.pointer_row);
            redraw(visit);
        }
    }
}
