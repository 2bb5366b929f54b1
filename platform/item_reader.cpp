// The item rules of the sequential file readers and the data block: where an
// item ends, how a number or a text is taken from it, rounding and overflow.
#include "platform/item_reader.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

#include "platform/api.h"

namespace {

int digit_value(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes the characters of a number one at a time, keeping only what its value
// needs, so a number of any length is read in fixed memory. A decimal keeps its
// first kKeptDigits significant digits and, in place of the rest, a 1 when any
// of them is not 0: that decides a double's rounding as all of them would.
class NumberScanner {
public:
    /** Takes c when it continues the number; false (c not taken) when it does not. */
    bool take(int c) {
        switch (state_) {
            case State::kStart:
                if (c == '&') {
                    base_ = 8;  // a bare & is octal
                    return to(State::kPrefix);
                }
                if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    return to(State::kWhole);
                }
                state_ = State::kWhole;
                return take(c);
            case State::kWhole:
                if (is_decimal(c)) return whole_digit(c);
                if (c == '.') return to(State::kFraction);
                return exponent_mark(c);
            case State::kFraction:
                if (is_decimal(c)) return fraction_digit(c);
                return exponent_mark(c);
            case State::kExponentMark:
                if (c == '+' || c == '-') {
                    exponent_negative_ = c == '-';
                    return to(State::kExponent);
                }
                state_ = State::kExponent;
                return take(c);
            case State::kExponent:
                if (!is_decimal(c)) return false;
                exponent_ = std::min<int64_t>(exponent_ * 10 + (c - '0'), kExponentCap);
                return true;
            case State::kPrefix:
                if (c == 'h' || c == 'H' || c == 'o' || c == 'O' || c == 'b' || c == 'B') {
                    base_ = c == 'h' || c == 'H' ? 16 : c == 'b' || c == 'B' ? 2 : 8;
                    return to(State::kPrefixed);
                }
                state_ = State::kPrefixed;
                return take(c);
            case State::kPrefixed: {
                const int d = digit_value(c);
                if (d < 0 || d >= base_) return false;
                ++digits_;
                const uint64_t max = std::numeric_limits<uint64_t>::max();
                magnitude_ = magnitude_ > (max - d) / base_ ? max : magnitude_ * base_ + d;
                return true;
            }
        }
        return false;
    }

    /** True when what was taken is a number ("-", "." or "&H" alone are not). */
    bool found() const { return digits_ > 0; }
    bool prefixed() const { return base_ != 0; }
    /** The value of &H, &O or &B digits, at most the largest 64-bit value. */
    uint64_t magnitude() const { return magnitude_; }

    /** The value of a decimal number, as strtod gives it for all its characters. */
    double decimal() const {
        if (significant_.empty()) return negative_ ? -0.0 : 0.0;
        const int64_t power = std::clamp<int64_t>(
            point_ + (exponent_negative_ ? -exponent_ : exponent_), -kPowerCap, kPowerCap);
        std::string text = negative_ ? "-0." : "0.";
        text += significant_;
        if (dropped_nonzero_) text += '1';
        text += 'e' + std::to_string(power);
        return std::strtod(text.c_str(), nullptr);
    }

private:
    enum class State { kStart, kWhole, kFraction, kExponentMark, kExponent, kPrefix, kPrefixed };

    // Where a decimal falls between two doubles is decided by its first 767
    // significant digits and whether any later one is not 0. Past the power
    // cap every value is infinity or 0, whatever its digits.
    static constexpr size_t kKeptDigits = 800;
    static constexpr int64_t kExponentCap = 1'000'000'000'000'000;
    static constexpr int64_t kPowerCap = 100'000;

    static bool is_decimal(int c) { return c >= '0' && c <= '9'; }
    bool to(State next) {
        state_ = next;
        return true;
    }
    bool exponent_mark(int c) {
        // A bare E or D still belongs to the number ("1E" is 1); it needs a digit before it.
        if (digits_ == 0 || (c != 'e' && c != 'E' && c != 'd' && c != 'D')) return false;
        return to(State::kExponentMark);
    }
    void keep(int c) {
        if (significant_.size() < kKeptDigits) {
            significant_ += static_cast<char>(c);
        } else if (c != '0') {
            dropped_nonzero_ = true;
        }
    }
    // The value is 0.(significant digits) times 10 to the power point_ + exponent.
    bool whole_digit(int c) {
        ++digits_;
        if (c == '0' && significant_.empty()) return true;
        keep(c);
        point_ = std::min<int64_t>(point_ + 1, kExponentCap);
        return true;
    }
    bool fraction_digit(int c) {
        ++digits_;
        if (c == '0' && significant_.empty()) {
            point_ = std::max<int64_t>(point_ - 1, -kExponentCap);
            return true;
        }
        keep(c);
        return true;
    }

    State state_ = State::kStart;
    int64_t digits_ = 0;
    bool negative_ = false;
    std::string significant_;
    bool dropped_nonzero_ = false;
    int64_t point_ = 0;
    bool exponent_negative_ = false;
    int64_t exponent_ = 0;
    int base_ = 0;
    uint64_t magnitude_ = 0;
};

}  // namespace

