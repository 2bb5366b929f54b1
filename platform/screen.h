// The text screen as plain data: cells of (code page 437 code, attribute), the
// cursor, the colours in force and the print rules. Backends only present it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct Cell {
    uint8_t ch = 32;
    uint8_t attr = 7;
    bool operator==(const Cell&) const = default;
};

class Screen {
public:
    static constexpr int kCols = 80;

    Screen();

    int rows() const { return rows_; }
    int cols() const { return kCols; }
    /** Row and column are 1-based. */
    Cell cell(int row, int col) const { return cells_[(row - 1) * kCols + (col - 1)]; }
    /** rows() * kCols cells, row by row. */
    const Cell* data() const { return cells_.data(); }
    int cursor_row() const { return cursor_row_; }
    int cursor_col() const { return cursor_col_; }
    bool wrap_pending() const { return wrap_pending_; }
    uint8_t attribute() const { return attr_; }
    bool blink() const { return blink_; }
    /** Goes up by one on every change a viewer could see. */
    uint64_t version() const { return version_; }

    // The operations below assume valid arguments; range checks and failure
    // reports are done by the free functions in front of them.
    void set_size(int rows);
    void set_attribute(uint8_t attr);
    void set_blink(bool on);
    void locate(int row, int col);
    void clear();
    void print(std::string_view text, bool line_end);

private:
    void new_line();
    void scroll();

    int rows_ = 25;
    std::vector<Cell> cells_;
    int cursor_row_ = 1;
    int cursor_col_ = 1;
    bool wrap_pending_ = false;
    uint8_t attr_ = 7;
    bool blink_ = true;
    uint64_t version_ = 0;
};
