// The headless backend: scheduled keys, close requests and actions fire when
// the virtual clock passes their time, in the middle of a wait too.
#include "platform/headless/headless_backend.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/cp437.h"

HeadlessBackend::HeadlessBackend() = default;

// Sets only what start_time_of_day_us reports; the virtual clock now_us_ does not move.
void HeadlessBackend::set_clock(int64_t time_of_day_us) { clock_us_ = time_of_day_us; }

void HeadlessBackend::set_failures_continue(bool go_on) { failures_continue_ = go_on; }

void HeadlessBackend::schedule(int64_t t_us, Scheduled item) {
    item.t_us = t_us;
    item.seq = next_seq_++;
    // Keep the list ordered by time, then by the order of scheduling.
    auto at =
        std::upper_bound(scheduled_.begin(), scheduled_.end(), item,
                         [](const Scheduled& a, const Scheduled& b) { return a.t_us < b.t_us; });
    // upper_bound puts an item after every item with the same time, so equal times fire in
    // scheduling order: with items at 5, 5 and 9, a new item at 5 lands after both 5s and before
    // the 9.
    scheduled_.insert(at, std::move(item));
}

void HeadlessBackend::key_at(int64_t t_us, std::string key) {
    Scheduled item;
    item.key = std::move(key);
    schedule(t_us, std::move(item));
}

void HeadlessBackend::close_at(int64_t t_us) {
    Scheduled item;
    item.close = true;
    schedule(t_us, std::move(item));
}

void HeadlessBackend::at(int64_t t_us, std::function<void()> action) {
    Scheduled item;
    item.action = std::move(action);
    schedule(t_us, std::move(item));
}

void HeadlessBackend::run_due(int64_t t_us, KeyQueue& keys) {
    // The front is checked again on each pass, so an item that an action schedules at or before
    // t_us also fires in this loop.
    while (!scheduled_.empty() && scheduled_.front().t_us <= t_us) {
        Scheduled item = std::move(scheduled_.front());
        // The item leaves the list before it fires, so an action that waits again, and so
        // re-enters run_due, cannot fire it a second time.
        scheduled_.erase(scheduled_.begin());
        // The clock never goes back: an item scheduled in the past fires at the current time.
        if (item.t_us > now_us_) now_us_ = item.t_us;
        // Items after a close request stay unfired in the list.
        if (item.close) throw ProgramEnd{0};
        if (item.action) {
            item.action();
        } else {
            // The result of push is dropped, so a key that finds 15 already waiting is lost.
            keys.push(std::move(item.key));
        }
    }
}

void HeadlessBackend::wait_until_us(int64_t t_us, KeyQueue& keys, const Screen&) {
    run_due(t_us, keys);
    // With now at 2000, a key at 3000 and a wait until 5000, the key is pushed at 3000 and the
    // clock ends at 5000.
    if (t_us > now_us_) now_us_ = t_us;
}

// Fires only what is already due and never moves the clock.
void HeadlessBackend::pump(KeyQueue& keys, const Screen&) { run_due(now_us_, keys); }

void HeadlessBackend::poll(KeyQueue& keys, const Screen& screen) {
    // Each poll costs 1 ms of virtual time, so a loop that only polls still reaches later
    // scheduled items.
    wait_until_us(now_us_ + 1000, keys, screen);
}

void HeadlessBackend::record(std::string kind, std::string text) {
    // The event is stamped with the current virtual time.
    events_.push_back(Event{now_us_, std::move(text), std::move(kind)});
    if (on_event) on_event(events_.back());
}

void HeadlessBackend::set_title(std::string_view title) {
    record("window", "window_title " + cp437_to_utf8(title));
}

void HeadlessBackend::set_own_icon() { record("window", "window_icon own"); }

void HeadlessBackend::set_icon(int32_t image) {
    record("window", "window_icon " + std::to_string(image));
}

int32_t HeadlessBackend::load_image(std::string_view path) {
    // Any regular file "loads"; the backend draws nothing with it.
    struct stat info {};
    std::string name(path);
    int32_t image = -1;
    // Images get -2, -3 and so on, counting down; -1 is returned, and recorded, when the path is
    // not a regular file.
    if (::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode)) image = next_image_--;
    record("window", "image_load " + cp437_to_utf8(path) + " = " + std::to_string(image));
    return image;
}

void HeadlessBackend::free_image(int32_t image) {
    record("window", "image_free " + std::to_string(image));
}

void HeadlessBackend::set_fullscreen(Fullscreen mode, bool smooth) {
    // Any mode other than kOff or kStretch is named keep-aspect.
    const char* name = mode == Fullscreen::kOff       ? "off"
                       : mode == Fullscreen::kStretch ? "stretch"
                                                      : "keep-aspect";
    record("window", std::string("window_fullscreen ") + name + (smooth ? " 1" : " 0"));
}

void HeadlessBackend::set_resizable(bool on) {
    record("window", std::string("window_resizable ") + (on ? "1" : "0"));
}

bool HeadlessBackend::go_on_after(const Failure& failure) {
    record("failure", "failure " + failure.operation + ": " + failure.cause);
    return failures_continue_;
}

std::string format_seconds(int64_t t_us) {
    int64_t ms = t_us / 1000;
    std::string frac = std::to_string(ms % 1000);
    // Pads the milliseconds to three digits: 5000 gives ms 5, frac "5", and so "0.005".
    return std::to_string(ms / 1000) + "." + std::string(3 - frac.size(), '0') + frac;
}

std::string screen_dump(const Screen& screen, int64_t t_us) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "screen " + format_seconds(t_us) + " " + std::to_string(screen.rows()) + "x" +
                      std::to_string(screen.cols()) + " cursor " +
                      std::to_string(screen.cursor_row()) + "," +
                      std::to_string(screen.cursor_col()) + "\n";
    // Rows and columns count from 1.
    for (int row = 1; row <= screen.rows(); ++row) {
        std::string bytes;
        for (int col = 1; col <= screen.cols(); ++col)
            bytes += static_cast<char>(screen.cell(row, col).ch);
        out += cp437_to_utf8(bytes) + "\n";
    }
    out += "attributes\n";
    for (int row = 1; row <= screen.rows(); ++row) {
        for (int col = 1; col <= screen.cols(); ++col) {
            uint8_t a = screen.cell(row, col).attr;
            // High nibble first, so an attribute of 0x1F prints as "1f".
            out += kHex[a >> 4];
            out += kHex[a & 15];
        }
        out += "\n";
    }
    return out;
}
