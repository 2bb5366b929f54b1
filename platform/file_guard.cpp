// The checks made before a file of the game is read or written.
#include "platform/file_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>
#include <vector>

#include "platform/platform_state.h"

namespace {

constexpr int kMostLinks = 40;  // as many as the system follows in one path
// A lease holder is told of the open and has this long, in steps, to let go.
constexpr int kLeaseTries = 50;
constexpr auto kLeaseStep = std::chrono::milliseconds(10);

}  // namespace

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

bool is_strangers_link(const std::string& name) {
    const uid_t me = ::geteuid();
    std::string path = name;
    // The links are read here only to be checked; the system follows them when
    // the file is opened, and reports a chain too long for it.
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return false;
        std::string folder, base;
        split_path(path, folder, base);
        struct stat shared {};
        if (::stat(folder.c_str(), &shared) == 0 && (shared.st_mode & S_ISVTX) != 0 &&
            (shared.st_mode & S_IWOTH) != 0 && link.st_uid != me && link.st_uid != shared.st_uid) {
            return true;
        }
        std::vector<char> target(PATH_MAX);
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) == target.size()) return false;
        std::string next(target.data(), static_cast<size_t>(n));
        // A relative link is relative to the folder that holds it.
        if (next[0] != '/') next = folder + "/" + next;
        path = next;
    }
    return false;
}

std::string not_a_file(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

int open_without_waiting(const std::string& name, int flags, mode_t mode) {
    for (int tries = 1;; ++tries) {
        const int fd = ::open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
        if (fd >= 0 || (errno != EINTR && (errno != EWOULDBLOCK || tries >= kLeaseTries))) {
            return fd;
        }
        if (errno == EWOULDBLOCK) std::this_thread::sleep_for(kLeaseStep);
    }
}

std::string why_not_opened(const std::string& name, int error) {
    struct stat info {};
    if (error == ENXIO && ::stat(name.c_str(), &info) == 0 && !not_a_file(info.st_mode).empty()) {
        return "it is " + not_a_file(info.st_mode);
    }
    return cause_of(error);
}
