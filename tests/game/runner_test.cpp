// Whole runs of the program in the headless runner, each from a key script in
// scripts/: the runner's output (events, screen dumps, exit line) is read back
// and checked. The player-wins script is made by the test bot and kept current.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/main_module.h"
#include "tests/core/game_bot.h"
#include "tests/support/game_test.h"

namespace {

struct Dump {
    double t = 0;
    int rows = 0;
    std::vector<std::string> text;   // UTF-8
    std::vector<std::string> attrs;  // two hex digits a cell
};

struct RunOutput {
    int status = -1;
    std::vector<std::string> lines;
    std::vector<Dump> dumps;  // the last one is the screen at the end
    std::string exit_line;

    const Dump* dump_at(double t) const {
        for (const auto& d : dumps) {
            if (d.t == t) return &d;
        }
        return nullptr;
    }
    bool has_line(const std::string& prefix) const {
        for (const auto& l : lines) {
            if (l.rfind(prefix, 0) == 0) return true;
        }
        return false;
    }
};

bool contains(const Dump& d, const std::string& what) {
    for (const auto& row : d.text) {
        if (row.find(what) != std::string::npos) return true;
    }
    return false;
}

/** The 1-based column where what starts in a UTF-8 row, 0 when absent. */
int column_of(const std::string& row, const std::string& what) {
    const size_t at = row.find(what);
    if (at == std::string::npos) return 0;
    int col = 1;
    for (size_t i = 0; i < at; ++i) {
        if ((static_cast<unsigned char>(row[i]) & 0xC0) != 0x80) ++col;
    }
    return col;
}

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "quorble-run-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    /** Runs the runner on script in an empty folder, after the shell commands
        of limits ("ulimit -f 0; "). */
    RunOutput run(const std::string& script, const std::string& limits = "") {
        RunOutput out;
        const std::string command = "cd '" + dir_.string() + "' && " + limits +
                                    "'" QUORBLE_RUNNER "' '" + std::string(QUORBLE_SCRIPTS_DIR) +
                                    "/" + script + "'";
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr) return out;
        std::string all;
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) all.append(buffer, n);
        const int wait_status = ::pclose(pipe);
        out.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);) out.lines.push_back(line);
        for (size_t i = 0; i < out.lines.size(); ++i) {
            const std::string& line = out.lines[i];
            if (line.rfind("exit ", 0) == 0 || line.rfind("stopped ", 0) == 0) out.exit_line = line;
            if (line.rfind("screen ", 0) != 0) continue;
            Dump d;
            std::istringstream words(line.substr(7));
            std::string size;
            words >> d.t >> size;
            d.rows = std::stoi(size.substr(0, size.find('x')));
            for (int r = 0; r < d.rows && i + 1 + r < out.lines.size(); ++r)
                d.text.push_back(out.lines[i + 1 + r]);
            for (int r = 0; r < d.rows && i + 2 + d.rows + r < out.lines.size(); ++r) {
                d.attrs.push_back(out.lines[i + 2 + d.rows + r]);
            }
            out.dumps.push_back(std::move(d));
        }
        return out;
    }

    /** Status 0, and the last screen an empty 80x25 screen in 7 on 0. */
    static void expect_clean_end(const RunOutput& out) {
        EXPECT_EQ(out.status, 0);
        EXPECT_EQ(out.exit_line.substr(out.exit_line.rfind(' ') + 1), "0") << out.exit_line;
        EXPECT_EQ(out.exit_line.rfind("exit ", 0), 0u) << "ended by the program, not the script";
        ASSERT_FALSE(out.dumps.empty());
        const Dump& last = out.dumps.back();
        EXPECT_EQ(last.rows, 25);
        for (int r = 0; r < last.rows; ++r) {
            EXPECT_EQ(last.text[r], std::string(80, ' ')) << r;
            EXPECT_EQ(last.attrs[r], [] {
                std::string s;
                for (int c = 0; c < 80; ++c) s += "07";
                return s;
            }()) << r;
        }
    }

    std::filesystem::path dir_;
};

