// The platform boundary: what differs between the real window and the headless
// runner. A backend sees the key queue and a read-only screen, never game state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/api.h"
#include "platform/key_queue.h"
#include "platform/screen.h"

/** A failed platform operation, as shown to the user. */
struct Failure {
    std::string operation;
    std::string cause;
};

/** Thrown to end the program; caught only by platform_run. */
struct ProgramEnd {
    int status = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    /** Microseconds since the program started. */
    virtual int64_t now_us() = 0;
    /** Time of day, in microseconds since midnight, at now_us() == 0. */
    virtual int64_t start_time_of_day_us() = 0;
    /** Sleeps until now_us() reaches t_us, taking events and presenting meanwhile. */
    virtual void wait_until_us(int64_t t_us, KeyQueue& keys, const Screen& screen) = 0;
    /** Takes waiting events (keys, a close request) and presents the screen if it changed. */
    virtual void pump(KeyQueue& keys, const Screen& screen) = 0;
    /** Called by every text_print: takes waiting events (keys, a close request)
        without presenting, so that a half-drawn page is never shown. */
    virtual void events_during_print(KeyQueue& keys) { (void)keys; }
    /** Called by every key_poll before it takes a key: headless passes 1 ms,
        the real window takes events and yields when no key waits. */
    virtual void poll(KeyQueue& keys, const Screen& screen) = 0;

    // Window operations. The common code filters repeated full-screen requests.
    virtual void set_title(std::string_view title) = 0;
    virtual void set_own_icon() = 0;
    virtual void set_icon(int32_t image) = 0;
    /** Below -1 for a loaded image, -1 when nothing could be loaded. */
    virtual int32_t load_image(std::string_view path) = 0;
    virtual void free_image(int32_t image) = 0;
    virtual void set_fullscreen(Fullscreen mode, bool smooth) = 0;
    virtual void set_resizable(bool on) = 0;

    /** Asks whether to go on after a failed operation; false ends the program. */
    virtual bool go_on_after(const Failure& failure) = 0;
};

/** Makes backend the one behind the free functions, starting afresh: an 80x25
    screen in 7 on 0, an empty key queue, the start seed, no open files, a new
    frame-limiter mark. Tests call it and then the game's routines directly. */
void platform_start(Backend& backend);
/** The screen model and key queue of the running platform (tests and tools). */
const Screen& platform_screen();
KeyQueue& platform_keys();
/** Test seam: called after every text_print with the cell it started at and the
    attribute in force; platform_start drops the watcher. */
using PrintWatcher = std::function<void(int row, int col, std::string_view text, uint8_t attr)>;
void platform_watch_prints(PrintWatcher watcher);

/** Runs entry on backend until it returns or the program ends; gives the exit status.
    A close request is a ProgramEnd{0} thrown by the backend. */
int platform_run(Backend& backend, void (*entry)());
