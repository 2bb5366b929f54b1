// The text screen model: the print rules (item wrap, pending wrap at column 80,
// scrolling of every row but the last) over a plain array of cells.
#include "platform/screen.h"

#include <algorithm>
#include <cstddef>

namespace {
constexpr Cell kBlank{32, 7};
}  // namespace

Screen::Screen() : cells_(static_cast<size_t>(rows_) * kCols, kBlank) {}

void Screen::set_size(int rows) {
    rows_ = rows;
    cells_.assign(static_cast<size_t>(rows_) * kCols, kBlank);
    cursor_row_ = 1;
    cursor_col_ = 1;
    wrap_pending_ = false;
    ++version_;
}

void Screen::set_attribute(uint8_t attr) { attr_ = attr; }

void Screen::set_blink(bool on) {
    if (blink_ != on) {
        blink_ = on;
        ++version_;
    }
}

void Screen::locate(int row, int col) {
    cursor_row_ = row;
    cursor_col_ = col;
    wrap_pending_ = false;
}

void Screen::clear() {
    std::fill(cells_.begin(), cells_.end(), Cell{32, attr_});
    cursor_row_ = 1;
    cursor_col_ = 1;
    ++version_;
}

void Screen::print(std::string_view text, bool line_end) {
    if (!text.empty()) {
        if (wrap_pending_) {
            new_line();
        } else if (cursor_col_ > 1 && cursor_col_ - 1 + static_cast<int>(text.size()) > kCols) {
            // An item that does not fit on the rest of the line starts a new one.
            new_line();
        }
        for (size_t i = 0; i < text.size(); ++i) {
            if (wrap_pending_) new_line();
            cells_[static_cast<size_t>((cursor_row_ - 1) * kCols + (cursor_col_ - 1))] =
                Cell{static_cast<uint8_t>(text[i]), attr_};
            if (cursor_col_ == kCols) {
                wrap_pending_ = true;
            } else {
                ++cursor_col_;
            }
        }
        ++version_;
    }
    if (line_end) new_line();
}

void Screen::new_line() {
    wrap_pending_ = false;
    cursor_col_ = 1;
    if (cursor_row_ < rows_ - 1) {
        ++cursor_row_;
        return;
    }
    // From row rows-1 or from the last row: rows 1 to rows-1 scroll, the last row stays.
    scroll();
    cursor_row_ = rows_ - 1;
}

void Screen::scroll() {
    const auto width = static_cast<std::ptrdiff_t>(kCols);
    auto first = cells_.begin();
    auto last_scrolling = first + (rows_ - 1) * width;
    std::copy(first + width, last_scrolling, first);
    std::fill(last_scrolling - width, last_scrolling, Cell{32, attr_});
    ++version_;
}
