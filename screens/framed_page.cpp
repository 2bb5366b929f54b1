// The framed page: frame edges, the large figure, the block-letter banners and
// the key caps, drawn the same way by all four full pages.
#include "screens/framed_page.h"

#include <array>

#include "platform/api.h"
#include "state/shared_state.h"

namespace {

constexpr char kFull = '\xDB';   // 219
constexpr char kLower = '\xDC';  // 220
constexpr char kUpper = '\xDF';  // 223
constexpr char kLeft = '\xDD';   // 221
constexpr char kRight = '\xDE';  // 222

// Glyph tables are drawn with stand-ins so they can be read by eye:
// '#' full block, '_' lower half, '^' upper half, ']' right half, '[' left half.
constexpr std::pair<char, char> kStandIns[] = {
    {'#', kFull}, {'_', kLower}, {'^', kUpper}, {']', kRight}, {'[', kLeft}, {'.', ' '},
};

std::string from_stand_ins(std::string_view drawing) {
    std::string cells(drawing);
    for (char& c : cells) {
        for (const auto& [stand_in, cell] : kStandIns) {
            if (c == stand_in) {
                c = cell;
                break;
            }
        }
    }
    return cells;
}

// The large figure, columns 5 to 16 of rows 4 to 17.
// clang-format off
constexpr std::array<std::string_view, 14> kFigure = {
    "....#..#....",  //  4
    "....#..#....",  //  5
    "...######...",  //  6
    "..##.##.##..",  //  7
    "..###..###..",  //  8
    "....####....",  //  9
    "..########..",  // 10
    ".##.####.##.",  // 11
    "##..####..##",  // 12
    ".##.####.##.",  // 13
    "..###..###..",  // 14
    "....#..#....",  // 15
    "....#..#....",  // 16
    ".####..####.",  // 17
};
constexpr int kFigureCol = 5;

// Banner 1, QUORBLE: seven letters of seven columns, one blank between.
//                        Q         U         O         R         B         L         E
constexpr std::array<std::string_view, 4> kBanner1 = {
    "_#####_." "##...##." "_#####_." "######_." "######_." "##....." "." "#######",
    "##...##." "##...##." "##...##." "##___##." "##___##." "##....." "." "##___..",
    "##..^##." "##...##." "##...##." "##^^##^." "##^^^##." "##....." "." "##^^^..",
    "^######." "^#####^." "^#####^." "##...##." "######^." "#######" "." "#######",
};

// Banner 2, NIM: N (7), blank, I (4), blank, M (8).
constexpr std::array<std::string_view, 4> kBanner2 = {
    "_#####_." "####." "_######_",
    "##...##." ".##.." "##.##.##",
    "##...##." ".##.." "##.##.##",
    "##...##." "####." "##.##.##",
};
// The title page's I of NIM: half blocks soften its top and bottom.
constexpr std::array<std::string_view, 4> kTitleI = {
    "]##[", ".##.", ".##.", "]##[",
};
// clang-format on

}  // namespace

std::string frame_top_edge() {
    return std::string(1, kFull) + std::string(kPageCols - 2, kUpper) + std::string(1, kFull);
}

std::string frame_bottom_edge() { return std::string(kPageCols, kUpper); }

std::string frame_empty_row() {
    return std::string(1, kFull) + std::string(kPageCols - 2, ' ') + std::string(1, kFull);
}

std::string frame_figure_row(int row) {
    std::string cells = frame_empty_row();
    if (row >= kFigureTop && row <= kFigureBottom) {
        put_text(cells, kFigureCol, from_stand_ins(kFigure[row - kFigureTop]));
    }
    return cells;
}

void put_text(std::string& row, int col, std::string_view text) {
    row.replace(static_cast<size_t>(col - 1), text.size(), text);
}

std::string banner1_line(int line) { return from_stand_ins(kBanner1[line]); }

std::string banner2_line(int line, bool title_variant) {
    std::string cells = from_stand_ins(kBanner2[line]);
    if (title_variant) put_text(cells, 9, from_stand_ins(kTitleI[line]));
    return cells;
}

void print_page_row(const std::string& row, const SecondPieces& second) {
    auto& s = shared();
    int col = 1;
    for (const auto& [start, length] : second) {
        if (start > col) text_print(std::string_view(row).substr(col - 1, start - col));
        text_color(s.CFG.HI);
        text_print(std::string_view(row).substr(start - 1, length));
        text_color(s.CFG.FG);
        col = start + length;
    }
    if (col <= kPageCols) text_print(std::string_view(row).substr(col - 1));
}

void print_key_cap(std::string_view name) {
    auto& s = shared();
    text_color(s.CFG.BG, s.CFG.FG);
    std::string cap = " ";
    cap += name;
    cap += ' ';
    text_print(cap);
}

void print_key_text(std::string_view text) {
    auto& s = shared();
    text_color(s.CFG.FG, s.CFG.BG);
    text_print(text);
}

std::string enter_symbol() {
    return text_char(17) + text_char(196) + text_char(196) + text_char(217);
}

void wait_any_key() {
    while (key_poll().empty()) {
    }
}
