// The runner quorble-headless on the demo entry: the script commands, the
// event lines, the end of a run and the dump format.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int status = -1;
    std::vector<std::string> lines;
};

// Runs the demo on script in a fresh folder and splits standard output (and the
// error output, when asked) into lines.
RunResult run_demo(const std::string& script, bool with_errors = false) {
    // mkdtemp replaces the six X characters in place, so pattern then holds the name of the new
    // directory.
    char pattern[] = "/tmp/quorble-runner-XXXXXX";
    // With no directory there is nothing to run, so the default result is returned: status -1 and
    // no lines.
    if (::mkdtemp(pattern) == nullptr) return {};
    fs::path dir = pattern;
    write_bytes(dir / "script.txt", script);
    // Running from inside the directory lets the script be passed as the relative script.txt, the
    // name error messages report. Errors go to /dev/null unless asked for, so ordinary runs
    // compare standard output alone.
    std::string command = "cd " + dir.string() + " && " QUORBLE_HEADLESS_PATH " --demo script.txt" +
                          (with_errors ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = ::popen(command.c_str(), "r");
    RunResult result;
    std::string out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int status = ::pclose(pipe);
    // pclose gives a wait status; a run ended by a signal maps to -1, apart from every exit code
    // the tests expect.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(out);
    // getline drops each newline, and a last line without one is still kept.
    for (std::string line; std::getline(in, line);) result.lines.push_back(line);
    // The directory is removed after every run, so no run sees the files of another.
    fs::remove_all(dir);
    return result;
}

// Pads a row to the 80 columns of every dump row; the text must be at most 80 bytes long.
std::string padded(const std::string& text) { return text + std::string(80 - text.size(), ' '); }

const std::string kBlank(80, ' ');
// One attribute row of the dump: 80 cells of 07, two hex digits each, so 160 characters.
const std::string kPlainAttrs = [] {
    std::string row;
    for (int i = 0; i < 80; ++i) row += "07";
    return row;
}();

// The lines of a screen dump of the demo with these rows on top.
std::vector<std::string> demo_dump(const std::string& header, std::vector<std::string> top) {
    // The header, 25 text rows, the attributes marker and 25 attribute rows make 52 lines; rows
    // past the given top rows are blank and every attribute is 07.
    std::vector<std::string> lines{header};
    for (int row = 0; row < 25; ++row) {
        lines.push_back(row < static_cast<int>(top.size()) ? padded(top[row]) : kBlank);
    }
    lines.push_back("attributes");
    for (int row = 0; row < 25; ++row) lines.push_back(kPlainAttrs);
    return lines;
}

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The first line of every demo run: the window title event at virtual time 0.
const std::string kTitle = "window 0.000 window_title Quorble demo";
const std::string kFirstRow = "Demo: keys are echoed, Esc ends";

}  // namespace

// The demo polls at 1, 52, 103, ... ms (a 1 ms poll, then 50 ms asleep), so a
// key due at 500 ms is read by the poll that ends at 511 ms; the next poll ends at
// 512 ms, then every 51 ms again, so Esc at 1 s is read at 1022 ms.
TEST(Runner, EchoesKeysAndExitsOnEsc) {
    RunResult run = run_demo("0.5 key a\n1 key ESC\n");
    EXPECT_EQ(run.status, 0);
    // The cursor is at row 4, column 1 because the banner, key 97 and key 27 fill rows 1 to 3.
    EXPECT_EQ(run.lines,
              concat({kTitle, "exit 1.022 0"},
                     demo_dump("screen 1.022 25x80 cursor 4,1", {kFirstRow, "key 97", "key 27"})));
}

TEST(Runner, ExitStatusIsTheProgramsStatus) {
    // A q due at time 0 is read by the first poll, which ends at 1 ms, and the demo ends with
    // status 3, seen both as the exit code and in the exit line.
    RunResult run = run_demo("0 key q\n");
    EXPECT_EQ(run.status, 3);
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[1], "exit 0.001 3");
}

TEST(Runner, NamedKeysAndText) {
    RunResult run =
        run_demo("0 key UP\n0 key DOWN\n0 key ENTER\n0 key SPACE\n0 text Hi\n0.2 end\n");
    ASSERT_GE(run.lines.size(), 10u);
    EXPECT_EQ(run.lines[1], "stopped 0.200");
    EXPECT_EQ(std::vector<std::string>(run.lines.begin() + 4, run.lines.begin() + 10),
              (std::vector<std::string>{padded("key 0+72"), padded("key 0+80"), padded("key 13"),
                                        padded("key 32"), padded("key 72"), padded("key 105")}));
}

TEST(Runner, EndStopsTheRunAtItsTime) {
    // Whole-line comments, blank lines and comments after a command are skipped; with no key, only
    // the banner is on screen and the cursor sits at 2,1.
    RunResult run = run_demo("# only an end\n\n0.2 end   # trailing comment\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines, concat({kTitle, "stopped 0.200"},
                                demo_dump("screen 0.200 25x80 cursor 2,1", {kFirstRow})));
}

TEST(Runner, WithoutEndStops600SecondsAfterTheLastCommand) {
    EXPECT_EQ(run_demo("").lines.at(1), "stopped 600.000");
    // Times are absolute, not summed: the latest is 1.5 s although 0.5 s comes after it in the
    // script, and 1.5 + 600 gives 601.500.
    EXPECT_EQ(run_demo("1.5 key a\n0.5 key b\n").lines.at(1), "stopped 601.500");
}

