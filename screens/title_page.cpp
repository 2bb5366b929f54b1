// The title page and its menu: help, information and setup pages, Enter to
// start a game, Esc to end the program.
#include "screens/title_page.h"

#include <string>
#include <string_view>

#include "platform/api.h"
#include "screens/framed_page.h"
#include "screens/help_pages.h"
#include "screens/setup_page.h"
#include "state/shared_state.h"

namespace {

// An optional icon beside the program; without it the window keeps its own.
constexpr std::string_view kIconFile = "quorble.bmp";
// Screen rows where each banner and each credit line begins; each banner fills kBannerRows rows
// from its start row.
constexpr int kBanner1Row = 6;
constexpr int kBanner2Row = 12;
constexpr int kCreditRow1 = 18;
constexpr int kCreditRow2 = 19;
constexpr int kCreditCol = 27;

// Builds the first credit line from the credits that STARTSCHERM stores in shared state, so it
// must run after they are set; ten spaces are added at the end.
std::string credit_row1() {
    auto& s = shared();
    return s.TITLE + " - Version " + s.VERSION + " - By " + s.AUTHOR + text_spaces(10);
}

// Prints frame rows 2 to 23 between the top and bottom edges. Banners and credits are written into
// each row's figure cells before that row is printed.
void draw_title_page() {
    auto& s = shared();
    text_color(s.CFG.FG, s.CFG.BG);
    screen_clear();

    text_print(frame_top_edge());
    for (int row = 2; row <= 23; ++row) {
        std::string cells = frame_figure_row(row);
        SecondPieces second;
        if (row >= kBanner1Row && row < kBanner1Row + kBannerRows) {
            put_text(cells, kBanner1Col, banner1_line(row - kBanner1Row));
        }
        if (row >= kBanner2Row && row < kBanner2Row + kBannerRows) {
            put_text(cells, kBanner2Col, banner2_line(row - kBanner2Row, true));
        }
        if (row == kCreditRow1 || row == kCreditRow2) {
            const std::string credit =
                row == kCreditRow1 ? credit_row1() : " Original by Orm Vandeltrasquin, 1979-1986";
            put_text(cells, kCreditCol, credit);
            // Each credit span goes to print_page_row as a start column and a length.
            second.emplace_back(kCreditCol, static_cast<int>(credit.size()));
        }
        print_page_row(cells, second);
    }
    text_print(frame_bottom_edge());

    // The menu sits on row 25, below the frame.
    text_locate(25, 1);
    text_print("Press ");
    print_key_cap(enter_symbol());
    print_key_text(" to start, ");
    print_key_cap("H");
    print_key_text(" for Help, ");
    print_key_cap("I");
    print_key_text(" for Info, ");
    print_key_cap("S");
    print_key_text(" for Setup, ");
    print_key_cap("ESC");
    print_key_text(" to exit");
}

}  // namespace

void STARTSCHERM() {
    auto& s = shared();
    s.AUTHOR = "Tam Bruskel";
    s.VERSION = "1.01";
    s.TITLE = "Quorble Nim";
    window_title(s.TITLE);

    const int32_t icon = image_load(kIconFile);
    if (icon < -1) {
        window_icon(icon);
        image_free(icon);
    }

    // Only the value 1 turns on full screen with the aspect kept; any other value turns it off.
    if (s.CFG.FULLSCREEN == 1) {
        window_fullscreen(Fullscreen::kKeepAspect, true);
    } else {
        window_fullscreen(Fullscreen::kOff, false);
    }
    text_blink(false);

    // The page is redrawn after each sub-page returns, because the sub-page has drawn over the
    // screen.
    for (;;) {
        draw_title_page();
        // Keys typed while the page was drawn or a sub-page was left mean nothing here.
        while (!key_poll().empty()) {
        }

        for (;;) {
            const std::string key = text_lower(key_poll());
            // Esc (code 27) switches back to grey on black, clears the screen and ends the program
            // without returning.
            if (text_equal(key, text_char(27))) {
                window_fullscreen(Fullscreen::kOff, false);
                text_color(7, 0);
                screen_clear();
                program_exit(0);
            }
            if (text_equal(key, "s")) {
                INIT_SETUP();
                break;
            }
            if (text_equal(key, "i")) {
                START_INFO();
                break;
            }
            if (text_equal(key, "h")) {
                START_HELP();
                break;
            }
            // Enter (code 13) returns to the caller, which starts a game.
            if (text_equal(key, text_char(13))) return;
        }
    }
}