TEST_F(RunnerTest, EscOnTheTitlePage) {
    const RunOutput out = run("title_esc.txt");
    const Dump* title = out.dump_at(0.5);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(contains(*title, "Quorble Nim - Version 1.01 - By Tam Bruskel"));
    EXPECT_TRUE(
        contains(*title, " to start,  H  for Help,  I  for Info,  S  for Setup,  ESC  to exit"));
    EXPECT_TRUE(out.has_line("window 0.000 window_fullscreen off 0"));
    EXPECT_EQ(out.exit_line, "exit 1.000 0");
    expect_clean_end(out);
    // The configuration file was created with the defaults.
    EXPECT_EQ(read_bytes(dir_ / "quorble2022.ini"),
              " 0 \r\nKTX-31 Green|02|00|07\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n");
}

TEST_F(RunnerTest, KeysTypedAheadOnTheTitlePage) {
    const RunOutput out = run("title_typed_ahead.txt");
    const Dump* answer = out.dump_at(2.55);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->rows, 50) << "the dropped h opened no help page";
    EXPECT_TRUE(contains(*answer, "Very well, you may start !"));
    expect_clean_end(out);
}

TEST_F(RunnerTest, ComputerWinsTwiceThenGoodBye) {
    const RunOutput out = run("computer_wins.txt");
    for (double t : {599.0, 1199.0}) {
        const Dump* win = out.dump_at(t);
        ASSERT_NE(win, nullptr);
        EXPECT_TRUE(contains(*win, "Another game? Press  Y  or  N")) << t;
        EXPECT_NE(
            win->text[21].find(
                "\xE2\x96\x90\xE2\x96\x88\xE2\x96\x88\xE2\x96\x8C   \xE2\x96\x88\xE2\x96\x88"),
            std::string::npos)
            << "I WIN on row 22 at " << t;
    }
    const Dump* bye = out.dump_at(1205.0);
    ASSERT_NE(bye, nullptr);
    EXPECT_NE(bye->text[24].find("Thank you for playing Quorble Nim."), std::string::npos);
    EXPECT_EQ(column_of(bye->text[24], "Thank you"), 30);
    expect_clean_end(out);
}

TEST_F(RunnerTest, RestartThenQuitDuringAMove) {
    const RunOutput out = run("esc_and_r.txt");
    const Dump* question = out.dump_at(30.0);
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(contains(*question, "First move by You (1) or Me (2) ?"));
    const Dump* bye = out.dump_at(50.0);
    ASSERT_NE(bye, nullptr);
    EXPECT_TRUE(contains(*bye, "Thank you for playing Quorble Nim."));
    EXPECT_EQ(bye->text[22].substr(0, 3), " 2 ") << "the row box of the quit move stays";
    EXPECT_FALSE(contains(*bye, "Another game?"));
    expect_clean_end(out);
}

TEST_F(RunnerTest, ClosingTheWindowDuringAnAnimation) {
    const RunOutput out = run("close_in_animation.txt");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.exit_line, "exit 8.000 0");
    ASSERT_FALSE(out.dumps.empty());
    EXPECT_EQ(out.dumps.back().rows, 50);
    EXPECT_FALSE(contains(out.dumps.back(), "Thank you"));
}

TEST_F(RunnerTest, PlayerWins) {
    const RunOutput out = run("player_wins.txt");
    bool won = false;
    for (const auto& d : out.dumps) won |= contains(d, "YOU WIN !?");
    EXPECT_TRUE(won);
    expect_clean_end(out);
}