TEST(Runner, CloseEndsWithStatus0) {
    RunResult run = run_demo("0.3 close\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.lines.at(1), "exit 0.300 0");
}

TEST(Runner, DumpHappensInTheMiddleOfAWait) {
    // The dump is taken at 25 ms, while the demo sleeps from 1 ms to 51 ms; the stop at 30 ms is
    // also mid-wait and prints its own dump after the stopped line.
    RunResult run = run_demo("0.025 dump\n0.03 end\n");
    std::vector<std::string> expected{kTitle};
    expected = concat(expected, demo_dump("screen 0.025 25x80 cursor 2,1", {kFirstRow}));
    expected.push_back("stopped 0.030");
    expected = concat(expected, demo_dump("screen 0.030 25x80 cursor 2,1", {kFirstRow}));
    EXPECT_EQ(run.lines, expected);
}

TEST(Runner, FailuresGoOnByDefault) {
    // The c key makes the demo pass foreground 40 to text_color. The key due at 100 ms is read by
    // the poll ending at 103 ms; the failure is reported and the run goes on to its end at 200 ms.
    RunResult run = run_demo("0.1 key c\n0.2 end\n");
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[1],
              "failure 0.103 text_color: colour out of range (foreground 40, background 0)");
    EXPECT_EQ(run.lines[2], "stopped 0.200");
}

TEST(Runner, FailuresEndWhenTheScriptSaysSo) {
    // After failures end, the same failure at 103 ms ends the run with status 1, and the exit line
    // follows the failure line.
    RunResult run = run_demo("failures end\n0.1 key c\n0.2 end\n");
    EXPECT_EQ(run.status, 1);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[2], "exit 0.103 1");
}

TEST(Runner, WindowOperationsPrintWhenTheyHappen) {
    RunResult run = run_demo("0.1 key f\n0.2 end\n");
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[1], "window 0.103 window_fullscreen stretch 1");
}

TEST(Runner, ClockSetsTheTimeOfDay) {
    // The clock line sets the time of day the demo reads: 12 hours of 3600 seconds give 43200.
    RunResult run = run_demo("clock 12:00:00\n0.1 key t\n0.2 end\n");
    ASSERT_GE(run.lines.size(), 6u);
    EXPECT_EQ(run.lines[5], padded("timer  43200"));
}

TEST(Runner, BadScriptsAreRefused) {
    // Each script breaks one rule: an unknown command, a time that is not a number, an unknown key
    // name, hour 25, an unknown failures value, a word after end and a negative time. Each gives
    // status 2 and no standard output, not even the title line.
    for (const char* script : {"1 jump\n", "x key a\n", "1 key NOPE\n", "clock 25:00:00\n",
                               "failures maybe\n", "1 end now\n", "-1 key a\n"}) {
        RunResult run = run_demo(script);
        EXPECT_EQ(run.status, 2) << script;
        EXPECT_TRUE(run.lines.empty()) << script;
    }
}

// A time past the end of the 64-bit microsecond clock is refused like any
// malformed line; the latest time allowed is still taken.
TEST(Runner, TimesBeyondTheClockAreRefused) {
    // The first two times are above 1e11 seconds; the last two sit on a second line after a valid
    // one. With errors merged into the output, each run gives one line naming script.txt.
    for (const char* script :
         {"9300000000000 key a\n", "100000000000.5 key a\n", "0.5 key a\n1e300 end\n",
          "0.5 key a\n99999999999999999999999999999 end\n"}) {
        RunResult run = run_demo(script, true);
        EXPECT_EQ(run.status, 2) << script;
        ASSERT_EQ(run.lines.size(), 1u) << script;
        EXPECT_NE(run.lines[0].find("script.txt:"), std::string::npos) << run.lines[0];
    }
    // 9300000000000 seconds is 9.3e18 microseconds, above the largest signed 64-bit value of about
    // 9.22e18.
    RunResult late = run_demo("9300000000000 key a\n", true);
    ASSERT_EQ(late.lines.size(), 1u);
    EXPECT_EQ(late.lines[0], "script.txt:1: a time of at most 1e11 seconds expected");

    // Exactly 1e11 seconds is accepted; the ESC due at 0.5 s ends the run at 511 ms, long before
    // it.
    RunResult latest = run_demo("100000000000 key a\n0.5 key ESC\n");
    EXPECT_EQ(latest.status, 0);
    ASSERT_GE(latest.lines.size(), 2u);
    EXPECT_EQ(latest.lines[1], "exit 0.511 0");
}

// The dump itself: UTF-8 of code page 437 and lower-case hex attributes.
TEST(ScreenDump, DecodesCodePage437AndShowsAttributesInHex) {
    // Starts the platform in this process, without the runner, and prints straight onto its
    // screen.
    HeadlessBackend backend;
    platform_start(backend);
    // Foreground 31 on background 7 gives attribute 0xFF, so the five printed cells show ff in the
    // dump.
    text_color(31, 7);
    text_print(std::string("\xDB\x00\xFF\xB0\x01", 5));
    text_locate(3, 2);
    // 1'234'567 microseconds show as 1.234 in the header, so the time is cut to milliseconds, not
    // rounded.
    std::string dump = screen_dump(platform_screen(), 1'234'567);
    std::istringstream in(dump);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 52u);
    EXPECT_EQ(lines[0], "screen 1.234 25x80 cursor 3,2");
    // The zero byte and the 0xFF byte both show as spaces; the other three bytes become multi-byte
    // UTF-8 characters.
    EXPECT_EQ(lines[1], "\u2588  \u2591\u263A" + std::string(75, ' '));
    EXPECT_EQ(lines[26], "attributes");
    // Five cells of ff, then the rest of the row in the default 07.
    EXPECT_EQ(lines[27].substr(0, 12), "ffffffffff07");
    EXPECT_EQ(lines[27].size(), 160u);
}
