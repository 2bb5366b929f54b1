// Fuzz target for the configuration file: any bytes as quorble2022.ini, read by
// the game's INIT_CONFIG and saved by the setup page's S, in a fresh folder.
// Nothing may crash or be left behind, and reading the saved file must give back
// the settings wherever the file's format can hold them.
#include <stdlib.h>  // mkdtemp
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/api.h"
#include "platform/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/key_queue.h"
#include "screens/config.h"
#include "screens/setup_page.h"
#include "state/shared_state.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "configuration file: %s\n", what);
    std::abort();
}

// The settings that INIT_CONFIG reads from the current folder's file.
CONFIG read_config() {
    HeadlessBackend backend;  // goes on after every failure report
    platform_start(backend);
    shared() = SharedState{};
    INIT_CONFIG();
    return shared().CFG;
}

// S on the setup page, with the settings in force.
void save_config(const CONFIG& config) {
    HeadlessBackend backend;
    platform_start(backend);
    shared() = SharedState{};
    shared().CFG = config;
    platform_keys().push("S");
    INIT_SETUP();
    if (!(shared().CFG == config)) fail("the save changed the settings");
}

// Whether reading a saved scheme gives all of it: not when it holds a double
// quote, which quotes cannot hold.
bool scheme_kept(const std::string& scheme) { return scheme.find('"') == std::string::npos; }

// The folder holds the configuration file and nothing else.
void expect_only_the_file() {
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(".")) {
        ++entries;
        if (entry.path().filename() != std::string(kConfigFileName)) fail("a file left behind");
        if (!entry.is_regular_file()) fail("the configuration file is not a file");
    }
    if (entries != 1) fail("no configuration file");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path home = fs::current_path();
    // A folder in memory where the system has one: the syncs of a save cost nothing there.
    std::string folder = "/dev/shm/quorble-fuzz-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        folder = (fs::temp_directory_path() / "quorble-fuzz-XXXXXX").string();
        if (::mkdtemp(folder.data()) == nullptr) fail("no folder to work in");
    }
    fs::current_path(folder);
    std::ofstream(std::string(kConfigFileName), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    const CONFIG first = read_config();
    save_config(first);
    expect_only_the_file();
    const CONFIG second = read_config();
    expect_only_the_file();

    if (scheme_kept(first.SCHEME)) {
        if (!(second == first)) fail("the saved settings read back differently");
    } else if (second.FULLSCREEN != first.FULLSCREEN) {
        // Only the first line comes before the scheme.
        fail("full screen read back differently");
    }

    fs::current_path(home);
    fs::remove_all(folder);
    return 0;
}
