// The platform object, its start and the run of an entry routine with the one
// path by which the program ends (program_exit, a close request, a failure).
#include <csignal>
#include <stdexcept>
#include <utility>

#include "platform/platform_state.h"

PlatformState& platform() {
    static PlatformState state;
    return state;
}

Backend& backend() {
    Backend* b = platform().backend;
    if (b == nullptr) throw std::logic_error("platform_start was not called");
    return *b;
}

void platform_start(Backend& b) {
    // A file-size limit then fails a write with EFBIG, reported like a full
    // disk, instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    files_close_all(false);
    auto& p = platform();
    p.backend = &b;
    p.screen = Screen();
    p.keys.clear();
    p.seed = 327680;
    p.have_mark = false;
    p.mark_scaled = 0;
    p.mark_rate = 0;
    p.data.rewind();
    p.fullscreen.reset();
    p.print_watcher = nullptr;
}

void platform_watch_prints(PrintWatcher watcher) { platform().print_watcher = std::move(watcher); }

const Screen& platform_screen() { return platform().screen; }
KeyQueue& platform_keys() { return platform().keys; }

int platform_run(Backend& b, void (*entry)()) {
    platform_start(b);
    int status = 0;
    try {
        entry();
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    files_close_all(true);
    return status;
}

void report_failure(std::string_view operation, std::string_view cause) {
    Failure failure{std::string(operation), std::string(cause)};
    if (!backend().go_on_after(failure)) throw ProgramEnd{1};
}

void program_exit(int status) { throw ProgramEnd{status}; }
