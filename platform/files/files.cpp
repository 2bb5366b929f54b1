// Sequential files by number. A name is walked link by link to the file it
// leads to, for reading and writing alike. Reading streams items from the file
// in chunks; writing goes through OutputFile, which puts the file in place whole
// at file_close, so a write that fails half-way leaves the old file as it was.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/file_seams.h"
#include "platform/files/name_walk.h"
#include "platform/platform_state.h"

std::string cause_of(int error) { return std::strerror(error); }

std::string shown_name(std::string_view name) {
    std::string shown = "\"";
    shown += name;
    shown += '"';
    return shown;
}

namespace {

// The open file with this number, or nullptr after reporting that it is not open.
OpenFile* open_file(const char* operation, int number) {
    if (number < 1 || number > PlatformState::kMaxFiles) {
        report_failure(operation, "bad file number " + std::to_string(number));
        return nullptr;
    }
    OpenFile& file = platform().files[static_cast<size_t>(number)];
    if (!file.open) {
        report_failure(operation, "file #" + std::to_string(number) + " is not open");
        return nullptr;
    }
    return &file;
}

void print_line(int number, std::string line) {
    OpenFile* file = open_file("file_print", number);
    if (file == nullptr) return;
    if (file->mode == FileMode::kInput) {
        report_failure("file_print", "file #" + std::to_string(number) + " is open for reading");
        return;
    }
    if (!file->output.is_open() || file->write_failed) return;  // already reported
    line += "\r\n";
    const std::string cause = file->output.write(line);
    if (!cause.empty()) {
        file->write_failed = true;
        report_failure("file_print", cause);
    }
}

// Finishes an output file: "" or the cause of the failure. After a failed
// write, which was reported then, what was written is dropped.
std::string finish(OpenFile& file) {
    if (file.write_failed) {
        file.output.abandon();
        return "";
    }
    return file.output.finish();
}

void forget(OpenFile& file) {
    if (file.mode == FileMode::kInput && file.fd >= 0) ::close(file.fd);
    file = OpenFile{};
}

}  // namespace

void files_close_all(bool commit_outputs) {
    for (OpenFile& file : platform().files) {
        if (!file.open) continue;
        if (file.mode != FileMode::kInput) {
            // At the end of a run there is nobody left to tell of a failure.
            if (commit_outputs) {
                finish(file);
            } else {
                file.output.abandon();
            }
        }
        forget(file);
    }
}

int file_free_number() {
    auto& files = platform().files;
    for (int n = 1; n <= PlatformState::kMaxFiles; ++n) {
        if (!files[static_cast<size_t>(n)].open) return n;
    }
    report_failure("file_free_number", "too many files open");
    return 0;
}

int16_t file_exists(std::string_view name) {
    // Only a name that leads nowhere is missing; anything that keeps a name from
    // being looked up (a chain of links too long, a folder that may not be
    // searched, another user's link) counts, so that opening it says why.
    const Place place = walk_name(std::string(name));
    if (place.error != 0) return place.error == ENOENT ? kFalse : kTrue;
    return place.found && !S_ISDIR(place.info.st_mode) ? kTrue : kFalse;
}

void file_open(std::string_view name, FileMode mode, int number) {
    if (number < 1 || number > PlatformState::kMaxFiles) {
        report_failure("file_open", "bad file number " + std::to_string(number));
        return;
    }
    OpenFile& file = platform().files[static_cast<size_t>(number)];
    if (file.open) {
        report_failure("file_open", "file #" + std::to_string(number) + " is already open");
        return;
    }
    // The number stays taken even when the open fails, so that the reads and
    // writes that follow see an empty file instead of reporting again.
    file = OpenFile{};
    file.open = true;
    file.mode = mode;
    file.name = std::string(name);
    const std::string path(name);

    seam::before_open();

    if (mode == FileMode::kInput) {
        // Only a regular file is read: a pipe or a device could wait for ever.
        Place place = open_name(path, O_RDONLY);
        std::string cause;
        if (place.error != 0) {
            cause = walk_failure(place.error);
        } else if (!place.found) {
            cause = cause_of(ENOENT);
        } else if (!place.file) {
            cause = "it is " + not_a_file(place.info.st_mode);
        } else {
            file.fd = place.file.release();
        }
        if (!cause.empty()) {
            file.open_failed = true;
            report_failure("file_open", "cannot open " + shown_name(name) + ": " + cause);
            return;
        }
        file.reader = ItemReader([fd = file.fd](char* buffer, size_t size) -> long {
            for (;;) {
                const ssize_t n = ::read(fd, buffer, size);
                if (n >= 0) return n;
                if (errno != EINTR) return -errno;
            }
        });
        return;
    }

    const std::string cause = file.output.open(path, mode == FileMode::kCreate);
    if (!cause.empty()) {
        file.open_failed = true;
        report_failure("file_open", cause);
    }
}

namespace {

// Reports a read that failed on the way (once; the file then reads as ended).
void check_read(const char* operation, OpenFile& file) {
    if (const int error = file.reader.take_read_error()) {
        report_failure(operation, "cannot read " + shown_name(file.name) + ": " + cause_of(error));
    }
}

}  // namespace

int16_t file_at_end(int number) {
    OpenFile* file = open_file("file_at_end", number);
    if (file == nullptr) return kFalse;
    if (file->mode != FileMode::kInput) {
        report_failure("file_at_end", "file #" + std::to_string(number) + " is open for writing");
        return kFalse;
    }
    if (file->open_failed) return kTrue;
    const bool at_end = file->reader.at_end();
    check_read("file_at_end", *file);
    return at_end ? kTrue : kFalse;
}

namespace {

// The file to read an item from, or nullptr when there is nothing to read
// (reported, unless its open has already been reported).
OpenFile* readable(const char* operation, int number) {
    OpenFile* file = open_file(operation, number);
    if (file == nullptr) return nullptr;
    if (file->mode != FileMode::kInput) {
        report_failure(operation, "file #" + std::to_string(number) + " is open for writing");
        return nullptr;
    }
    if (file->open_failed) return nullptr;
    const bool at_end = file->reader.at_end();
    check_read(operation, *file);
    if (at_end) {
        report_failure(operation, "input past end of " + shown_name(file->name));
        return nullptr;
    }
    return file;
}

}  // namespace

int16_t file_read_number(int number) {
    OpenFile* file = readable("file_read_number", number);
    if (file == nullptr) return 0;
    ItemReader::Number item = file->reader.read_number();
    check_read("file_read_number", *file);
    if (item.overflow) {
        report_failure("file_read_number", "overflow: a number in " + shown_name(file->name) +
                                               " is outside -32768 to 32767");
        return 0;
    }
    return item.value;
}

std::string file_read_text(int number) {
    OpenFile* file = readable("file_read_text", number);
    if (file == nullptr) return "";
    ItemReader::Text item = file->reader.read_text();
    check_read("file_read_text", *file);
    if (item.too_long) {
        report_failure("file_read_text", "a text in " + shown_name(file->name) +
                                             " is longer than " +
                                             std::to_string(ItemReader::kMaxText) + " bytes");
        return "";
    }
    return item.value;
}

void file_print(int number, int value) { print_line(number, text_from_int(value) + " "); }

void file_print(int number, std::string_view text) { print_line(number, std::string(text)); }

void file_close(int number) {
    if (number < 1 || number > PlatformState::kMaxFiles) return;
    OpenFile& file = platform().files[static_cast<size_t>(number)];
    if (!file.open) return;
    std::string cause;
    if (file.mode != FileMode::kInput) cause = finish(file);
    forget(file);
    if (!cause.empty()) report_failure("file_close", cause);
}
