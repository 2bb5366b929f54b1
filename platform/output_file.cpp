// Writing a file as careful editors do. The system follows the name's links and
// opens the file; its folder and name are learnt from what was opened. The file
// is replaced by a new one (made under a fresh name beside it, never an existing
// entry or a link, synced and renamed over it, the folder synced after) only
// when the new file carries all the old one had: its only name, its owner and
// group, its mode and its extended attributes (ACLs among them). Otherwise, and
// where no new file may be made, it is written in place: whole, in one write at
// its start, then cut to that length and synced.
#include "platform/output_file.h"

#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "platform/file_guard.h"
#include "platform/platform_state.h"

namespace {

int64_t write_limit = -1;                     // test seam: bytes still allowed, -1 = no limit
std::vector<std::string> planned_temp_names;  // test seam: tried first, in order
std::function<void()> before_naming;          // test seam: runs before a new file takes its name

constexpr int kTempNameTries = 100;
constexpr size_t kTempSuffix = 17;  // ".tmp-" and 12 symbols
// Another save in place holds the file's lock for a moment; after this many
// tries, 10 ms apart, the file is written all the same.
constexpr int kLockTries = 100;

// The folder, opened to make files in; a folder the user may write but not list
// still takes new files. -1 with errno set.
int open_folder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    return fd;
}

// Opens folder into folder_fd when base there is the file of info, links not followed.
bool holds(const std::string& folder, const std::string& base, const struct stat& info,
           int& folder_fd) {
    folder_fd = open_folder(folder);
    if (folder_fd < 0) return false;
    struct stat there {};
    if (::fstatat(folder_fd, base.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        there.st_dev == info.st_dev && there.st_ino == info.st_ino) {
        return true;
    }
    ::close(folder_fd);
    folder_fd = -1;
    return false;
}

// The folder and name of the file that name opened at fd: the name itself when
// no link led elsewhere, else where the system says the descriptor's file is.
// False when they cannot be known for sure (no /proc, the file moved or went).
bool locate(const std::string& name, int fd, const struct stat& info, int& folder_fd,
            std::string& base) {
    std::string folder;
    split_path(name, folder, base);
    if (holds(folder, base, info, folder_fd)) return true;
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) == target.size() || target[0] != '/') return false;
    split_path(std::string(target.data(), static_cast<size_t>(n)), folder, base);
    return holds(folder, base, info, folder_fd);
}

// base, cut to leave room, plus a suffix that nobody can guess ahead.
std::string fresh_temp_name(const std::string& base, size_t name_max) {
    if (!planned_temp_names.empty()) {
        std::string name = planned_temp_names.front();
        planned_temp_names.erase(planned_temp_names.begin());
        return name;
    }
    static constexpr char kSymbols[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[12];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // No random source: a guessable name, which O_EXCL still keeps safe.
        static unsigned counter = 0;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const unsigned long mix = static_cast<unsigned long>(now.tv_nsec) ^
                                  (static_cast<unsigned long>(::getpid()) << 20) ^ ++counter;
        for (size_t i = 0; i < sizeof random; ++i)
            random[i] = static_cast<unsigned char>(mix >> (i % 8 * 8));
    }
    std::string name =
        base.substr(0, name_max > kTempSuffix ? name_max - kTempSuffix : 0) + ".tmp-";
    for (unsigned char r : random) name += kSymbols[r % (sizeof kSymbols - 1)];
    return name;
}