double scan_number(std::string_view text, size_t& length) {
    NumberScanner number;
    size_t used = 0;
    while (used < text.size() && number.take(static_cast<unsigned char>(text[used]))) ++used;
    length = number.found() ? used : 0;
    if (!number.found()) return 0;
    if (!number.prefixed()) return number.decimal();
    // Up to 4 hex digits' worth is a 16-bit value, up to 8 a 32-bit one.
    const uint64_t value = number.magnitude();
    if (value <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(value));
    if (value <= 0xFFFFFFFF) return static_cast<int32_t>(static_cast<uint32_t>(value));
    return static_cast<double>(value);
}

// ---- the reader ---------------------------------------------------------------

ItemReader::ItemReader(std::string bytes) : buffer_(std::move(bytes)), end_(buffer_.size()) {}

ItemReader::ItemReader(Source source) : source_(std::move(source)), buffer_(kChunk, '\0') {}

void ItemReader::rewind() {
    if (!source_) pos_ = 0;
}

bool ItemReader::fill() {
    if (!source_ || ended_) return false;
    const long n = source_(buffer_.data(), buffer_.size());
    pos_ = 0;
    end_ = n > 0 ? static_cast<size_t>(n) : 0;
    if (n <= 0) {
        ended_ = true;
        if (n < 0) read_error_ = static_cast<int>(-n);
    }
    return n > 0;
}

int ItemReader::take_read_error() { return std::exchange(read_error_, 0); }

bool ItemReader::at_item_end() {
    const int c = peek();
    return c < 0 || c == ',' || c == '\r' || c == '\n';
}

void ItemReader::skip_terminator() {
    const int c = peek();
    if (c < 0) return;
    skip();
    // CR LF and LF CR are each one line end.
    if ((c == '\r' && peek() == '\n') || (c == '\n' && peek() == '\r')) skip();
}

void ItemReader::finish_item() {
    while (peek() >= 0) {
        const char* from = buffer_.data() + pos_;
        const char* to = buffer_.data() + end_;
        const char* stop =
            std::find_if(from, to, [](char c) { return c == ',' || c == '\r' || c == '\n'; });
        pos_ += static_cast<size_t>(stop - from);
        if (stop != to) break;
    }
    skip_terminator();
}

ItemReader::Number ItemReader::read_number() {
    while (peek() == ' ') skip();
    NumberScanner number;
    for (int c = peek(); c >= 0 && number.take(c); c = peek()) skip();
    if (number.found() && peek() == ' ') {
        // A space after the number followed by more text on the line ends the item there.
        while (peek() == ' ') skip();
        if (at_item_end()) skip_terminator();
    } else {
        finish_item();
    }
    Number result;
    double value = 0;
    if (number.found()) {
        value = number.prefixed() ? static_cast<double>(number.magnitude()) : number.decimal();
    }
    const double rounded = num_round(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        result.overflow = true;
        return result;
    }
    result.value = static_cast<int16_t>(rounded);
    return result;
}

ItemReader::Text ItemReader::read_text() {
    while (peek() == ' ' || peek() == '\t') skip();
    Text text;
    auto add = [&text](std::string_view piece) {
        if (text.value.size() + piece.size() > kMaxText) {
            text.too_long = true;
            text.value.clear();
        } else {
            text.value += piece;
        }
    };
    if (peek() == '"') {
        skip();
        while (peek() >= 0) {
            const auto from = buffer_.begin() + static_cast<ptrdiff_t>(pos_);
            const auto to = buffer_.begin() + static_cast<ptrdiff_t>(end_);
            const size_t stop = pos_ + static_cast<size_t>(std::find(from, to, '"') - from);
            if (!text.too_long) add(std::string_view(buffer_).substr(pos_, stop - pos_));
            pos_ = stop;
            if (stop != end_) {
                skip();
                break;
            }
        }
        finish_item();
        return text;
    }
    // Blanks are held back until more text follows them, so that the blanks at
    // the end are dropped without ever being kept.
    std::string blanks;
    while (!at_item_end() && !text.too_long) {
        const int c = peek();
        skip();
        if (c == ' ' || c == '\t') {
            if (blanks.size() <= kMaxText) blanks += static_cast<char>(c);
            continue;
        }
        if (!blanks.empty()) {
            add(blanks);
            blanks.clear();
        }
        if (!text.too_long) add(std::string(1, static_cast<char>(c)));
    }
    finish_item();
    return text;
}
