// Reads items from the bytes of a sequential file or of the embedded data block:
// items end at a comma or a line end (CR, LF or CR LF); texts may be quoted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class ItemReader {
public:
    struct Number {
        int16_t value = 0;
        bool overflow = false;  // outside -32768..32767; value is then 0
    };

    ItemReader() = default;
    explicit ItemReader(std::string bytes) : bytes_(std::move(bytes)) {}

    bool at_end() const { return pos_ >= bytes_.size(); }
    void rewind() { pos_ = 0; }
    /** The next item as a number (the caller checks at_end() first). */
    Number read_number();
    /** The next item as a text. */
    std::string read_text();

private:
    bool at_item_end() const;
    /** Skips to the end of the item and past its comma or line end. */
    void finish_item();
    void skip_terminator();

    std::string bytes_;
    size_t pos_ = 0;
};

/** The number at the start of text under the item rules (no blanks inside it);
    length gets the bytes it used, 0 when no number starts the text. */
double scan_number(std::string_view text, size_t& length);
