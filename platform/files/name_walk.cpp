// The walk along a file's name, link by link, and the open at its end.
#include "platform/files/name_walk.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/files/file_seams.h"
#include "platform/platform_state.h"

namespace {

// A lease holder is told of the open and has this long, in steps, to let go.
constexpr int kLeaseTries = 50;
constexpr auto kLeaseStep = std::chrono::milliseconds(10);

// True when the link described by link, in the folder described by holder, is
// one the walk refuses: another user's link in a shared folder.
bool strangers_link(const struct stat& link, const struct stat& holder) {
    const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
    const uid_t me = ::geteuid();
    return shared && link.st_uid != me && link.st_uid != holder.st_uid;
}

// The text of the link open at fd, read from that very link; false with errno set.
bool read_link(int fd, std::string& target) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlinkat(fd, "", buffer, sizeof buffer);
    if (n < 0) return false;
    if (static_cast<size_t>(n) == sizeof buffer) {
        errno = ENAMETOOLONG;
        return false;
    }
    if (n == 0) {
        errno = ENOENT;
        return false;
    }
    target.assign(buffer, static_cast<size_t>(n));
    return true;
}

Place failed(int error) {
    Place place;
    place.error = error;
    return place;
}

// openat without following a link at base, without blocking on a pipe, a device
// or a lease. The descriptor, or -1 with errno set.
int open_at_without_waiting(int folder, const std::string& base, int flags) {
    for (int tries = 1;; ++tries) {
        const int fd =
            ::openat(folder, base.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0 || (errno != EINTR && (errno != EWOULDBLOCK || tries >= kLeaseTries))) {
            return fd;
        }
        if (errno == EWOULDBLOCK) std::this_thread::sleep_for(kLeaseStep);
    }
}

}  // namespace

Place walk_name(const std::string& name) {
    if (name.empty()) return failed(ENOENT);
    UniqueFd folder(::open(name[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return failed(errno);
    std::string todo = name;  // what is still to be walked, from folder
    size_t at = 0;
    int links = 0;
    for (;;) {
        while (at < todo.size() && todo[at] == '/') ++at;
        if (at == todo.size()) {
            // The name ends in the folder itself ("/", or a link to a folder with a slash).
            Place place;
            if (::fstat(folder.get(), &place.info) != 0) return failed(errno);
            place.found = true;
            place.base = ".";
            place.folder = std::move(folder);
            return place;
        }
        size_t end = todo.find('/', at);
        if (end == std::string::npos) end = todo.size();
        const std::string part = todo.substr(at, end - at);
        size_t next = end;
        while (next < todo.size() && todo[next] == '/') ++next;
        const bool last = next == todo.size();
        const bool must_be_folder = last && end < todo.size();  // a slash after the last entry

        UniqueFd entry(::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (!entry) {
            if (errno != ENOENT || !last || must_be_folder) return failed(errno);
            Place place;  // a free name: a new file may be made there
            place.folder = std::move(folder);
            place.base = part;
            return place;
        }
        struct stat info {};
        if (::fstat(entry.get(), &info) != 0) return failed(errno);
        seam::between_walk_steps();

        if (S_ISLNK(info.st_mode)) {
            const bool the_name_itself = links == 0 && last;
            if (++links > kMostLinks) return failed(ELOOP);
            struct stat holder {};
            if (::fstat(folder.get(), &holder) != 0) return failed(errno);
            if (strangers_link(info, holder)) {
                return failed(the_name_itself ? kStrangersLinkAtTheName : kStrangersLinkOnTheWay);
            }
            std::string target;
            if (!read_link(entry.get(), target)) return failed(errno);
            // The rest of the name goes on from where the link leads; a relative
            // link leads on from the folder that holds it.
            todo = target + todo.substr(end);
            at = 0;
            if (target[0] == '/') {
                folder.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!folder) return failed(errno);
            }
            continue;
        }
        if (last && !must_be_folder) {
            Place place;
            place.folder = std::move(folder);
            place.base = part;
            place.found = true;
            place.info = info;
            return place;
        }
        if (!S_ISDIR(info.st_mode)) return failed(ENOTDIR);
        folder = std::move(entry);
        at = end;
    }
}

Place open_name(const std::string& name, int flags) {
    // Each new walk is owed to an entry that changed under it; a name that keeps
    // changing is given up on as a chain of links that never ends.
    for (int walks = 0; walks <= kMostLinks; ++walks) {
        Place place = walk_name(name);
        if (place.error != 0 || !place.found || !S_ISREG(place.info.st_mode)) return place;
        UniqueFd file(open_at_without_waiting(place.folder.get(), place.base, flags));
        if (!file) {
            // A link or nothing at all stands there now: walk again.
            if (errno == ELOOP || errno == ENOENT) continue;
            place.error = errno;
            return place;
        }
        struct stat now {};
        if (::fstat(file.get(), &now) != 0) return failed(errno);
        if (now.st_dev != place.info.st_dev || now.st_ino != place.info.st_ino) continue;
        place.info = now;
        place.file = std::move(file);
        return place;
    }
    return failed(ELOOP);
}

std::string walk_failure(int error) {
    if (error == kStrangersLinkAtTheName) return "it is another user's link in a shared folder";
    if (error == kStrangersLinkOnTheWay) {
        return "it leads through another user's link in a shared folder";
    }
    return cause_of(error);
}

std::string not_a_file(mode_t mode) {
    if (S_ISREG(mode)) return "";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}
