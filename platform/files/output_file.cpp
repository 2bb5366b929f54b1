// Writing a file as careful editors do. The file is replaced by a new one (made
// under a fresh name beside it, never an existing entry or a link, synced and
// renamed over it, the folder synced after) only when the new file carries all
// the old one had and nothing stands in the way of the rename: one name, a
// folder whose entries may be renamed and removed, no mount at the name.
// Otherwise, and wherever the new file fails for want of room or its rename is
// refused, the old file, kept open until then, is written in place: whole, in
// one write at its start, then cut to that length and synced. Nothing is ever
// done worse than a plain write would do it.
#include "platform/files/output_file.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <stdio.h>  // renameat2
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <ctime>
#include <thread>

#include "platform/files/carry_over.h"
#include "platform/files/file_seams.h"
#include "platform/platform_state.h"

namespace {

constexpr int kTempNameTries = 100;
constexpr size_t kTempSuffix = 17;  // ".tmp-" and 12 symbols
// Another save in place holds the file's lock for a moment; after this many
// tries, 10 ms apart, the file is written all the same.
constexpr int kLockTries = 100;

// base, cut to leave room, plus a suffix that nobody can guess ahead.
std::string fresh_temp_name(const std::string& base, size_t name_max) {
    std::string planned = seam::next_temp_name();
    if (!planned.empty()) return planned;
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
// or follows a link planted there. The file, or none with error set.
UniqueFd make_temp(int folder, const std::string& base, mode_t mode, std::string& temp,
                   int& error) {
    const long limit = ::fpathconf(folder, _PC_NAME_MAX);
    const size_t name_max = limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
    for (int tries = 0; tries < kTempNameTries; ++tries) {
        temp = fresh_temp_name(base, name_max);
        UniqueFd fd(::openat(folder, temp.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd) return fd;
        error = errno;
        if (error != EEXIST) break;
    }
    temp.clear();
    return UniqueFd();
}

// Why no new file may be made beside the old one: no right to.
bool no_right(int error) { return error == EACCES || error == EPERM || error == EROFS; }

bool no_room(int error) { return error == ENOSPC || error == EDQUOT; }

// A rename that the folder or the name refuses, while the old file stays where
// it is: a mount at the name, a folder that lets nothing be renamed.
bool rename_refused(int error) {
    return error == EBUSY || error == EPERM || error == EACCES || error == EXDEV ||
           error == EROFS || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

// A file system that has no hard links.
bool no_links(int error) { return error == EPERM || error == ENOSYS || error == EOPNOTSUPP; }

// False when folder has the append-only or immutable flag: its entries may not
// be renamed or removed, so nothing is made beside a file there. Where the flags
// cannot be known, the rename's own answer decides.
bool lets_entries_go(int folder) {
    constexpr unsigned kFixed = STATX_ATTR_APPEND | STATX_ATTR_IMMUTABLE;
    struct statx info {};
    if (::statx(folder, "", AT_EMPTY_PATH, STATX_TYPE, &info) == 0 &&
        (info.stx_attributes_mask & kFixed) == kFixed) {
        return (info.stx_attributes & kFixed) == 0;
    }
    const UniqueFd readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    int flags = 0;
    if (readable && ::ioctl(readable.get(), FS_IOC_GETFLAGS, &flags) == 0) {
        return (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) == 0;
    }
    return true;
}

// True when the file open at fd is mounted at its name (a bind mount, as
// containers do): nothing can be renamed over it.
bool is_mount_root(int fd) {
    struct statx info {};
    return ::statx(fd, "", AT_EMPTY_PATH, STATX_TYPE, &info) == 0 &&
           (info.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
           (info.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// The test seam's answer for call, as the system gives one: -1 with errno set.
int seam_says(FileCall call) {
    if (const int error = seam::error_of(call)) {
        errno = error;
        return -1;
    }
    return 0;
}

// Writes all of bytes, counting into written; false with error set when a write
// fails. The seams fail a write as a full disk does.
bool write_all(int fd, std::string_view bytes, FileCall call, size_t& written, int& error) {
    if (seam_says(call) != 0) {
        error = errno;
        return false;
    }
    int64_t& limit = seam::write_limit();
    while (!bytes.empty()) {
        size_t chunk = bytes.size();
        bool cut = false;
        if (limit >= 0 && static_cast<int64_t>(chunk) > limit) {
            chunk = static_cast<size_t>(limit);
            cut = true;
        }
        const ssize_t n = chunk > 0 ? ::write(fd, bytes.data(), chunk) : 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        if (limit >= 0) limit -= n;
        written += static_cast<size_t>(n);
        bytes.remove_prefix(static_cast<size_t>(n));
        if (cut && static_cast<size_t>(n) == chunk) {
            error = ENOSPC;
            return false;
        }
    }
    return true;
}

// Syncs and closes fd: 0, or the errno of the first step that failed.
int sync_and_close(UniqueFd& fd) {
    int error = ::fsync(fd.get()) != 0 ? errno : 0;
    const int closed = fd.close();
    return error != 0 ? error : closed;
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

std::string OutputFile::open(const std::string& name, bool create_only) {
    name_ = name;
    create_only_ = create_only;
    const std::string cannot_create = "cannot create " + shown_name(name) + ": ";
    const std::string cannot_open = "cannot open " + shown_name(name) + " for writing: ";
    // To make a file only the name is walked: whatever stands there is left as it is.
    Place place = create_only ? walk_name(name) : open_name(name, O_WRONLY);
    if (place.found && S_ISDIR(place.info.st_mode)) return cannot_create + "it is a folder";
    if (place.error != 0) {
        return (create_only ? cannot_create : cannot_open) + walk_failure(place.error);
    }
    if (!place.found) return open_new(place);
    if (create_only) return "";
    if (!S_ISREG(place.info.st_mode))
        return cannot_open + "it is " + not_a_file(place.info.st_mode);
    return choose_way(place);
}

// An old regular file, open for writing: replaced by a new file where that loses
// nothing and the folder allows it, else written in place.
std::string OutputFile::choose_way(Place& place) {
    folder_ = std::move(place.folder);
    base_ = place.base;
    old_ = std::move(place.file);
    old_info_ = place.info;
    way_ = Way::kInPlace;
    if (old_info_.st_nlink != 1 || !lets_entries_go(folder_.get()) || is_mount_root(old_.get())) {
        return "";
    }
    int error = 0;
    new_ = make_temp(folder_.get(), base_, 0600, temp_, error);
    if (!new_) {
        if (no_right(error)) return "";
        way_ = Way::kReplace;
        if (no_room(error)) {
            no_room_ = error;
            return "";
        }
        const std::string cause = failed_write(error);
        *this = OutputFile{};
        return cause;
    }
    way_ = Way::kReplace;
    if (!carry_over(old_.get(), old_info_, new_.get())) {
        drop_new();
        way_ = Way::kInPlace;
    }
    return "";
}

// Nothing at the name (or behind its last link): a new file beside it, or in a
// folder whose entries stay where they are made, the file itself.
std::string OutputFile::open_new(Place& place) {
    folder_ = std::move(place.folder);
    base_ = place.base;
    if (!lets_entries_go(folder_.get())) return open_exclusive();
    int error = 0;
    new_ = make_temp(folder_.get(), base_, 0666, temp_, error);  // 0666 less the umask
    if (!new_) return "cannot create " + shown_name(name_) + ": " + cause_of(error);
    way_ = Way::kNew;
    return "";
}

// Makes the file under its own name, only while the name is free.
std::string OutputFile::open_exclusive() {
    way_ = Way::kExclusive;
    new_.reset(::openat(folder_.get(), base_.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!new_) {
        if (errno == EEXIST) return gave_way();
        return "cannot create " + shown_name(name_) + ": " + cause_of(errno);
    }
    made_ = true;
    return "";
}

std::string OutputFile::write(std::string_view bytes) {
    content_.append(bytes);
    if (way_ == Way::kInPlace || way_ == Way::kExclusive || !new_) return "";
    size_t written = 0;
    int error = 0;
    if (write_all(new_.get(), bytes, FileCall::kWriteNewFile, written, error)) return "";
    drop_new();
    if (way_ == Way::kReplace && no_room(error)) {
        // No room for a second copy: the old file's own room may still take it.
        no_room_ = error;
        return "";
    }
    return failed_write(error);
}

std::string OutputFile::failed_write(int error, const char* what_became) const {
    std::string fate;
    switch (way_) {
        case Way::kInPlace:
            fate = "the file may be incomplete";
            break;
        case Way::kReplace:
            fate = "the old file is kept";
            break;
        case Way::kNew:
        case Way::kExclusive:
            fate = "no file was made";
            break;
    }
    if (what_became != nullptr) fate = what_became;
    if (!left_.empty()) {
        fate = (way_ == Way::kReplace ? fate + "; " : "") + shown_name(left_) + " is left behind";
    }
    return "cannot write " + shown_name(name_) + ": " + cause_of(error) + "; " + fate;
}

std::string OutputFile::finish() {
    std::string cause;
    if (is_open()) {
        switch (way_) {
            case Way::kInPlace:
                cause = write_in_place();
                break;
            case Way::kReplace:
                cause = no_room_ != 0 ? in_place_if_it_fits() : finish_replace();
                break;
            case Way::kNew:
                cause = finish_new();
                break;
            case Way::kExclusive:
                cause = finish_exclusive();
                break;
        }
    }
    if (cause.empty() && !left_.empty()) {
        cause = "saved " + shown_name(name_) + ", but " + shown_name(left_) + " is left behind";
    }
    *this = OutputFile{};
    return cause;
}

std::string OutputFile::finish_replace() {
    if (const int error = sync_and_close(new_)) {
        drop_new();
        return failed_write(error);
    }
    seam::before_naming();
    if (seam_says(FileCall::kRename) == 0 &&
        ::renameat(folder_.get(), temp_.c_str(), folder_.get(), base_.c_str()) == 0) {
        temp_.clear();
        return synced_folder();
    }
    const int error = errno;
    drop_new();
    if (rename_refused(error)) return write_in_place();
    return "cannot rename the new " + shown_name(name_) + " over the old one: " + cause_of(error) +
           "; the old file is kept";
}

std::string OutputFile::finish_new() {
    if (const int error = sync_and_close(new_)) {
        drop_new();
        return failed_write(error);
    }
    seam::before_naming();
    int named = seam_says(FileCall::kRenameNoReplace);
    if (named == 0) {
        named = ::renameat2(folder_.get(), temp_.c_str(), folder_.get(), base_.c_str(),
                            RENAME_NOREPLACE);
    }
    if (named != 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
        // A file system without that rename: a second name, then the first one goes.
        named = seam_says(FileCall::kLink);
        if (named == 0)
            named = ::linkat(folder_.get(), temp_.c_str(), folder_.get(), base_.c_str(), 0);
        if (named == 0) {
            drop_new();
            return synced_folder();
        }
        if (no_links(errno)) {
            // Nor hard links: the file is made under its own name, only while it is free.
            drop_new();
            const std::string cause = open_exclusive();
            return cause.empty() && new_ ? finish_exclusive() : cause;
        }
    }
    if (named != 0) {
        const int error = errno;
        drop_new();
        if (error == EEXIST) return gave_way();
        return "cannot name the new file " + shown_name(name_) + ": " + cause_of(error) + "; " +
               (left_.empty() ? "no file was made" : shown_name(left_) + " is left behind");
    }
    temp_.clear();
    return synced_folder();
}

std::string OutputFile::finish_exclusive() {
    size_t written = 0;
    int error = 0;
    if (write_all(new_.get(), content_, FileCall::kWriteNewFile, written, error)) {
        error = sync_and_close(new_);
    }
    if (error == 0) return synced_folder();
    return failed_write(error, remove_made()  ? "no file was made"
                               : written == 0 ? "an empty file is left"
                                              : "the file may be incomplete");
}

// The new file found no room: the old file takes the content where it fits in
// the room the old file already holds, else it is kept as it is.
std::string OutputFile::in_place_if_it_fits() {
    struct stat now {};
    if (::fstat(old_.get(), &now) != 0) return failed_write(errno);
    const off_t room = std::max<off_t>(now.st_size, static_cast<off_t>(now.st_blocks) * 512);
    if (static_cast<off_t>(content_.size()) > room) return failed_write(no_room_);
    return write_in_place();
}

std::string OutputFile::write_in_place() {
    way_ = Way::kInPlace;
    lock_for_writing(old_.get());
    size_t written = 0;
    int error = 0;
    if (::lseek(old_.get(), 0, SEEK_SET) != 0) {
        error = errno;
    } else if (!write_all(old_.get(), content_, FileCall::kWriteInPlace, written, error)) {
        if (written == 0) return failed_write(error, "the old file is kept");
        // Nothing of the old file is left behind what was written.
        if (::ftruncate(old_.get(), static_cast<off_t>(written)) != 0) {
            // The report says already that the file may be incomplete.
        }
    } else if (::ftruncate(old_.get(), static_cast<off_t>(content_.size())) != 0 ||
               ::fsync(old_.get()) != 0) {
        error = errno;
    }
    const int closed = old_.close();
    if (error == 0) error = closed;
    return error != 0 ? failed_write(error) : "";
}

std::string OutputFile::synced_folder() const {
    // A folder the user may write but not read cannot be synced; its files are.
    const UniqueFd readable(::openat(folder_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable && ::fsync(readable.get()) != 0 && errno != EINVAL) {
        return "saved " + shown_name(name_) +
               ", but its folder could not be synced: " + cause_of(errno);
    }
    return "";
}

std::string OutputFile::gave_way() const {
    return create_only_ ? ""
                        : "cannot create " + shown_name(name_) +
                              ": a file of that name appeared meanwhile; that file is kept";
}

// Closes the new file and removes the name it was made under, unless that is
// the file's own name (kExclusive): it is then kept, being all there is.
void OutputFile::drop_new() {
    new_.reset();
    if (!temp_.empty() && folder_ &&
        (seam_says(FileCall::kRemove) != 0 || ::unlinkat(folder_.get(), temp_.c_str(), 0) != 0) &&
        errno != ENOENT) {
        left_ = temp_;
    }
    temp_.clear();
}

// Removes the file made under its own name (kExclusive), while its name still
// holds it and the folder lets it go; true when it is gone.
bool OutputFile::remove_made() {
    struct stat made {
    }, there{};
    const bool removed =
        made_ && new_ && ::fstat(new_.get(), &made) == 0 &&
        ::fstatat(folder_.get(), base_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        made.st_dev == there.st_dev && made.st_ino == there.st_ino &&
        seam_says(FileCall::kRemove) == 0 && ::unlinkat(folder_.get(), base_.c_str(), 0) == 0;
    new_.reset();
    return removed;
}

void OutputFile::abandon() {
    remove_made();
    drop_new();
    *this = OutputFile{};
}
