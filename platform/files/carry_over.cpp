// Owner, group, mode, extended attributes and file flags, from an old file to a new one.
#include "platform/files/carry_over.h"

#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>

namespace {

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

// The flags of a regular file that its owner may set with chattr (no dump, no
// access times, synchronous and the like). Append-only and immutable are not
// among them: a file with those is never opened for writing.
constexpr int kOwnersFlags = FS_SECRM_FL | FS_UNRM_FL | FS_COMPR_FL | FS_SYNC_FL | FS_NODUMP_FL |
                             FS_NOATIME_FL | FS_NOCOMP_FL | FS_JOURNAL_DATA_FL | FS_NOTAIL_FL |
                             FS_NOCOW_FL | FS_DAX_FL;

// The owner's flags of fd: 0 where the file system has none; nothing when they
// are there but cannot be read.
std::optional<int> owners_flags(int fd) {
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) return flags & kOwnersFlags;
    if (errno == ENOTTY || errno == ENOTSUP || errno == EINVAL || errno == ENOSYS) return 0;
    return std::nullopt;
}

// Gives to the owner's flags of from; false when they differ after.
bool carry_flags(int from, int to) {
    const std::optional<int> wanted = owners_flags(from);
    const std::optional<int> made = owners_flags(to);
    if (!wanted || !made) return false;
    if (*wanted == *made) return true;
    int flags = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &flags) != 0) return false;
    flags = (flags & ~kOwnersFlags) | *wanted;
    return ::ioctl(to, FS_IOC_SETFLAGS, &flags) == 0 && owners_flags(to) == wanted;
}

}  // namespace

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
    if (!carry_flags(from, to)) return false;
    struct stat now {};
    return ::fstat(to, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777) && attributes(to) == wanted;
}
