// Texts and numbers: byte texts of code page 437, truth values -1 and 0, and the
// classic conversions between numbers and texts.
#include <cmath>
#include <string>

#include "platform/item_reader.h"
#include "platform/platform_state.h"

namespace {

bool check_count(const char* operation, int n) {
    if (n >= 0) return true;
    report_failure(operation, "negative count " + std::to_string(n));
    return false;
}

// Limits n to the text's length, so taking 10 from "ABC" gives 3. n must already be non-negative,
// since a negative int cast to size_t becomes huge; each caller runs check_count first or handles
// a negative length before this.
size_t clamp_to(std::string_view text, int n) {
    return std::min(static_cast<size_t>(n), text.size());
}

}  // namespace

// Non-negative numbers get a leading blank where a minus sign would stand: 42 gives " 42", -42
// gives "-42".
std::string text_from_int(int value) {
    std::string digits = std::to_string(value);
    return value >= 0 ? " " + digits : digits;
}

double number_from_text(std::string_view text) {
    // Blanks inside a number are skipped, as the classic reader does.
    std::string packed;
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n') packed += c;
    }
    size_t length = 0;
    return scan_number(packed, length);
}

// Codes 0 to 255 give a one-byte text; any other code is reported and gives an empty text.
std::string text_char(int code) {
    if (code < 0 || code > 255) {
        report_failure("text_char", "character code " + std::to_string(code) + " out of range");
        return "";
    }
    return std::string(1, static_cast<char>(code));
}

// A negative count is reported and gives an empty text, while zero gives an empty text without a
// report.
std::string text_left(std::string_view text, int n) {
    if (!check_count("text_left", n)) return "";
    return std::string(text.substr(0, clamp_to(text, n)));
}

// Takes the last min(n, size) bytes: ("HELLO", 2) gives "LO", and ("HI", 5) gives the whole "HI".
std::string text_right(std::string_view text, int n) {
    if (!check_count("text_right", n)) return "";
    size_t k = clamp_to(text, n);
    return std::string(text.substr(text.size() - k));
}

// start is 1-based: ("HELLO", 2, 3) begins at index 1 and gives "ELL". A start past the end gives
// an empty text without a report, and a negative length takes everything from start to the end.
std::string text_mid(std::string_view text, int start, int length) {
    if (start < 1) {
        report_failure("text_mid", "start " + std::to_string(start) + " before the text");
        return "";
    }
    size_t from = static_cast<size_t>(start - 1);
    if (from >= text.size()) return "";
    std::string_view rest = text.substr(from);
    if (length < 0) return std::string(rest);
    return std::string(rest.substr(0, clamp_to(rest, length)));
}

// Only blanks are dropped, not tabs; a text of blanks alone gives an empty text.
std::string text_trim_left(std::string_view text) {
    size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? "" : std::string(text.substr(first));
}

// Only the bytes A to Z change; every byte outside that range stays as it is.
std::string text_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::string text_spaces(int n) {
    if (!check_count("text_spaces", n)) return "";
    return std::string(static_cast<size_t>(n), ' ');
}

// Repeats only the first character of text n times, so (3, "AB") gives "AAA". An empty text is
// reported because it has no first character.
std::string text_repeat(int n, std::string_view text) {
    if (!check_count("text_repeat", n)) return "";
    if (text.empty()) {
        report_failure("text_repeat", "empty text to repeat");
        return "";
    }
    return std::string(static_cast<size_t>(n), text[0]);
}

// Positions in and out are 1-based, and 0 means not found: ("ABCABC", "C", 4) searches from index
// 3 and returns 6. A start beyond the haystack gives 0, even for an empty needle.
int text_find(std::string_view haystack, std::string_view needle, int start) {
    if (start < 1) {
        report_failure("text_find", "start " + std::to_string(start) + " before the text");
        return 0;
    }
    size_t from = static_cast<size_t>(start - 1);
    if (from >= haystack.size()) return 0;
    size_t at = haystack.find(needle, from);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string text_concat(std::string_view a, std::string_view b) {
    std::string joined(a);
    joined += b;
    return joined;
}

int16_t text_equal(std::string_view a, std::string_view b) { return a == b ? kTrue : kFalse; }

double num_floor(double x) { return std::floor(x); }

double num_abs(double x) { return std::fabs(x); }

// Halves go to the even neighbour: 2.5 has floor 2 and diff 0.5 and gives 2; 3.5 gives 4; -2.5 has
// floor -3, whose fmod by 2 is -1, so it gives -2.
double num_round(double x) {
    double lower = std::floor(x);
    double diff = x - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}
