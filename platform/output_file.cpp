// Writing a file as a careful program does: through symbolic links to the file
// they lead to; into a new file made beside it (a fresh name, never an existing
// entry or a link) that is synced and renamed over it, with the old file's mode
// and, where the user may, its owner and group; the folder synced after.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <vector>

#include "platform/platform_state.h"

namespace {

int64_t write_limit = -1;                     // test seam: bytes still allowed, -1 = no limit
std::vector<std::string> planned_temp_names;  // test seam: tried first, in order

constexpr int kMaxLinksFollowed = 40;  // as many as the system follows in one path
constexpr int kTempNameTries = 100;

// Follows symbolic links from name to the path of the file they lead to, which
// need not exist yet; false (errno set) when the links cannot be followed.
bool follow_links(const std::string& name, std::string& path) {
    path = name;
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
        if (!S_ISLNK(info.st_mode)) return true;
        std::vector<char> target(PATH_MAX);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n < 0) return false;
        if (n == 0 || static_cast<size_t>(n) == target.size()) {
            errno = n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        std::string next(target.data(), static_cast<size_t>(n));
        // A relative link is relative to the folder that holds it.
        const size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    errno = ELOOP;
    return false;
}

void split_path(const std::string& path, std::string& folder, std::string& base) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        base = path;
    } else {
        folder = slash == 0 ? "/" : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
}

// base plus a suffix that nobody can guess ahead.
std::string fresh_temp_name(const std::string& base) {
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
    std::string name = base + ".tmp-";
    for (unsigned char r : random) name += kSymbols[r % (sizeof kSymbols - 1)];
    return name;
}

// Creates a new file in folder under a fresh name; never opens an existing entry
// or follows a link planted there. The descriptor, or -1 with errno set.
int make_temp(int folder, const std::string& base, mode_t mode, std::string& temp) {
    for (int tries = 0; tries < kTempNameTries; ++tries) {
        temp = fresh_temp_name(base);
        const int fd = ::openat(folder, temp.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EEXIST) break;
    }
    temp.clear();
    return -1;
}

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

}  // namespace

void files_fail_writes_after(int64_t bytes) { write_limit = bytes; }

void files_next_temp_names(std::vector<std::string> names) {
    planned_temp_names = std::move(names);
}

std::string OutputFile::open(const std::string& name) {
    name_ = name;
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return "cannot create " + shown_name(name) + ": it is a folder";
    }
    std::string path;
    if (!follow_links(name, path)) {
        return "cannot open " + shown_name(name) + " for writing: " + cause_of(errno);
    }
    std::string folder;
    split_path(path, folder, base_);
    folder_fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the user may write but not list still takes new files.
    if (folder_fd_ < 0 && errno == EACCES)
        folder_fd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd_ < 0) return "cannot create " + shown_name(name) + ": " + cause_of(errno);

    struct stat old {};
    if (::fstatat(folder_fd_, base_.c_str(), &old, AT_SYMLINK_NOFOLLOW) != 0) {
        const int error = errno;
        if (error != ENOENT) {
            close_all();
            return "cannot open " + shown_name(name) + " for writing: " + cause_of(error);
        }
        // A new file: the usual mode, 0666 less the umask.
        fd_ = make_temp(folder_fd_, base_, 0666, temp_);
        if (fd_ < 0) {
            const int make_error = errno;
            close_all();
            return "cannot create " + shown_name(name) + ": " + cause_of(make_error);
        }
        way_ = Way::kReplace;
        return "";
    }

    // The old file is replaced only when the user could open it for writing
    // (its mode, its owner, a read-only mount decide), and then as it is.
    had_old_ = true;
    const int old_fd =
        ::openat(folder_fd_, base_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (old_fd < 0) {
        const int error = errno;
        close_all();
        return "cannot open " + shown_name(name) + " for writing: " + cause_of(error);
    }
    const bool regular = ::fstat(old_fd, &old) == 0 && S_ISREG(old.st_mode);
    // In a folder with the sticky bit (as /tmp) only the owners may rename over a file.
    struct stat folder_info {};
    const uid_t me = ::geteuid();
    const bool owners_only = ::fstat(folder_fd_, &folder_info) == 0 &&
                             (folder_info.st_mode & S_ISVTX) != 0 && me != 0 && old.st_uid != me &&
                             folder_info.st_uid != me;
    if (regular && !owners_only) {
        fd_ = make_temp(folder_fd_, base_, 0600, temp_);
        if (fd_ >= 0) {
            ::close(old_fd);
            // The owner and group first (a change of owner clears set-id bits), then the mode.
            [[maybe_unused]] const int owner_kept = ::fchown(fd_, old.st_uid, old.st_gid);
            if (::fchmod(fd_, old.st_mode & 07777) != 0) {
                const int error = errno;
                abandon();
                return "cannot create " + shown_name(name) + ": " + cause_of(error);
            }
            way_ = Way::kReplace;
            return "";
        }
    }
    // No new file can be made there, only the owner may replace the file, or it is
    // a device or a pipe: it is written in place, emptied first when it is a file.
    if (regular && ::ftruncate(old_fd, 0) != 0) {
        const int error = errno;
        ::close(old_fd);
        close_all();
        return "cannot open " + shown_name(name) + " for writing: " + cause_of(error);
    }
    ::fcntl(old_fd, F_SETFL, ::fcntl(old_fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = old_fd;
    way_ = Way::kInPlace;
    return "";
}

std::string OutputFile::write(std::string_view bytes) {
    int error = 0;
    return write_all(fd_, bytes, error) ? "" : failed_write(error);
}

std::string OutputFile::failed_write(int error) const {
    const char* fate = way_ == Way::kInPlace ? "the file may be incomplete"
                       : had_old_            ? "the old file is kept"
                                             : "no file was made";
    return "cannot write " + shown_name(name_) + ": " + cause_of(error) + "; " + fate;
}

std::string OutputFile::finish() {
    if (fd_ < 0) {
        close_all();
        return "";
    }
    int error = 0;
    // A pipe or a device cannot be synced; nothing is lost there.
    if (::fsync(fd_) != 0 && errno != EINVAL) error = errno;
    if (::close(fd_) != 0 && error == 0) error = errno;
    fd_ = -1;
    std::string cause;
    if (way_ == Way::kReplace) {
        if (error == 0 && ::renameat(folder_fd_, temp_.c_str(), folder_fd_, base_.c_str()) != 0) {
            error = errno;
        }
        if (error != 0) {
            ::unlinkat(folder_fd_, temp_.c_str(), 0);
        } else if (::fsync(folder_fd_) != 0 && errno != EINVAL && errno != EBADF) {
            // EBADF: a folder opened only to reach its files cannot be synced.
            cause = "saved " + shown_name(name_) +
                    ", but its folder could not be synced: " + cause_of(errno);
        }
    }
    if (error != 0) cause = failed_write(error);
    close_all();
    return cause;
}

void OutputFile::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (way_ == Way::kReplace && !temp_.empty() && folder_fd_ >= 0) {
        ::unlinkat(folder_fd_, temp_.c_str(), 0);
    }
    close_all();
}

void OutputFile::close_all() {
    if (fd_ >= 0) ::close(fd_);
    if (folder_fd_ >= 0) ::close(folder_fd_);
    *this = OutputFile{};
}
