// Fuzz target for the item readers of sequential files and of the data block:
// any bytes, read as any mix of numbers and texts, held whole or streamed in
// small chunks, must give what a plain model of the item rules gives.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/item_reader.h"

namespace {

// The item rules written out plainly over the whole bytes: slow, and easy to
// check against the rules by eye.
class ModelReader {
public:
    explicit ModelReader(std::string bytes) : b_(std::move(bytes)) {}

    bool at_end() const { return pos_ >= b_.size(); }

    ItemReader::Number read_number() {
        while (pos_ < b_.size() && b_[pos_] == ' ') ++pos_;
        size_t item_end = pos_;
        while (!ends_item(item_end)) ++item_end;
        const Scan scan = scan_number(b_.substr(pos_, item_end - pos_));
        if (scan.length > 0) {
            pos_ += scan.length;
            size_t after = pos_;
            while (after < item_end && b_[after] == ' ') ++after;
            if (after > pos_ && after < item_end) {
                pos_ = after;
            } else {
                finish_item();
            }
        } else {
            finish_item();
        }
        ItemReader::Number result;
        if (scan.length == 0) return result;
        if (scan.prefixed) {
            if (scan.magnitude > 32767) result.overflow = true;
            if (!result.overflow) result.value = static_cast<int16_t>(scan.magnitude);
            return result;
        }
        const double rounded = std::nearbyint(scan.decimal);  // ties to even
        if (rounded >= -32768.0 && rounded <= 32767.0) {
            result.value = static_cast<int16_t>(rounded);
        } else {
            result.overflow = true;
        }
        return result;
    }

    ItemReader::Text read_text() {
        while (pos_ < b_.size() && (b_[pos_] == ' ' || b_[pos_] == '\t')) ++pos_;
        std::string text;
        if (pos_ < b_.size() && b_[pos_] == '"') {
            ++pos_;
            while (pos_ < b_.size() && b_[pos_] != '"') text += b_[pos_++];
            if (pos_ < b_.size()) ++pos_;
            finish_item();
        } else {
            while (!ends_item(pos_)) text += b_[pos_++];
            skip_line_end();
            while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
        }
        if (text.size() > ItemReader::kMaxText) return {"", true};
        return {text, false};
    }

    struct Scan {
        size_t length = 0;  // 0: no number
        bool prefixed = false;
        double decimal = 0;
        uint64_t magnitude = 0;  // &H, &O, &B: the value, or 32768 for anything larger
        uint64_t bits = 0;       // the same value when it fits 32 bits
        bool beyond_32_bits = false;
    };

    // The number at the start of s: sign, digits, point, digits, exponent; or
    // & with an optional H, O or B and the digits of its base.
    static Scan scan_number(const std::string& s) {
        Scan scan;
        size_t i = 0;
        if (!s.empty() && s[0] == '&') {
            int base = 8;
            i = 1;
            if (i < s.size() && (s[i] == 'h' || s[i] == 'H'))
                base = 16, ++i;
            else if (i < s.size() && (s[i] == 'o' || s[i] == 'O'))
                base = 8, ++i;
            else if (i < s.size() && (s[i] == 'b' || s[i] == 'B'))
                base = 2, ++i;
            const size_t start = i;
            uint64_t value = 0;
            for (; i < s.size() && digit(s[i]) >= 0 && digit(s[i]) < base; ++i) {
                if (value <= 0xFFFFFFFF) value = value * base + digit(s[i]);
            }
            if (i == start) return scan;
            scan.length = i;
            scan.prefixed = true;
            scan.beyond_32_bits = value > 0xFFFFFFFF;
            scan.bits = value;
            scan.magnitude = value > 32767 ? 32768 : value;
            return scan;
        }
        std::string clean;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
        size_t digits = 0;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) clean += s[i], ++digits;
        if (i < s.size() && s[i] == '.') {
            clean += s[i++];
            for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) clean += s[i], ++digits;
        }
        if (digits == 0) return scan;
        if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
            clean += 'e';
            ++i;
            if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
            for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) clean += s[i];
        }
        scan.length = i;
        scan.decimal = std::strtod(clean.c_str(), nullptr);
        return scan;
    }

private:
    static int digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    bool ends_item(size_t i) const {
        return i >= b_.size() || b_[i] == ',' || b_[i] == '\r' || b_[i] == '\n';
    }
    // CR, LF, CR LF and LF CR are each one line end.
    void skip_line_end() {
        if (pos_ >= b_.size()) return;
        const char c = b_[pos_++];
        if (pos_ < b_.size() &&
            ((c == '\r' && b_[pos_] == '\n') || (c == '\n' && b_[pos_] == '\r')))
            ++pos_;
    }
    void finish_item() {
        while (!ends_item(pos_)) ++pos_;
        skip_line_end();
    }

    std::string b_;
    size_t pos_ = 0;
};

[[noreturn]] void mismatch(const char* what, size_t read) {
    std::fprintf(stderr, "item reader differs from the model: %s at read %zu\n", what, read);
    std::abort();
}

void expect_same(const ItemReader::Number& got, const ItemReader::Number& want, size_t read) {
    if (got.overflow != want.overflow) mismatch("number overflow", read);
    if (got.value != want.value) mismatch("number value", read);
}

void expect_same(const ItemReader::Text& got, const ItemReader::Text& want, size_t read) {
    if (got.too_long != want.too_long) mismatch("text too long", read);
    if (got.value != want.value) mismatch("text value", read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the order of number and text reads and the sizes of
    // the chunks the streamed reader gets; the rest is the file.
    const uint8_t pattern = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    ModelReader model(bytes);
    ItemReader whole(bytes);
    size_t offset = 0;
    uint32_t chunk_seed = pattern;
    ItemReader streamed([&](char* buffer, size_t room) -> long {
        chunk_seed = chunk_seed * 1103515245u + 12345u;
        size_t n = 1 + (chunk_seed >> 16) % 7;
        n = std::min({n, room, bytes.size() - offset});
        bytes.copy(buffer, n, offset);
        offset += n;
        return static_cast<long>(n);
    });

    size_t reads = 0;
    while (!model.at_end()) {
        // Every read takes at least one byte, so this loop ends.
        if (++reads > bytes.size()) mismatch("a read that takes nothing", reads);
        if (whole.at_end() || streamed.at_end()) mismatch("end too early", reads);
        if ((pattern >> (reads % 8)) & 1) {
            const ItemReader::Number want = model.read_number();
            expect_same(whole.read_number(), want, reads);
            expect_same(streamed.read_number(), want, reads);
        } else {
            const ItemReader::Text want = model.read_text();
            expect_same(whole.read_text(), want, reads);
            expect_same(streamed.read_text(), want, reads);
        }
    }
    if (!whole.at_end() || !streamed.at_end()) mismatch("end too late", reads);

    // The scan behind number_from_text: same length, and &H, &O and &B values
    // as signed 16-bit or 32-bit numbers.
    size_t length = 0;
    const double value = scan_number(bytes, length);
    const ModelReader::Scan scan = ModelReader::scan_number(bytes);
    if (length != scan.length) mismatch("scan length", 0);
    if (scan.length > 0 && !scan.prefixed && !(value == scan.decimal)) mismatch("scan value", 0);
    if (scan.prefixed && !scan.beyond_32_bits) {
        const double classic = scan.bits <= 0xFFFF
                                   ? static_cast<int16_t>(static_cast<uint16_t>(scan.bits))
                                   : static_cast<int32_t>(static_cast<uint32_t>(scan.bits));
        if (value != classic) mismatch("scan value of &H, &O or &B", 0);
    }
    return 0;
}
