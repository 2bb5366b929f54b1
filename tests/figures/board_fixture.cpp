// The figures tests' board: set-up, logs, screen pictures and random steering.
#include "tests/figures/board_fixture.h"

#include <bit>

#include "platform/api.h"
#include "state/shared_state.h"

namespace figures_test {

namespace {

// The generator's state is 24 bits: kMask keeps a sum or product to those bits, and kScale (2^24)
// turns a state into the value random_next gives and back again.
constexpr uint32_t kMul = 16598013u;
constexpr uint32_t kAdd = 12820163u;
constexpr uint32_t kMask = 0xFFFFFFu;
constexpr double kScale = 16777216.0;

// A value of state / 2^24 multiplied by 2^24 gives the state back exactly, because a 24-bit
// integer over a power of two fits in a float's significand, so the truncation drops nothing.
uint32_t state_of(float value) {
    return static_cast<uint32_t>(static_cast<double>(value) * kScale);
}

// kMul is odd, so it has an inverse modulo 2^24. Starting at x = kMul is already right in the low
// 3 bits, since an odd square is 1 mod 8. Five steps give 6, 12, 24, 48 and then 96 good bits, far
// more than the 24 the mask keeps.
uint32_t inverse_of_multiplier() {
    uint32_t x = kMul;  // Newton's step doubles the good low bits each time
    for (int i = 0; i < 5; ++i) x *= 2u - kMul * x;
    return x & kMask;
}

}  // namespace

// Logs before delegating, so from_us is the clock before the wait and the copied screen is what
// stood on display while it lasted.
void RecordingBackend::wait_until_us(int64_t t_us, KeyQueue& keys, const Screen& screen) {
    waits.push_back({now_us(), t_us, screen});
    HeadlessBackend::wait_until_us(t_us, keys, screen);
}

namespace {

// Appends one cell. The three block codes become multi-byte UTF-8 glyphs, so a picture's byte
// length can be larger than its cell count.
void add_glyph(std::string& out, uint8_t ch) {
    switch (ch) {
        case 219:
            out += "█";
            break;
        case 221:
            out += "▌";
            break;
        case 222:
            out += "▐";
            break;
        case kSentinel:
            out += ".";
            break;
        default:
            out += (ch >= 32 && ch < 127) ? static_cast<char>(ch) : '?';
            break;
    }
}

}  // namespace

std::string picture(const Screen& screen, int row, int col, int len) {
    std::string out;
    // Reads columns col through col + len - 1 of one screen row, one glyph per cell.
    for (int c = col; c < col + len; ++c) add_glyph(out, screen.cell(row, c).ch);
    return out;
}

std::string picture_of_text(const std::string& text) {
    std::string out;
    for (char ch : text) add_glyph(out, static_cast<uint8_t>(ch));
    return out;
}

// Each line is read six cells wide, starting at the frame's first band offset, so wider lines show
// only their first six cells.
std::string frame_picture(const Screen& screen, const Frame& frame, int top, int col) {
    std::string out;
    for (int k = 0; k < frame.count; ++k) {
        if (k > 0) out += "|";
        out += picture(screen, top + frame.first_offset + k, col, 6);
    }
    return out;
}

std::string expected_picture(const Frame& frame) {
    std::string out;
    for (int k = 0; k < frame.count; ++k) {
        if (k > 0) out += "|";
        // Cut to six cells to match the fixed width that frame_picture reads.
        out += picture_of_text(shared().FIGROW[frame.lines[k]].substr(0, 6));
    }
    return out;
}

uint32_t lcg_next(uint32_t state) { return (state * kMul + kAdd) & kMask; }

uint32_t state_before(uint32_t value_24) {
    // Undoes lcg_next by subtracting kAdd and multiplying by kMul's inverse. Unsigned wraparound
    // modulo 2^32 agrees with modulo 2^24, so masking once at the end is enough.
    return ((value_24 - kAdd) * inverse_of_multiplier()) & kMask;
}

void steer_random_to(uint32_t state) {
    // Draws values until the generator's low byte equals the target's; the seed below then
    // supplies the remaining 16 bits.
    uint32_t now = state_of(random_next());
    while ((now & 0xFFu) != (state & 0xFFu)) now = state_of(random_next());
    // The seed takes the XOR of the two halves of the double's upper 32 bits.
    const uint32_t high = 0x3FF0u;
    // The XOR of the two 16-bit halves is high ^ (state >> 8) ^ high, which is state >> 8, the
    // target's upper 16 bits.
    const uint32_t upper = (high << 16) | ((state >> 8) ^ high);
    random_seed(std::bit_cast<double>(static_cast<uint64_t>(upper) << 32));
}

// Tries every 24-bit start in order. values[i] is the (i+1)-th value after start, so start itself
// is never among them and can be steered to before the code under test draws.
uint32_t find_state(int count, const std::function<bool(const std::vector<double>&)>& fits) {
    std::vector<double> values(count);
    for (uint32_t start = 0; start <= kMask; ++start) {
        uint32_t s = start;
        for (int i = 0; i < count; ++i) {
            s = lcg_next(s);
            values[i] = s / kScale;
        }
        if (fits(values)) return start;
    }
    // Returns 0 after the failure so the caller still gets a state.
    ADD_FAILURE() << "no state gives the wanted values";
    return 0;
}

// Case n is 1-based. For cases = 3 and n = 2, v * 3 must lie in [1.01, 1.99], so v is in about
// [0.337, 0.663]; values within 0.01 / cases of a boundary fit no case.
bool in_case(double v, int n, int cases) {
    const double x = v * cases;
    return x >= n - 1 + 0.01 && x <= n - 0.01;
}

void BoardTest::SetUp() {
    // Resets all shared state so each test starts from the same tables whatever earlier tests did.
    shared() = SharedState{};
    platform_start(backend);
    screen_text_size(80, 50);
    set_colours(2, 0, 7, 0);
    INIT_QUORBLES();
    draw_board();
    // The watcher captures this, so TearDown has to remove it before the fixture goes away.
    platform_watch_prints([this](int row, int col, std::string_view text, uint8_t attribute) {
        prints.push_back({row, col, std::string(text), attribute});
    });
    // Called last, so the waits and prints from the set-up's own drawing stay out of the logs and
    // elapsed_us counts from here.
    start_recording();
}

void BoardTest::TearDown() { platform_watch_prints(nullptr); }

void BoardTest::start_recording() {
    backend.waits.clear();
    prints.clear();
    start_us = backend.now_us();
}

void BoardTest::set_colours(int fg, int bg, int hi, int shooters) {
    auto& s = shared();
    s.CFG.FG = static_cast<int16_t>(fg);
    s.CFG.BG = static_cast<int16_t>(bg);
    s.CFG.HI = static_cast<int16_t>(hi);
    s.CFG.SHOOTERS = static_cast<int16_t>(shooters);
}

// Slot 0 of each row is the shooter, coloured HI only when SHOOTERS is 1. Slots 1 to ROWCOUNT[r]
// are then drawn in FG, and FG on BG is left set.
void BoardTest::draw_board() {
    auto& s = shared();
    for (int r = 1; r <= 3; ++r) {
        if (s.CFG.SHOOTERS == 1) {
            text_color(s.CFG.HI, s.CFG.BG);
        } else {
            text_color(s.CFG.FG, s.CFG.BG);
        }
        draw_frame(H_FRONT, r, 0);
        draw_frame(B_SHOOTER, r, 0);
        draw_frame(L_REST, r, 0);
    }
    text_color(s.CFG.FG, s.CFG.BG);
    for (int r = 1; r <= 3; ++r) {
        for (int slot = 1; slot <= s.ROWCOUNT[r]; ++slot) {
            draw_frame(H_FRONT, r, slot);
            draw_frame(B_REST, r, slot);
            draw_frame(L_REST, r, slot);
        }
    }
}

void BoardTest::fill_sentinel(int fg, int bg) {
    // Colour 13 on 5 marks sentinel cells. written_cells counts a cell as written if either its
    // character or its attribute differs, so reprinting the sentinel in another colour still
    // counts.
    text_color(13, 5);
    for (int row = 1; row <= 50; ++row) {
        text_locate(row, 1);
        text_print(std::string(80, static_cast<char>(kSentinel)));
    }
    text_locate(1, 1);
    text_color(fg, bg);
}

// Scans the whole 80x50 screen row by row, so the pairs come out in row-then-column order.
std::vector<std::pair<int, int>> BoardTest::written_cells() const {
    std::vector<std::pair<int, int>> out;
    for (int row = 1; row <= 50; ++row) {
        for (int col = 1; col <= 80; ++col) {
            const Cell cell = screen().cell(row, col);
            if (cell.ch != kSentinel || cell.attr != attr_of(13, 5)) out.emplace_back(row, col);
        }
    }
    return out;
}

void BoardTest::remove_slots(int r, int first, int last) {
    auto& s = shared();
    for (int slot = first; slot <= last; ++slot) {
        const int col = s.SLOTCOL[r][slot];
        // A slot's band is 14 rows tall and 6 cells wide from ROWTOP[r], covering head, body and
        // legs.
        for (int k = 0; k < 14; ++k) {
            text_locate(s.ROWTOP[r] + k, col);
            text_print("      ");
        }
        // ROWCOUNT drops once per slot, so each slot must be occupied and removed only once for
        // the count to stay true.
        s.SLOTCOL[r][slot] = 0;
        --s.ROWCOUNT[r];
    }
}

int BoardTest::values_taken(const std::function<void()>& body) {
    // Drawing one value reveals the state. body then draws k values and values_since draws one
    // more; the loop there finds that state at n = k, so neither probe is counted.
    const uint32_t before = state_of(random_next());
    body();
    return values_since(before);
}

int BoardTest::values_since(uint32_t state) {
    const uint32_t after = state_of(random_next());
    uint32_t s = state;
    // Gives up after 100000 steps and reports -1 with a test failure.
    for (int n = 0; n < 100000; ++n) {
        s = lcg_next(s);
        if (s == after) return n;
    }
    ADD_FAILURE() << "generator state not reached";
    return -1;
}

}  // namespace figures_test
