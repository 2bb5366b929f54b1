// quorble-headless: runs the program on the headless backend from a script of
// timed keys, dumps, close requests and an end, printing what happens.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/program_entry.h"
#include "platform/headless/headless_backend.h"
#include "tools/demo_entry.h"

namespace {

// 600'000'000 microseconds is 600 seconds, counted from the latest time any script line names, not
// from the last line read.
constexpr int64_t kRunOnUs =
    600'000'000;  // a script without "end" stops this long after its last command
// The latest time a script may name: far enough from the end of the 64-bit clock
// that the run-on time and the frame limiter's scaled marks still fit.
constexpr double kMaxScriptSeconds = 1e11;

// Built once on first call and shared by every lookup. The lookup is exact and case-sensitive.
// Each name maps to the byte string passed to the backend as a single key, including the two-byte
// strings that begin with a NUL.
const std::map<std::string, std::string>& named_keys() {
    static const std::map<std::string, std::string> keys = {
        {"ENTER", "\r"},
        {"ESC", "\x1b"},
        {"SPACE", " "},
        {"TAB", "\t"},
        {"BACKSPACE", "\b"},
        {"UP", std::string("\0H", 2)},
        {"DOWN", std::string("\0P", 2)},
        {"LEFT", std::string("\0K", 2)},
        {"RIGHT", std::string("\0M", 2)},
        {"HOME", std::string("\0G", 2)},
        {"END", std::string("\0O", 2)},
        {"PGUP", std::string("\0I", 2)},
        {"PGDN", std::string("\0Q", 2)},
        {"INS", std::string("\0R", 2)},
        {"DEL", std::string("\0S", 2)},
    };
    return keys;
}

// Thrown by load_script with the 1-based line of the script, which main prints as "file:line:
// message" before returning status 2.
struct ScriptError {
    int line = 0;
    std::string message;
};

enum class TimeWord { kOk, kMalformed, kTooLate };

// Only digits and dots pass the first check, so signs, exponents and spaces are rejected. strtod
// must then consume the whole word, so "1.2.3" and "." fail. The limit is tested before scaling,
// so llround gets at most 1e17 microseconds, well inside int64_t. For example, "1.5" becomes
// 1500000.
TimeWord parse_seconds(const std::string& word, int64_t& t_us) {
    if (word.empty() || word.find_first_not_of("0123456789.") != std::string::npos)
        return TimeWord::kMalformed;
    char* end = nullptr;
    double seconds = std::strtod(word.c_str(), &end);
    if (end == nullptr || *end != '\0' || !std::isfinite(seconds)) return TimeWord::kMalformed;
    if (seconds > kMaxScriptSeconds) return TimeWord::kTooLate;
    t_us = std::llround(seconds * 1e6);
    return TimeWord::kOk;
}

// For example, "07:05:09" gives (7*60+5)*60+9 = 25509 seconds, or 25'509'000'000 microseconds.
// Each field is range-checked separately.
bool parse_clock(const std::string& word, int64_t& us) {
    int h = 0, m = 0, s = 0;
    char c1 = 0, c2 = 0;
    std::istringstream in(word);
    if (!(in >> h >> c1 >> m >> c2 >> s) || c1 != ':' || c2 != ':' || h < 0 || h > 23 || m < 0 ||
        m > 59 || s < 0 || s > 59) {
        return false;
    }
    us = ((static_cast<int64_t>(h) * 60 + m) * 60 + s) * 1'000'000;
    return true;
}

// load_script's end callbacks capture this by reference, so it must outlive platform_run. stopped
// tells a scripted or automatic end apart from the program exiting by itself.
struct Run {
    HeadlessBackend backend;
    bool stopped = false;
};

// Reads the script into the backend; throws ScriptError.
void load_script(std::istream& in, Run& run) {
    std::string line;
    int number = 0;
    int64_t last_us = 0;
    bool has_end = false;
    while (std::getline(in, line)) {
        // Every line is counted, including blank and comment-only ones, so error numbers match the
        // file.
        ++number;
        // The script is opened in binary mode, so a CRLF file leaves a trailing '\r' here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string first, command, argument, extra;
        if (!(words >> first)) continue;
        // These two lines carry no time and configure the backend as soon as they are read.
        if (first == "clock" || first == "failures") {
            if (!(words >> argument) || (words >> extra))
                throw ScriptError{number, "one value expected"};
            if (first == "clock") {
                int64_t us = 0;
                if (!parse_clock(argument, us))
                    throw ScriptError{number, "clock HH:MM:SS expected"};
                run.backend.set_clock(us);
            } else if (argument == "continue" || argument == "end") {
                run.backend.set_failures_continue(argument == "continue");
            } else {
                throw ScriptError{number, "failures continue|end expected"};
            }
            continue;
        }
        int64_t t_us = 0;
        switch (parse_seconds(first, t_us)) {
            case TimeWord::kOk:
                break;
            case TimeWord::kMalformed:
                throw ScriptError{number, "a time in seconds expected"};
            case TimeWord::kTooLate:
                throw ScriptError{number, "a time of at most 1e11 seconds expected"};
        }
        if (!(words >> command)) throw ScriptError{number, "a command expected"};
        HeadlessBackend& backend = run.backend;
        if (command == "key") {
            if (!(words >> argument) || (words >> extra))
                throw ScriptError{number, "one key expected"};
            auto named = named_keys().find(argument);
            if (named != named_keys().end()) {
                backend.key_at(t_us, named->second);
            } else if (argument.size() == 1) {
                backend.key_at(t_us, argument);
            } else {
                throw ScriptError{number, "unknown key " + argument};
            }
        } else if (command == "text") {
            if (!(words >> argument) || (words >> extra))
                throw ScriptError{number, "one word expected"};
            // Each character is sent with the same time, in word order. Words are split on
            // whitespace, so a space has to be sent with "key SPACE".
            for (char c : argument) backend.key_at(t_us, std::string(1, c));
        } else if (command == "dump" || command == "close" || command == "end") {
            if (words >> extra) throw ScriptError{number, "nothing expected after " + command};
            if (command == "dump") {
                // t_us is captured by value, so the dump is labelled with its scheduled time.
                backend.at(t_us, [t_us] { std::cout << screen_dump(platform_screen(), t_us); });
            } else if (command == "close") {
                backend.close_at(t_us);
            } else {
                has_end = true;
                // stopped is set before the throw, so main prints "stopped" rather than "exit" and
                // forces status 0.
                backend.at(t_us, [&run] {
                    run.stopped = true;
                    throw ProgramEnd{0};
                });
            }
        } else {
            throw ScriptError{number, "unknown command " + command};
        }
        // This keeps the largest time, not the last one, since lines need not be in order. For
        // example, times 5 then 2 leave 5, which puts the automatic end at 605 seconds.
        last_us = std::max(last_us, t_us);
    }
    // An empty script or one without "end" still terminates. With no timed lines at all, it ends
    // at 600 seconds.
    if (!has_end) {
        run.backend.at(last_us + kRunOnUs, [&run] {
            run.stopped = true;
            throw ProgramEnd{0};
        });
    }
}

int usage() {
    std::cerr << "usage: quorble-headless [--demo] SCRIPT\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    bool demo = false;
    // "--demo" is recognised only as the first argument.
    if (!args.empty() && args[0] == "--demo") {
        demo = true;
        args.erase(args.begin());
    }
    if (args.size() != 1) return usage();
    std::ifstream script(args[0], std::ios::binary);
    if (!script) {
        std::cerr << "quorble-headless: cannot read " << args[0] << "\n";
        return 2;
    }

    Run run;
    try {
        load_script(script, run);
    } catch (const ScriptError& error) {
        std::cerr << args[0] << ":" << error.line << ": " << error.message << "\n";
        return 2;
    }
    // This is installed only after loading, so it prints events from the run alone. For failures
    // the kind is already printed, so the "failure " prefix is dropped from the text.
    run.backend.on_event = [](const HeadlessBackend::Event& event) {
        std::string text = event.text;
        if (event.kind == "failure") text.erase(0, std::string("failure ").size());
        std::cout << event.kind << " " << format_seconds(event.t_us) << " " << text << "\n";
    };

    // The returned status is kept only when the program exits by itself.
    int status = platform_run(run.backend, demo ? demo_entry : program_entry);
    int64_t end_us = run.backend.now_us();
    if (run.stopped) {
        std::cout << "stopped " << format_seconds(end_us) << "\n";
        status = 0;
    } else {
        std::cout << "exit " << format_seconds(end_us) << " " << status << "\n";
    }
    // A final screen dump is always printed after the stopped or exit line.
    std::cout << screen_dump(platform_screen(), end_us);
    std::cout.flush();
    return status;
}
