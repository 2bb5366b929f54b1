// Sequential files by number. Reading streams items from the file in chunks;
// writing goes to a temporary file beside the target that file_close flushes and
// renames over it, so a write that fails half-way leaves the old file whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/platform_state.h"

namespace {

// write_all lowers it by every byte written; once it reaches 0 the next write fails as with
// ENOSPC.
int64_t write_limit = -1;  // test seam: bytes that may still be written, -1 = no limit

// The system's message for the errno value, used as the cause in the reports here.
std::string cause_of(int error) { return std::strerror(error); }

// Puts the name between double quotes, as given, for the messages.
std::string shown_name(std::string_view name) {
    std::string shown = "\"";
    shown += name;
    shown += '"';
    return shown;
}

// The open file with this number, or nullptr after reporting that it is not open.
OpenFile* open_file(const char* operation, int number) {
    // Numbers run from 1 to kMaxFiles and index files directly, so its slot 0 is never handed out.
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

// Writes until every byte is out, since write may take only part; an interrupted write is tried
// again. With a limit of 5 and 8 bytes, 5 are written, the limit drops to 0 and the call fails
// with ENOSPC; a limit already at 0 fails at once without a write.
bool write_all(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        size_t chunk = bytes.size();
        bool cut = false;
        if (write_limit >= 0 && static_cast<int64_t>(chunk) > write_limit) {
            chunk = static_cast<size_t>(write_limit);
            cut = true;
        }
        ssize_t n = chunk > 0 ? ::write(fd, bytes.data(), chunk) : 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (write_limit >= 0) write_limit -= n;
        bytes.remove_prefix(static_cast<size_t>(n));
        if (cut && static_cast<size_t>(n) == chunk) {
            error = ENOSPC;
            return false;
        }
    }
    return true;
}

void print_line(int number, std::string line) {
    OpenFile* file = open_file("file_print", number);
    if (file == nullptr) return;
    if (file->mode != FileMode::kOutput) {
        report_failure("file_print", "file #" + std::to_string(number) + " is open for reading");
        return;
    }
    if (file->fd < 0 || file->write_failed) return;  // already reported
    // Each printed item ends its own line with a carriage return and a line feed.
    line += "\r\n";
    int error = 0;
    if (!write_all(file->fd, line, error)) {
        // Marked so that later prints return quietly and commit removes the temporary file instead
        // of renaming it.
        file->write_failed = true;
        report_failure("file_print", "cannot write " + shown_name(file->name) + ": " +
                                         cause_of(error) + "; the old file is kept");
    }
}

// Finishes an output file: flush, close and rename over the target. Returns the
// cause when that fails ("" on success); the temporary file is then removed.
std::string commit(OpenFile& file) {
    // Only the first failure is kept as the cause; after a failed write, errors of fsync and close
    // are not reported again and "" comes back.
    std::string cause;
    if (file.fd >= 0) {
        // The data reaches the disk before the rename, so that the rename does not put a partly
        // saved file under the name.
        if (!file.write_failed && ::fsync(file.fd) != 0) cause = cause_of(errno);
        if (::close(file.fd) != 0 && cause.empty() && !file.write_failed) cause = cause_of(errno);
        // Marks the descriptor closed; forget closes only input files.
        file.fd = -1;
        if (file.write_failed) {
            ::unlink(file.temp_name.c_str());
        } else if (cause.empty() && ::rename(file.temp_name.c_str(), file.name.c_str()) != 0) {
            cause = cause_of(errno);
        }
        // On any failure the temporary file is removed and the target keeps its old content.
        if (!cause.empty()) ::unlink(file.temp_name.c_str());
    }
    return cause;
}

void forget(OpenFile& file) {
    // Output descriptors are closed by commit or by files_close_all, not here; resetting the
    // record frees the number.
    if (file.mode == FileMode::kInput && file.fd >= 0) ::close(file.fd);
    file = OpenFile{};
}

}  // namespace