// Creates a new file in folder under a fresh name; never opens an existing entry
// or follows a link planted there. The descriptor, or -1 with errno set.
int make_temp(int folder, const std::string& base, mode_t mode, std::string& temp) {
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    const size_t name_max = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
    for (int tries = 0; tries < kTempNameTries; ++tries) {
        temp = fresh_temp_name(base, name_max);
        const int fd = ::openat(folder, temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    temp.clear();
    return -1;
}

// Why no new file may be made beside the old one: no right to, or no room.
// Only then is the file written in place instead.
bool no_right_or_room(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOSPC ||
           error == EDQUOT;
}

using Attributes = std::map<std::string, std::string>;

// The extended attributes of fd, ACLs among them; nothing when they cannot all be read.
std::optional<Attributes> attributes(int fd) {
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP ? std::optional<Attributes>(Attributes{}) : std::nullopt;
    std::string names(static_cast<size_t>(size), '\0');
    if (::flistxattr(fd, names.data(), names.size()) != size) return std::nullopt;
    Attributes all;
    for (size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
        const std::string name = names.c_str() + at;
        const ssize_t length = ::fgetxattr(fd, name.c_str(), nullptr, 0);
        if (length < 0) return std::nullopt;
        std::string value(static_cast<size_t>(length), '\0');
        if (::fgetxattr(fd, name.c_str(), value.data(), value.size()) != length)
            return std::nullopt;
        all[name] = value;
    }
    return all;
}

// Gives the new file at to what the old file at from has: owner and group, the
// extended attributes exactly, and the mode. False when anything differs after.
bool carry_over(int from, const struct stat& old, int to) {
    // The owner and group first (a change of owner clears set-id bits), then the
    // attributes, then the mode, which keeps the ACL's mask as the old file had it.
    [[maybe_unused]] const int owner_kept = ::fchown(to, old.st_uid, old.st_gid);
    const std::optional<Attributes> wanted = attributes(from);
    const std::optional<Attributes> made = attributes(to);
    if (!wanted || !made) return false;
    for (const auto& [name, value] : *made) {
        if (wanted->count(name) == 0 && ::fremovexattr(to, name.c_str()) != 0) return false;
    }
    for (const auto& [name, value] : *wanted) {
        const auto there = made->find(name);
        if ((there == made->end() || there->second != value) &&
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) {
            return false;
        }
    }
    [[maybe_unused]] const int mode_kept = ::fchmod(to, old.st_mode & 07777);
    struct stat now {};
    return ::fstat(to, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777) && attributes(to) == wanted;
}

// Writes all of bytes; false with error set when a write fails. The seam's
// limit fails a write as a full disk does.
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

// Takes the lock that saves in place share, so that two of them never mix;
// after a while without it the file is written all the same.
void lock_for_writing(int fd) {
    for (int tries = 0; tries < kLockTries; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

void files_fail_writes_after(int64_t bytes) { write_limit = bytes; }

void files_next_temp_names(std::vector<std::string> names) {
    planned_temp_names = std::move(names);
}

void files_before_naming(std::function<void()> hook) { before_naming = std::move(hook); }

std::string OutputFile::open(const std::string& name, bool create_only) {
    name_ = name;
    create_only_ = create_only;
    const std::string cannot_open = "cannot open " + shown_name(name) + " for writing: ";
    if (is_strangers_link(name)) return cannot_open + kStrangersLink;
    if (create_only) {
        // Only looks: whatever stands at the name is left as it is.
        const int probe = ::open(name.c_str(), O_PATH | O_CLOEXEC);
        if (probe < 0 && errno != ENOENT) {
            return "cannot create " + shown_name(name) + ": " + cause_of(errno);
        }
        if (probe >= 0) {
            struct stat info {};
            const bool folder = ::fstat(probe, &info) == 0 && S_ISDIR(info.st_mode);
            ::close(probe);
            return folder ? "cannot create " + shown_name(name) + ": it is a folder" : "";
        }
        return open_new(true);
    }
    const int old_fd = open_without_waiting(name, O_WRONLY);
    if (old_fd < 0) {
        const int error = errno;
        if (error == ENOENT) return open_new(false);
        if (error == EISDIR) return "cannot create " + shown_name(name) + ": it is a folder";
        return cannot_open + why_not_opened(name, error);
    }
    struct stat old {};
    if (::fstat(old_fd, &old) != 0 || !S_ISREG(old.st_mode)) {
        const std::string cause =
            S_ISREG(old.st_mode) ? cause_of(errno) : "it is " + not_a_file(old.st_mode);
        ::close(old_fd);
        return cannot_open + cause;
    }
    return choose_way(old_fd, old);
}

// No file at the name: a new file beside it, or, behind a link that leads
// nowhere, the file the system creates there.
std::string OutputFile::open_new(bool create_only) {
    struct stat info {};
    if (::lstat(name_.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // The system creates the file the link leads to; unless something was made
        // there meanwhile, it is empty and is written in place.
        const int fd = open_without_waiting(name_, O_WRONLY | O_CREAT, 0666);
        if (fd < 0)
            return "cannot create " + shown_name(name_) + ": " + why_not_opened(name_, errno);
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0) {
            ::close(fd);
            if (create_only) return "";
            return "cannot create " + shown_name(name_) + ": " +
                   (S_ISREG(info.st_mode)
                        ? "a file of that name appeared meanwhile; that file is kept"
                        : "it is " + not_a_file(info.st_mode));
        }
        fd_ = fd;
        way_ = Way::kInPlace;
        return "";
    }
    std::string folder;
    split_path(name_, folder, base_);
    folder_fd_ = open_folder(folder);
    if (folder_fd_ >= 0) {
        // The usual mode of a new file: 0666 less the umask.
        fd_ = make_temp(folder_fd_, base_, 0666, temp_);
    }
    if (fd_ < 0) {
        const std::string cause = "cannot create " + shown_name(name_) + ": " + cause_of(errno);
        close_all();
        return cause;
    }
    way_ = Way::kNew;
    return "";
}

// An old regular file, open for writing at old_fd: replaced by a new file where
// that loses nothing, else written in place. "" or the cause of the failure.
std::string OutputFile::choose_way(int old_fd, const struct stat& old) {
    if (old.st_nlink == 1 && locate(name_, old_fd, old, folder_fd_, base_)) {
        const int temp_fd = make_temp(folder_fd_, base_, 0600, temp_);
        if (temp_fd >= 0 && carry_over(old_fd, old, temp_fd)) {
            ::close(old_fd);
            fd_ = temp_fd;
            way_ = Way::kReplace;
            return "";
        }
        if (temp_fd >= 0) {
            ::close(temp_fd);
            ::unlinkat(folder_fd_, temp_.c_str(), 0);
        } else if (!no_right_or_room(errno)) {
            const std::string cause = failed_write(errno);  // the old file is kept
            ::close(old_fd);
            close_all();
            return cause;
        }
    }
    fd_ = old_fd;
    way_ = Way::kInPlace;
    return "";
}

std::string OutputFile::write(std::string_view bytes) {
    if (way_ == Way::kInPlace) {
        pending_.append(bytes);
        return "";
    }
    int error = 0;
    return write_all(fd_, bytes, error) ? "" : failed_write(error);
}

std::string OutputFile::failed_write(int error) const {
    const char* fate = way_ == Way::kInPlace ? "the file may be incomplete"
                       : way_ == Way::kNew   ? "no file was made"
                                             : "the old file is kept";
    return "cannot write " + shown_name(name_) + ": " + cause_of(error) + "; " + fate;
}

std::string OutputFile::finish() {
    std::string cause;
    if (fd_ >= 0) cause = way_ == Way::kInPlace ? finish_in_place() : finish_new_file();
    close_all();
    return cause;
}

std::string OutputFile::finish_in_place() {
    lock_for_writing(fd_);
    int error = 0;
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        error = errno;
    } else if (!write_all(fd_, pending_, error)) {
        // Nothing of the old file is left behind what was written.
        const off_t written = ::lseek(fd_, 0, SEEK_CUR);
        if (written >= 0 && ::ftruncate(fd_, written) != 0) {
            // The report says already that the file may be incomplete.
        }
    } else if (::ftruncate(fd_, static_cast<off_t>(pending_.size())) != 0 || ::fsync(fd_) != 0) {
        error = errno;
    }
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    return error != 0 ? failed_write(error) : "";
}

std::string OutputFile::finish_new_file() {
    int error = 0;
    if (::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    if (error == 0 && before_naming) before_naming();
    bool taken = false;  // the name was no longer free
    if (error == 0 && way_ == Way::kReplace) {
        if (::renameat(folder_fd_, temp_.c_str(), folder_fd_, base_.c_str()) != 0) error = errno;
    } else if (error == 0) {
        int named =
            ::renameat2(folder_fd_, temp_.c_str(), folder_fd_, base_.c_str(), RENAME_NOREPLACE);
        if (named != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without that rename: a second name, then the first one goes.
            named = ::linkat(folder_fd_, temp_.c_str(), folder_fd_, base_.c_str(), 0);
            if (named == 0) ::unlinkat(folder_fd_, temp_.c_str(), 0);
        }
        if (named != 0) {
            error = errno;
            taken = error == EEXIST;
        }
    }
    if (error != 0) {
        ::unlinkat(folder_fd_, temp_.c_str(), 0);
        if (!taken) return failed_write(error);
        return create_only_ ? ""
                            : "cannot create " + shown_name(name_) +
                                  ": a file of that name appeared meanwhile; that file is kept";
    }
    if (::fsync(folder_fd_) != 0 && errno != EINVAL && errno != EBADF) {
        // EBADF: a folder opened only to reach its files cannot be synced.
        return "saved " + shown_name(name_) +
               ", but its folder could not be synced: " + cause_of(errno);
    }
    return "";
}

void OutputFile::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (way_ != Way::kInPlace && !temp_.empty() && folder_fd_ >= 0) {
        ::unlinkat(folder_fd_, temp_.c_str(), 0);
    }
    close_all();
}

void OutputFile::close_all() {
    if (fd_ >= 0) ::close(fd_);
    if (folder_fd_ >= 0) ::close(folder_fd_);
    *this = OutputFile{};
}
