// The help and information pages: framed pages drawn in the colours in force,
// second-colour pieces switched by foreground only, left with any key.
#include "screens/help_pages.h"

#include <string>
#include <string_view>

#include "platform/api.h"
#include "screens/framed_page.h"

namespace {

// Banner 1 fills rows 3-6 and banner 2 fills rows 8-11, kBannerRows lines each.
constexpr int kHelpBanner1Row = 3;
constexpr int kHelpBanner2Row = 8;
constexpr int kInfoTextCol = 18;
constexpr int kPointerRow = 22;
constexpr std::string_view kReturnLine = "Press ANY key to return...";
constexpr std::string_view kWebAddress = "http://quorble.example.org/nim";

// A text at a 1-based row and column. Pieces marked second are printed in the highlight colour.
// print_page_row walks a row's pieces left to right, so the pieces of one row must stay in
// ascending column order.
struct TextPiece {
    int row = 0;
    int col = 0;
    std::string_view text;
    bool second = false;
};

// clang-format off
constexpr TextPiece kHelpText[] = {
    {13, 21, "At the bottom right you see whose turn it is. Then press"},
    {14, 21, "the number '"},
    {14, 33, "1", true},
    {14, 34, "', '"},
    {14, 38, "2", true},
    {14, 39, "' or '"},
    {14, 45, "3", true},
    {14, 46, "', of the row you wish to remove"},
    {15, 21, "Quorbles from."},
    {16, 21, "If you change your mind, press the '"},
    {16, 57, "Spacebar", true},
    {16, 65, "', it erases."},
    {17, 21, "If you wish to give up, press the '"},
    {17, 56, "R", true},
    {17, 57, "' key."},
    {18, 21, "After you choose the row, press the number of Quorbles"},
    {19, 21, "you wish to remove."},
    {20, 21, "Rules:", true},
    {20, 27, " you may remove as many Quorbles as you wish from"},
    {21, 21, "any row when it's your turn. To win, you must remove"},
    {22, 21, "the last Quorble."},
};

// Rows 2 to 20 from column 18; the history paragraphs are rows 7-14 and 15-20.
constexpr std::string_view kInfoText[] = {
    /*  2 */ "Quorble Nim  was originally programmed by  Orm Vandeltrasquin",
    /*  3 */ "on the KTX-31 model 1, 3 and 4.   This version of Quorble Nim",
    /*  4 */ "was reprogrammed in the Windows environment by Tam Bruskel.",
    /*  5 */ "This program is programmed completely in text mode.",
    /*  6 */ "",
    /*  7 */ "Quorble  Nim  first appeared in 1979, when Orm Vandeltrasquin",
    /*  8 */ "wrote  it  for  the  KTX-31  model  1,  one of the small home",
    /*  9 */ "computers  of the late seventies. A small mail-order software",
    /* 10 */ "house  sold  it  on  cassette  tape  with  a  typed  sheet of",
    /* 11 */ "instructions, for just under ten dollars. Players took to the",
    /* 12 */ "grinning  Quorbles  and  the  shooters  that zapped them, and",
    /* 13 */ "before  long the game went from club to club on copied tapes,",
    /* 14 */ "often with the sheet of rules long lost on the way.",
    /* 15 */ "In  1986  a  new version came out for the model 3 and 4, with",
    /* 16 */ "sound,  more animation and a sharper opponent, at about twice",
    /* 17 */ "the  old  price.  Both  were  typed  in  line  by line in the",
    /* 18 */ "built-in  interpreter,  with  a few machine-code routines for",
    /* 19 */ "speed,  and  drew  their figures from the block characters of",
    /* 20 */ "the text screen.",
};
// clang-format on
constexpr int kInfoFirstRow = 2;

// Placed by position at row 25, column 1, below the frame.
void print_return_line() {
    text_locate(25, 1);
    text_print(kReturnLine);
}

}  // namespace

// Each of rows 2-23 is built as an 80-cell string in layers: frame and figure first, then the
// banners, then the text pieces, so each layer covers the ones before it. The row is then printed
// once, together with its second-colour pieces.
void START_HELP() {
    screen_clear();
    text_print(frame_top_edge());
    for (int row = 2; row <= 23; ++row) {
        std::string cells = frame_figure_row(row);
        SecondPieces second;
        if (row >= kHelpBanner1Row && row < kHelpBanner1Row + kBannerRows) {
            put_text(cells, kBanner1Col, banner1_line(row - kHelpBanner1Row));
        }
        if (row >= kHelpBanner2Row && row < kHelpBanner2Row + kBannerRows) {
            put_text(cells, kBanner2Col, banner2_line(row - kHelpBanner2Row, false));
        }
        for (const TextPiece& piece : kHelpText) {
            if (piece.row != row) continue;
            put_text(cells, piece.col, piece.text);
            // Each second piece is recorded by its column and length, such as (57, 8) for Spacebar
            // on row 16, or (33, 1), (38, 1) and (45, 1) for the three digits on row 14.
            if (piece.second) second.emplace_back(piece.col, static_cast<int>(piece.text.size()));
        }
        print_page_row(cells, second);
    }
    text_print(frame_bottom_edge());
    // The page stays until a key arrives, and wait_any_key drops that key.
    print_return_line();
    wait_any_key();
}

// Row r shows kInfoText[r - 2], so rows 2-20 carry text and rows 21-23 show only the frame and
// figure, apart from the pointer row. A line longer than 62 cells would reach column 80 and cover
// the frame's right edge. The empty entry for row 6 writes nothing.
void START_INFO() {
    screen_clear();
    text_print(frame_top_edge());
    for (int row = 2; row <= 23; ++row) {
        std::string cells = frame_figure_row(row);
        SecondPieces second;
        const int index = row - kInfoFirstRow;
        if (index < static_cast<int>(std::size(kInfoText))) {
            put_text(cells, kInfoTextCol, kInfoText[index]);
        }
        // Row 22 gets the pointer text, written from column 18 and printed whole as one
        // second-colour piece.
        if (row == kPointerRow) {
            const std::string pointer =
                "More info about QUORBLE NIM on " + std::string(kWebAddress);
            put_text(cells, kInfoTextCol, pointer);
            second.emplace_back(kInfoTextCol, static_cast<int>(pointer.size()));
        }
        print_page_row(cells, second);
    }
    text_print(frame_bottom_edge());
    print_return_line();
    wait_any_key();
}
