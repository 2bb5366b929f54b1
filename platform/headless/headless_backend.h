// The headless backend: a virtual clock that only delays, frame-limiter waits
// and key polls (1 ms each) advance; keys and a close request arrive from a
// script at exact virtual times. Window operations and failures are recorded.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"

class HeadlessBackend : public Backend {
public:
    /** One recorded event: window operations, failure reports. */
    struct Event {
        int64_t t_us = 0;
        std::string text;  // e.g. "window_fullscreen off 0", "failure text_color: ..."
        std::string kind;  // "window" or "failure"
    };

    HeadlessBackend();

    // ---- set-up --------------------------------------------------------------
    /** Time of day at virtual 0, in microseconds since midnight (default 0). */
    void set_clock(int64_t time_of_day_us);
    /** The answer to failure reports: go on (default) or end the program. */
    void set_failures_continue(bool go_on);
    /** Puts key (a key_poll text) in the queue at virtual time t_us. */
    void key_at(int64_t t_us, std::string key);
    /** Asks the window to close at virtual time t_us. */
    void close_at(int64_t t_us);
    /** Runs action at virtual time t_us (dumps, stops), from inside any wait. */
    void at(int64_t t_us, std::function<void()> action);

    // ---- what happened -------------------------------------------------------
    const std::vector<Event>& events() const { return events_; }
    /** Called for every event as it happens (the runner prints them). */
    std::function<void(const Event&)> on_event;

    // ---- Backend ---------------------------------------------------------------
    int64_t now_us() override { return now_us_; }
    int64_t start_time_of_day_us() override { return clock_us_; }
    void wait_until_us(int64_t t_us, KeyQueue& keys, const Screen& screen) override;
    void pump(KeyQueue& keys, const Screen& screen) override;
    void poll(KeyQueue& keys, const Screen& screen) override;
    void set_title(std::string_view title) override;
    void set_own_icon() override;
    void set_icon(int32_t image) override;
    int32_t load_image(std::string_view path) override;
    void free_image(int32_t image) override;
    void set_fullscreen(Fullscreen mode, bool smooth) override;
    void set_resizable(bool on) override;
    bool go_on_after(const Failure& failure) override;

private:
    // A key, a close request or an action, due at t_us.
    struct Scheduled {
        int64_t t_us = 0;
        uint64_t seq = 0;
        std::string key;
        bool close = false;
        std::function<void()> action;
    };

    void schedule(int64_t t_us, Scheduled item);
    /** Fires everything due at or before t_us, advancing the clock to each. */
    void run_due(int64_t t_us, KeyQueue& keys);
    void record(std::string kind, std::string text);

    int64_t now_us_ = 0;
    int64_t clock_us_ = 0;
    bool failures_continue_ = true;
    std::vector<Scheduled> scheduled_;
    uint64_t next_seq_ = 0;
    int32_t next_image_ = -2;
    std::vector<Event> events_;
};

/** t_us as seconds with three decimals, as the runner prints times. */
std::string format_seconds(int64_t t_us);

/** The screen as the runner dumps it: "screen T ROWSxCOLS cursor R,C", the rows
    as UTF-8, "attributes", then the rows of two-digit hex attributes. */
std::string screen_dump(const Screen& screen, int64_t t_us);
