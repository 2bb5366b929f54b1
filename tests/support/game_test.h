// What the tests share: a fixture on the headless backend with the game state
// reset, and small helpers to read the screen, the virtual time and to send keys.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/api.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "state/shared_state.h"
#include "tests/support/file_bytes.h"

// Key texts as key_poll gives them.
inline const std::string kKeyEnter = "\r";
inline const std::string kKeyEsc = "\x1b";
inline const std::string kKeySpace = " ";
inline const std::string kKeyUp = std::string("\0H", 2);
inline const std::string kKeyDown = std::string("\0P", 2);

/** Cells of row (1-based) from col for count cells, as code page 437 bytes. */
inline std::string screen_text(int row, int col = 1, int count = -1) {
    const Screen& screen = platform_screen();
    if (count < 0) count = screen.cols() - col + 1;
    std::string text;
    for (int c = col; c < col + count; ++c) text += static_cast<char>(screen.cell(row, c).ch);
    return text;
}

/** The whole row as code page 437 bytes. */
inline std::string row_text(int row) { return screen_text(row); }

/** The attribute of one cell. */
inline uint8_t attr_at(int row, int col) { return platform_screen().cell(row, col).attr; }

/** True when count cells from (row, col) all have attribute attr. */
inline bool attrs_are(int row, int col, int count, uint8_t attr) {
    for (int c = col; c < col + count; ++c) {
        if (attr_at(row, c) != attr) return false;
    }
    return true;
}

/** The attribute of foreground fg on background bg, as the screen stores it. */
constexpr uint8_t attr_of(int fg, int bg) {
    return static_cast<uint8_t>((fg & 15) + 16 * (bg & 7) + (fg >= 16 ? 128 : 0));
}

/** A fresh folder that is the current folder while this lives (the game reads and
    writes its configuration file in the current folder); removed afterwards. */
class TempFolder {
public:
    TempFolder() : old_(std::filesystem::current_path()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorble-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::current_path(old_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

/** Names the cases of a parameterised table after their .name member. */
struct CaseName {
    template <class Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& param_info) const {
        return param_info.param.name;
    }
};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        shared() = SharedState{};
        platform_start(backend);
    }

    /** Virtual microseconds since the start of the test. */
    int64_t now_us() { return backend.now_us(); }

    /** Puts key (a key_poll text) in the queue at virtual time t_us. */
    void key_at(int64_t t_us, const std::string& key) { backend.key_at(t_us, key); }

    /** Puts every character of keys in the queue at virtual time t_us. */
    void keys_at(int64_t t_us, const std::string& keys) {
        for (char c : keys) backend.key_at(t_us, std::string(1, c));
    }

    /** Runs routine until it returns, the program ends, or the virtual clock reaches
        cap_us; gives the exit status, or nothing when it returned or was cut off.
        Check capped() to tell the two apart. */
    std::optional<int> run_capped(const std::function<void()>& routine, int64_t cap_us) {
        struct Capped {};
        capped_ = false;
        auto armed = std::make_shared<bool>(true);
        backend.at(cap_us, [armed] {
            if (*armed) throw Capped{};
        });
        std::optional<int> status;
        try {
            routine();
        } catch (const ProgramEnd& end) {
            status = end.status;
        } catch (const Capped&) {
            capped_ = true;
        }
        *armed = false;
        return status;
    }
    bool capped() const { return capped_; }

    /** Failure reports so far, as "failure OPERATION: CAUSE". */
    std::vector<std::string> failures() const {
        std::vector<std::string> texts;
        for (const auto& event : backend.events()) {
            if (event.kind == "failure") texts.push_back(event.text);
        }
        return texts;
    }

    HeadlessBackend backend;

private:
    bool capped_ = false;
};
