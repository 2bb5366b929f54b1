// The configuration record's start: the ten colour schemes, the defaults, the
// file quorble2022.ini in the current folder, and the word list.
#include "screens/config.h"

#include <array>
#include <cstdint>
#include <string>

#include "platform/api.h"
#include "screens/word_list.h"
#include "state/shared_state.h"

namespace {

// Name, then foreground, background and highlight as two digits each.
// clang-format off
constexpr std::array<std::string_view, 10> kSchemes{
    "KTX-31 Green|02|00|07",
    "KTX-31 White|07|00|03",
    "KTX-31 Cyan|03|00|05",
    "KTX-31 Amber|06|00|07",
    "Reverse 1|00|02|14",
    "Reverse 2|00|07|14",
    "Yellow|14|08|10",
    "PV17|07|01|03",
    "RD8|03|01|14",
    "High|15|00|14",
};
// clang-format on

// The scheme as its line holds it: in double quotes when it holds a comma or a
// line end, which would split it into two items when read back, or starts or
// ends with a blank, which reading drops. A scheme that holds a double quote
// cannot be quoted and is written as it is.
std::string scheme_line(const std::string& scheme) {
    const bool blank_at_an_end =
        !scheme.empty() && (scheme.front() == ' ' || scheme.front() == '\t' ||
                            scheme.back() == ' ' || scheme.back() == '\t');
    if (!blank_at_an_end && scheme.find_first_of(",\r\n") == std::string::npos) return scheme;
    if (scheme.find('"') != std::string::npos) return scheme;
    return "\"" + scheme + "\"";
}

}  // namespace

void write_config_lines(int number) {
    const auto& s = shared();
    file_print(number, s.CFG.FULLSCREEN);
    file_print(number, scheme_line(s.CFG.SCHEME));
    file_print(number, s.CFG.FG);
    file_print(number, s.CFG.BG);
    file_print(number, s.CFG.HI);
    file_print(number, s.CFG.SHOOTERS);
}

void INIT_CONFIG() {
    auto& s = shared();
    for (int16_t i = 1; i <= 10; ++i) s.SCHEMES[i] = std::string(kSchemes[i - 1]);
    s.BEURT = BEURT_NONE;

    s.CFG.FULLSCREEN = 0;
    s.CFG.SCHEME = s.SCHEMES[1];
    s.CFG.FG = 2;
    s.CFG.BG = 0;
    s.CFG.HI = 7;
    s.CFG.SHOOTERS = 0;
    s.SCHEMENR = 0;

    const int file = file_free_number();
    if (file_exists(kConfigFileName) != 0) {
        // Item by item: a short file leaves the later fields at their defaults.
        file_open(kConfigFileName, FileMode::kInput, file);
        if (file_at_end(file) == 0) s.CFG.FULLSCREEN = file_read_number(file);
        if (file_at_end(file) == 0) s.CFG.SCHEME = file_read_text(file);
        if (file_at_end(file) == 0) s.CFG.FG = file_read_number(file);
        if (file_at_end(file) == 0) s.CFG.BG = file_read_number(file);
        if (file_at_end(file) == 0) s.CFG.HI = file_read_number(file);
        if (file_at_end(file) == 0) s.CFG.SHOOTERS = file_read_number(file);
    } else {
        file_open(kConfigFileName, FileMode::kCreate, file);
        write_config_lines(file);
    }
    file_close(file);

    data_attach(word_list_block());
    data_rewind();
    for (int16_t i = 1; i <= 80; ++i) {
        s.WORDS[i] = data_read_text();
        s.WORDUSED[i] = 0;
    }
}