// A negative count lifts the limit.
void files_fail_writes_after(int64_t bytes) { write_limit = bytes; }

// With commit_outputs false each open output's temporary file is closed and removed, leaving its
// target untouched; when committing, the cause of a failure is dropped unreported.
void files_close_all(bool commit_outputs) {
    for (OpenFile& file : platform().files) {
        if (!file.open) continue;
        if (file.mode == FileMode::kOutput && file.fd >= 0) {
            if (commit_outputs) {
                commit(file);
            } else {
                ::close(file.fd);
                ::unlink(file.temp_name.c_str());
            }
        }
        forget(file);
    }
}

// The lowest free number, or 0 after a report when all kMaxFiles are taken.
int file_free_number() {
    auto& files = platform().files;
    for (int n = 1; n <= PlatformState::kMaxFiles; ++n) {
        if (!files[static_cast<size_t>(n)].open) return n;
    }
    report_failure("file_free_number", "too many files open");
    return 0;
}

int16_t file_exists(std::string_view name) {
    struct stat info {};
    std::string path(name);
    // stat follows links; a missing name, a failed stat and anything but a regular file, a folder
    // for one, all give kFalse.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? kTrue : kFalse;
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
    std::string path(name);
    struct stat info {};
    // When stat fails this is false and the open below reports the system's cause.
    bool is_folder = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);

    if (mode == FileMode::kInput) {
        if (is_folder) {
            file.open_failed = true;
            report_failure("file_open", "cannot open " + shown_name(name) + ": it is a folder");
            return;
        }
        file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file.fd < 0) {
            file.open_failed = true;
            report_failure("file_open", "cannot open " + shown_name(name) + ": " + cause_of(errno));
            return;
        }
        // The reader pulls chunks through this function: a byte count, 0 at the end of the file,
        // or the negated errno of a failed read, with interrupted reads retried.
        file.reader = ItemReader([fd = file.fd](char* buffer, size_t size) -> long {
            for (;;) {
                const ssize_t n = ::read(fd, buffer, size);
                if (n >= 0) return n;
                if (errno != EINTR) return -errno;
            }
        });
        return;
    }

    if (is_folder) {
        file.open_failed = true;
        report_failure("file_open", "cannot create " + shown_name(name) + ": it is a folder");
        return;
    }
    // The output goes to the name plus ".tmp" beside it, "SAVE" writing "SAVE.tmp"; O_TRUNC
    // empties a leftover of that name, and the target itself is not touched before file_close.
    file.temp_name = path + ".tmp";
    file.fd = ::open(file.temp_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file.fd < 0) {
        file.open_failed = true;
        // fd stays -1, so print_line returns quietly and commit has nothing to finish.
        report_failure("file_open", "cannot create " + shown_name(name) + ": " + cause_of(errno));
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
    // A file whose open failed reads as ended, so a loop testing for the end stops without further
    // reports.
    if (file->open_failed) return kTrue;
    // Finding the end may read the next chunk, which is why a read error is checked right after.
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
    // The failed open was reported by file_open, so this stays quiet.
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
    // An item outside the int16_t range comes back flagged; it is reported and 0 returned in its
    // place.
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

// A space follows the number's text, then the line ends.
void file_print(int number, int value) { print_line(number, text_from_int(value) + " "); }

void file_print(int number, std::string_view text) { print_line(number, std::string(text)); }

void file_close(int number) {
    // Closing a bad number or one not open does nothing and reports nothing.
    if (number < 1 || number > PlatformState::kMaxFiles) return;
    OpenFile& file = platform().files[static_cast<size_t>(number)];
    if (!file.open) return;
    std::string cause;
    if (file.mode == FileMode::kOutput) cause = commit(file);
    // Copied because forget resets the record, name included.
    std::string name = file.name;
    forget(file);
    // Reported after forget, so the number is free again even when the save failed.
    if (!cause.empty()) {
        report_failure("file_close", "cannot write " + shown_name(name) + ": " + cause +
                                         "; the old file is kept");
    }
}
