// A small fixture for the full pages: a fresh platform on the headless backend
// in an empty folder, the default configuration, and row and cell readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "state/shared_state.h"
#include "tests/support/file_bytes.h"

namespace page_test {

// The ten built-in scheme entries and the defaults, as the game's tables give them.
inline const char* const kSchemes[10] = {
    "KTX-31 Green|02|00|07", "KTX-31 White|07|00|03", "KTX-31 Cyan|03|00|05",
    "KTX-31 Amber|06|00|07", "Reverse 1|00|02|14",    "Reverse 2|00|07|14",
    "Yellow|14|08|10",       "PV17|07|01|03",         "RD8|03|01|14",
    "High|15|00|14",
};

// Code page 437 bytes used on the pages.
constexpr char kFull = '\xDB';
constexpr char kLowerHalf = '\xDC';
constexpr char kUpperHalf = '\xDF';

inline uint8_t attr(int fg, int bg) { return static_cast<uint8_t>((fg & 15) + 16 * (bg % 8)); }

class PageTest : public ::testing::Test {
public:
    void SetUp() override {
        old_dir_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() /
               ("quorble-page-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        std::filesystem::current_path(dir_);

        shared() = SharedState{};
        auto& s = shared();
        for (int i = 0; i < 10; ++i) s.SCHEMES[i + 1] = kSchemes[i];
        s.CFG = CONFIG{0, kSchemes[0], 2, 0, 7, 0};
        s.TITLE = "Quorble Nim";
        s.AUTHOR = "Tam Bruskel";
        s.VERSION = "1.01";
        restart(backend_);
    }

    /** A fresh platform on backend with the normal colours in force, as the
        title page leaves them, and a cap on the virtual time. */
    void restart(HeadlessBackend& backend) {
        platform_start(backend);
        text_color(shared().CFG.FG, shared().CFG.BG);
        // A script that runs dry ends the run instead of polling for ever.
        backend.at(kCapUs, [] { throw ProgramEnd{kCapStatus}; });
    }

    void TearDown() override {
        std::filesystem::current_path(old_dir_);
        std::filesystem::remove_all(dir_);
    }

    /** Keys arrive 10 ms apart from 10 ms on, after any drawing and draining. */
    void keys(const std::vector<std::string>& list, int64_t from_us = 10'000) {
        int64_t t = from_us;
        for (const auto& key : list) {
            backend_.key_at(t, key);
            t += 10'000;
        }
    }

    /** Runs routine; gives the exit status, or -1 when it returned. */
    template <typename F>
    int run(F routine) {
        try {
            routine();
        } catch (const ProgramEnd& end) {
            return end.status;
        }
        return -1;
    }

    static const Screen& screen() { return platform_screen(); }
    /** The bytes of row, columns from..to. */
    static std::string text(int row, int from = 1, int to = 80) {
        std::string out;
        for (int col = from; col <= to; ++col) out += static_cast<char>(screen().cell(row, col).ch);
        return out;
    }
    static uint8_t attr_at(int row, int col) { return screen().cell(row, col).attr; }
    /** True when every cell of row from..to has attribute a. */
    static bool attrs_are(int row, int from, int to, uint8_t a) {
        for (int col = from; col <= to; ++col) {
            if (attr_at(row, col) != a) return false;
        }
        return true;
    }

    std::vector<std::string> fullscreen_events() const {
        std::vector<std::string> out;
        for (const auto& e : backend_.events()) {
            if (e.text.rfind("window_fullscreen", 0) == 0) out.push_back(e.text);
        }
        return out;
    }
    std::vector<std::string> failure_events() const {
        std::vector<std::string> out;
        for (const auto& e : backend_.events()) {
            if (e.text.rfind("failure", 0) == 0) out.push_back(e.text);
        }
        return out;
    }

    static constexpr int64_t kCapUs = 60'000'000;
    static constexpr int kCapStatus = 99;

    HeadlessBackend backend_;
    std::filesystem::path dir_;
    std::filesystem::path old_dir_;
};

/**
 * Compares the screen (text and attributes) with golden file name; with
 * QUORBLE_UPDATE_GOLDEN=1 in the environment the file is written instead.
 */
inline void expect_golden(const std::string& name) {
    const std::string dump = screen_dump(platform_screen(), 0);
    const std::filesystem::path path = std::filesystem::path(QUORBLE_GOLDEN_DIR) / (name + ".txt");
    if (const char* update = std::getenv("QUORBLE_UPDATE_GOLDEN"); update && *update == '1') {
        write_bytes(path, dump);
        return;
    }
    ASSERT_TRUE(std::filesystem::is_regular_file(path))
        << "no golden screen " << path << "; run with QUORBLE_UPDATE_GOLDEN=1";
    EXPECT_EQ(dump, read_bytes(path)) << "golden screen " << name << " differs";
}

}  // namespace page_test
