// The item rules of the sequential file readers and the data block: where an
// item ends, how a number or a text is taken from it, rounding and overflow.
#include "platform/item_reader.h"

#include <cmath>
#include <cstdlib>

#include "platform/api.h"

namespace {

bool is_digit_of(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d >= 0 && d < base;
}

int digit_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// &H, &O, &B and bare & (octal): 16-bit when it fits 4 hex digits' worth,
// 32-bit when it fits 8, as the classic readers take them.
double scan_prefixed(std::string_view text, size_t& length) {
    size_t i = 1;
    int base = 8;
    if (i < text.size()) {
        char p = text[i];
        if (p == 'h' || p == 'H')
            base = 16, ++i;
        else if (p == 'o' || p == 'O')
            base = 8, ++i;
        else if (p == 'b' || p == 'B')
            base = 2, ++i;
    }
    size_t start = i;
    uint64_t value = 0;
    bool big = false;
    while (i < text.size() && is_digit_of(text[i], base)) {
        value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit_value(text[i]));
        if (value > 0xFFFFFFFFull) big = true;
        ++i;
    }
    if (i == start) {
        length = 0;
        return 0;
    }
    length = i;
    if (big) return static_cast<double>(value);
    if (value <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

}  // namespace

double scan_number(std::string_view text, size_t& length) {
    length = 0;
    if (text.empty()) return 0;
    if (text[0] == '&') return scan_prefixed(text, length);
    std::string clean;
    size_t i = 0;
    if (text[i] == '+' || text[i] == '-') clean += text[i++];
    size_t digits = 0;
    while (i < text.size() && is_digit_of(text[i], 10)) clean += text[i++], ++digits;
    if (i < text.size() && text[i] == '.') {
        clean += text[i++];
        while (i < text.size() && is_digit_of(text[i], 10)) clean += text[i++], ++digits;
    }
    if (digits == 0) return 0;
    size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
        std::string exponent = "e";
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        size_t exp_digits = 0;
        while (j < text.size() && is_digit_of(text[j], 10)) exponent += text[j++], ++exp_digits;
        // A bare E or D still belongs to the number ("1E" is 1).
        if (exp_digits > 0) clean += exponent;
        end = j;
    }
    length = end;
    return std::strtod(clean.c_str(), nullptr);
}

bool ItemReader::at_item_end() const {
    if (at_end()) return true;
    char c = bytes_[pos_];
    return c == ',' || c == '\r' || c == '\n';
}

void ItemReader::skip_terminator() {
    if (at_end()) return;
    char c = bytes_[pos_++];
    if (c == '\r' && !at_end() && bytes_[pos_] == '\n') ++pos_;
}

void ItemReader::finish_item() {
    while (!at_item_end()) ++pos_;
    skip_terminator();
}

ItemReader::Number ItemReader::read_number() {
    while (!at_end() && bytes_[pos_] == ' ') ++pos_;
    size_t item_end = pos_;
    while (item_end < bytes_.size() && bytes_[item_end] != ',' && bytes_[item_end] != '\r' &&
           bytes_[item_end] != '\n') {
        ++item_end;
    }
    size_t length = 0;
    double value = scan_number(std::string_view(bytes_).substr(pos_, item_end - pos_), length);
    pos_ += length;
    if (length > 0) {
        // A space after the number followed by more text on the line ends the item there.
        size_t after = pos_;
        while (after < item_end && bytes_[after] == ' ') ++after;
        if (after > pos_ && after < item_end) {
            pos_ = after;
        } else {
            finish_item();
        }
    } else {
        finish_item();
    }
    Number result;
    double rounded = num_round(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
        result.overflow = true;
        return result;
    }
    result.value = static_cast<int16_t>(rounded);
    return result;
}

std::string ItemReader::read_text() {
    while (!at_end() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) ++pos_;
    std::string text;
    if (!at_end() && bytes_[pos_] == '"') {
        ++pos_;
        while (!at_end() && bytes_[pos_] != '"') text += bytes_[pos_++];
        if (!at_end()) ++pos_;
        finish_item();
        return text;
    }
    while (!at_item_end()) text += bytes_[pos_++];
    skip_terminator();
    size_t keep = text.find_last_not_of(" \t");
    text.erase(keep == std::string::npos ? 0 : keep + 1);
    return text;
}
