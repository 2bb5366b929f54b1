// Reads items from the bytes of a sequential file or of the embedded data block:
// items end at a comma or a line end (CR, LF, CR LF or LF CR); texts may be quoted.
// A file's bytes come in chunks, so reading takes the same memory for any file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ItemReader {
public:
    /** Fills buffer with up to size bytes: the count, 0 at the end, or minus the
        errno of a failed read. */
    using Source = std::function<long(char* buffer, size_t size)>;

    struct Number {
        int16_t value = 0;
        bool overflow = false;  // outside -32768..32767; value is then 0
    };
    struct Text {
        std::string value;
        bool too_long = false;  // longer than kMaxText; value is then ""
    };

    /** The longest text item kept: what a 16-bit signed length can count. */
    static constexpr size_t kMaxText = 32767;
    static constexpr size_t kChunk = 64 * 1024;

    ItemReader() = default;
    /** Reads from bytes held whole; rewind() starts again. */
    explicit ItemReader(std::string bytes);
    /** Reads from source, kChunk bytes at a time. */
    explicit ItemReader(Source source);

    bool at_end() { return peek() < 0; }
    /** Back to the first item (bytes held whole only). */
    void rewind();
    /** The next item as a number (the caller checks at_end() first). */
    Number read_number();
    /** The next item as a text. */
    Text read_text();
    /** The errno of a failed read, once (0 when none); after it the reader is at its end. */
    int take_read_error();

private:
    /** The next byte (0-255), or -1 at the end. */
    int peek() {
        if (pos_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(buffer_[pos_]);
    }
    void skip() { ++pos_; }
    bool fill();
    bool at_item_end();
    /** Skips to the end of the item and past its comma or line end. */
    void finish_item();
    void skip_terminator();

    Source source_;
    std::string buffer_;
    size_t pos_ = 0;
    size_t end_ = 0;
    bool ended_ = false;
    int read_error_ = 0;
};

/** The number at the start of text under the item rules (no blanks inside it),
    with &H, &O and &B values taken as 16-bit or 32-bit signed as number_from_text
    gives them; length gets the bytes it used, 0 when no number starts the text. */
double scan_number(std::string_view text, size_t& length);
