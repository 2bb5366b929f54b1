// The look shared by the title, setup, help and information pages: the frame
// around an 80-column page, the large figure at its left, the two block-letter
// banners and the key caps of the key lines.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

constexpr int kPageCols = 80;
// The rows of the large figure, and the first column free for text beside it.
constexpr int kFigureTop = 4;
constexpr int kFigureBottom = 17;
constexpr int kBanner1Col = 23;
constexpr int kBanner2Col = 38;
constexpr int kBannerRows = 4;

/** Row 1 of a page: 219, 78 upper half blocks, 219. */
std::string frame_top_edge();
/** The bottom edge: 80 upper half blocks. */
std::string frame_bottom_edge();
/** An 80-cell frame row without figure: 219, 78 blanks, 219. */
std::string frame_empty_row();
/** An 80-cell frame row with the large figure's cells when row is 4 to 17. */
std::string frame_figure_row(int row);

/** Writes text over row (80 cells) from 1-based column col. */
void put_text(std::string& row, int col, std::string_view text);
/** Line 0-3 of banner 1 (QUORBLE), 55 cells, the same on every page. */
std::string banner1_line(int line);
/** Line 0-3 of banner 2 (NIM), 21 cells; the title page has its own I. */
std::string banner2_line(int line, bool title_variant);

/** Columns (1-based) and lengths of the pieces of a row in the second colour. */
using SecondPieces = std::vector<std::pair<int, int>>;

/**
 * Prints an 80-cell row as items without line end: the normal stretches in the
 * colours in force, each second-colour piece between text_color(HI) and
 * text_color(FG), so the background stays.
 */
void print_page_row(const std::string& row, const SecondPieces& second = {});

/** A key cap: the name with a blank each side, in reverse (BG on FG). */
void print_key_cap(std::string_view name);
/** Text of a key line between key caps, in the normal colours. */
void print_key_text(std::string_view text);

/** The Enter key cap's symbol: a left-pointing triangle on a bent line. */
std::string enter_symbol();

/** Polls until any key arrives and drops it; no pause, no animation. */
void wait_any_key();
