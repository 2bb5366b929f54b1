// The one platform object behind the free functions of api.h: the backend in
// use and the common state (screen, keys, generator, pacing mark, files, data).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/item_reader.h"
#include "platform/files/file_seams.h"
#include "platform/files/output_file.h"

/** One open file of the game: a file read in chunks, or an output file. */
struct OpenFile {
    bool open = false;
    FileMode mode = FileMode::kInput;
    std::string name;
    int fd = -1;  // input
    bool write_failed = false;
    bool open_failed = false;  // reported once at the open; reads then see an empty file
    ItemReader reader;
    OutputFile output;
};

struct PlatformState {
    static constexpr int kMaxFiles = 255;

    Backend* backend = nullptr;
    Screen screen;
    KeyQueue keys;
    uint32_t seed = 327680;
    // Frame limiter: the mark in units of 1/n microsecond, n the rate of the mark.
    bool have_mark = false;
    int64_t mark_scaled = 0;
    int mark_rate = 0;
    std::array<OpenFile, kMaxFiles + 1> files{};
    ItemReader data;
    std::optional<std::pair<Fullscreen, bool>> fullscreen;
    PrintWatcher print_watcher;
};

PlatformState& platform();
/** The backend; a logic error when platform_start was not called. */
Backend& backend();

/** Reports a failed operation; throws ProgramEnd when the user ends the program. */
void report_failure(std::string_view operation, std::string_view cause);
/** How a report shows a file's name: in double quotes. */
std::string shown_name(std::string_view name);
/** How a report shows a system error: its text. */
std::string cause_of(int error);

// Files: platform_start drops open files; the end of a run commits them.
void files_close_all(bool commit);