// A hand-edited file with colours out of range: each failed colour change is
// reported; going on keeps the game playable to its end, "end" ends at once.
TEST_F(RunnerTest, OutOfRangeColours) {
    const std::string bad = " 0 \r\nKTX-31 Green|02|00|07\r\n 40 \r\n 20 \r\n 99 \r\n 0 \r\n";
    write_bytes(dir_ / "quorble2022.ini", bad);
    const RunOutput out = run("bad_colours_continue.txt");
    int failures = 0;
    for (const auto& line : out.lines) {
        if (line.rfind("failure ", 0) == 0) {
            ++failures;
            EXPECT_NE(line.find("text_color"), std::string::npos) << line;
        }
    }
    EXPECT_GT(failures, 10);
    const Dump* bye = out.dump_at(85.0);
    ASSERT_NE(bye, nullptr);
    EXPECT_TRUE(contains(*bye, "Thank you for playing Quorble Nim."));
    expect_clean_end(out);

    write_bytes(dir_ / "quorble2022.ini", bad);
    const RunOutput ended = run("bad_colours_end.txt");
    EXPECT_EQ(ended.exit_line.rfind("exit 0.000 ", 0), 0u) << ended.exit_line;
    EXPECT_NE(ended.status, 0);
    int reports = 0;
    for (const auto& line : ended.lines) reports += line.rfind("failure ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(reports, 1);
}

// S on the setup page saves through a symbolic link named like the file: the
// link stays, the file it leads to takes the new settings and keeps its mode,
// and nothing else is left in either folder.
TEST_F(RunnerTest, SetupSaveThroughALink) {
    namespace fs = std::filesystem;
    fs::create_directory(dir_ / "conf");
    write_bytes(dir_ / "conf" / "settings.ini",
                " 0 \r\nRD8|03|01|14\r\n 3 \r\n 1 \r\n 14 \r\n 0 \r\n");
    fs::permissions(dir_ / "conf" / "settings.ini", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink("conf/settings.ini", dir_ / "quorble2022.ini");

    const RunOutput out = run("setup_save_link.txt");
    expect_clean_end(out);
    EXPECT_FALSE(out.has_line("failure ")) << "no failure reported";
    EXPECT_TRUE(out.has_line("window 1.000 window_fullscreen stretch 0"));

    ASSERT_TRUE(fs::is_symlink(dir_ / "quorble2022.ini"));
    EXPECT_EQ(fs::read_symlink(dir_ / "quorble2022.ini"), "conf/settings.ini");
    EXPECT_EQ(read_bytes(dir_ / "conf" / "settings.ini"),
              " 1 \r\nRD8|03|01|14\r\n 3 \r\n 1 \r\n 14 \r\n 0 \r\n");
    EXPECT_EQ(fs::status(dir_ / "conf" / "settings.ini").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
        names.push_back(entry.path().lexically_relative(dir_).string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"conf", "conf/settings.ini", "quorble2022.ini"}));
}

// Under a file-size limit of 0 the first start cannot write the file: the
// failure is reported like a full disk and the game goes on to its end.
TEST_F(RunnerTest, FirstStartUnderAFileSizeLimit) {
    const RunOutput out = run("title_esc.txt", "ulimit -f 0; ");
    expect_clean_end(out);
    std::vector<std::string> failures;
    for (const auto& line : out.lines) {
        if (line.rfind("failure ", 0) == 0) failures.push_back(line);
    }
    EXPECT_EQ(failures, std::vector<std::string>{
                            "failure 0.000 file_print: cannot write \"quorble2022.ini\": File too "
                            "large; no file was made"});
    EXPECT_TRUE(std::filesystem::is_empty(dir_)) << "nothing left behind";
}

// The player-wins script is what the test bot types in a run of the program
// that it wins. It is kept equal to a fresh bot run, so a change of timing
// shows here first; QUORBLE_UPDATE_SCRIPTS=1 writes it anew.
class PlayerWinsScript : public GameTest {};

TEST_F(PlayerWinsScript, MatchesABotRun) {
    const auto old_dir = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorble-bot-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    std::filesystem::current_path(tmpl);
    GameBot bot(backend);
    bot.first_moves = {"1"};
    bot.play = GameBot::Play::kWell;
    bot.another_game = {"n"};
    bot.start();
    const auto status = run_capped(MAIN_MODULE, 3'600'000'000);
    std::filesystem::current_path(old_dir);
    std::filesystem::remove_all(tmpl);
    ASSERT_EQ(status.value_or(-1), 0);

    std::ostringstream script;
    script << "# What the test bot typed in a game that the player wins, moving first and\n"
              "# leaving a nim-sum of zero every time; then N and a key on the good-bye line.\n";
    for (const auto& typed : bot.typed) {
        char when[32];
        std::snprintf(when, sizeof when, "%.3f", static_cast<double>(typed.t_us) / 1e6);
        std::string key = typed.key;
        if (key == "\r") key = "ENTER";
        script << when << " key " << key << "\n";
        // A dump just after the answer to "Another game?" shows the win screen.
        if (key == "n") script << when << " dump\n";
    }
    const std::string path = std::string(QUORBLE_SCRIPTS_DIR) + "/player_wins.txt";
    if (const char* update = std::getenv("QUORBLE_UPDATE_SCRIPTS"); update && *update == '1') {
        write_bytes(path, script.str());
        return;
    }
    EXPECT_EQ(script.str(), read_bytes(path))
        << "run with QUORBLE_UPDATE_SCRIPTS=1 and read the diff";
}

}  // namespace
