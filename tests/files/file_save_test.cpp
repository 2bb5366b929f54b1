// Saving a file over whatever the file system holds at its name: a table of
// cases, each a small folder laid out for it and saved with file_open, file_print
// and file_close in a child process, as an ordinary user where the case says so.
// Some cases run what the start does instead: read the file, or make it when
// there is none. Cases on file systems of their own (a full tmpfs, an ext4 image,
// a file mounted at the name) mount them in a mount namespace of the tests' own,
// when the tests run as root; where that cannot be, they say why and are skipped.
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sched.h>
#include <stdlib.h>  // posix_openpt
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform_state.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIni = "quorble2022.ini";
const std::string kOld = " 1 \r\nPV17|07|01|03\r\n 7 \r\n 1 \r\n 3 \r\n 1 \r\n";
const std::string kNew = " 0 \r\nKTX-31 Green|02|00|07\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n";
const std::string kPrecious = "someone else's file\n";

// Users and groups that need no entry in the user database.
constexpr uid_t kStranger = 40001;     // another ordinary user
constexpr uid_t kGroupMember = 40002;  // a member of kSharedGroup
constexpr gid_t kSharedGroup = 40500;
constexpr uid_t kAclUser = 40003;  // named in an ACL

// ---- small helpers for the fixtures ---------------------------------------------

void mode(const std::string& path, mode_t bits) {
    ASSERT_EQ(::chmod(path.c_str(), bits), 0) << path;
}

mode_t mode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool is_link(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

std::string link_target(const std::string& path) { return fs::read_symlink(path).string(); }

// Everything below the current folder, links not followed, with each entry's kind.
std::set<std::string> listing() {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
        const char kind = entry.is_symlink() ? 'l' : entry.is_directory() ? 'd' : 'f';
        names.insert(entry.path().lexically_relative(".").string() + " " + kind);
    }
    return names;
}

// The ordinary user that permission cases run as: nobody when the tests run as
// root; the user running them otherwise.
struct User {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> groups{};  // supplementary groups
    bool switch_to = false;       // the child must drop root to become this user
    std::string missing;          // why there is no such user, when there is none
};

const User& ordinary_user() {
    static const User user = [] {
        User u;
        if (::geteuid() != 0) {
            u.uid = ::geteuid();
            u.gid = ::getegid();
            return u;
        }
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) {
            u.missing = "there is no user \"nobody\" to run as";
            return u;
        }
        u.uid = nobody->pw_uid;
        u.gid = nobody->pw_gid;
        u.switch_to = true;
        return u;
    }();
    return user;
}

const User kMemberUser{.uid = kGroupMember,
                       .gid = kGroupMember,
                       .groups = {kSharedGroup},
                       .switch_to = true,
                       .missing = ""};

// Gives path (not following a link) to the ordinary user.
void own(const std::string& path) {
    const User& user = ordinary_user();
    if (user.switch_to) {
        ASSERT_EQ(::lchown(path.c_str(), user.uid, user.gid), 0) << path;
    }
}

// Gives path (not following a link) to uid and gid.
void give(const std::string& path, uid_t uid, gid_t gid) {
    ASSERT_EQ(::lchown(path.c_str(), uid, gid), 0) << path;
}

// The access ACL of a file with its owner's, group's and others' rights and one
// named user with read and write, as the system stores it in an attribute.
std::string acl_with_named_user() {
    struct Entry {
        uint16_t tag, perm;
        uint32_t id;
    };
    constexpr uint32_t kNoId = 0xffffffffu;
    const Entry entries[] = {{0x01, 6, kNoId},     // owner rw
                             {0x02, 6, kAclUser},  // the named user rw
                             {0x04, 4, kNoId},     // group r
                             {0x10, 6, kNoId},     // mask rw
                             {0x20, 0, kNoId}};    // others nothing
    const uint32_t version = 2;
    std::string bytes(reinterpret_cast<const char*>(&version), sizeof version);
    for (const Entry& e : entries) bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    return bytes;
}

std::string attribute(const std::string& path, const char* name) {
    std::string value(256, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return value;
}

// The master side of the pseudo-terminal of the terminal case, open while it runs.
int terminal_master = -1;

// The inode of a file as arranged, to tell a file written in place from a new one.
ino_t arranged_inode = 0;

ino_t inode_of(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The flags of a file or folder that chattr shows.
int flags_of(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    int flags = -1;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = -1;
    if (fd >= 0) ::close(fd);
    return flags;
}

void add_flags(const std::string& path, int more) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0) << path;
    int flags = 0;
    ASSERT_EQ(::ioctl(fd, FS_IOC_GETFLAGS, &flags), 0) << path;
    flags |= more;
    ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0) << path << ": " << std::strerror(errno);
    ::close(fd);
}

// Runs what must be done as root by a child that became an ordinary user but
// kept root as its saved user, as the cases with a step in the middle do.
void as_root(const std::function<void()>& step) {
    const uid_t user = ::geteuid();
    if (user != 0 && ::seteuid(0) != 0) return;
    step();
    if (user != 0 && ::seteuid(user) != 0) ::_exit(4);
}

// Mounts made by a case, undone after it, the last first.
std::vector<std::string> mounted;

// Mounts source (a file or folder) at target too, as containers do with files.
void bind_mount(const std::string& source, const std::string& target) {
    ASSERT_EQ(::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    mounted.push_back(fs::absolute(target).string());
}

// Fills the file system of the current folder to the last byte.
void fill_the_disk() {
    const int fd = ::open("filler", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    for (size_t size = block.size(); size > 0; size /= 2) {
        while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    ::close(fd);
}

// The old file, its inode noted to tell a write in place from a new file.
void old_file_noted() {
    write_bytes(kIni, kOld);
    arranged_inode = inode_of(kIni);
}

void new_content_in_place() {
    EXPECT_EQ(read_bytes(kIni), kNew);
    EXPECT_EQ(inode_of(kIni), arranged_inode) << "written in place";
}

// In root's shared folder (sticky, open to all): another user's file at the name,
// which the saver may write, and a file of the saver's own beside it.
void strangers_file_beside_mine() {
    write_bytes("mine", kPrecious);
    own("mine");
    write_bytes(kIni, kOld);
    mode(kIni, 0666);
    give(kIni, kStranger, kStranger);
    give(".", 0, 0);
    mode(".", 01777);
}

// The other user puts at the name a link of theirs to the saver's file.
void swap_in_strangers_link() {
    as_root([] {
        fs::remove(kIni);
        fs::create_symlink("mine", kIni);
        [[maybe_unused]] const int given = ::lchown(kIni, kStranger, kStranger);
    });
}

void mine_kept_under_the_swapped_link() {
    EXPECT_EQ(link_target(kIni), "mine") << "swapped";
    EXPECT_EQ(read_bytes("mine"), kPrecious);
}

// The saver's link at the name leads to private/mine through shared/dir, a
// folder link owned by link_owner in a shared folder.
void link_through_shared_folder(const std::string& mine, uid_t link_owner) {
    fs::create_directory("private");
    own("private");
    mode("private", 0700);
    write_bytes("private/mine", mine);
    own("private/mine");
    fs::create_directory("shared");
    mode("shared", 01777);
    fs::create_symlink("../private", "shared/dir");
    give("shared/dir", link_owner, link_owner);
    fs::create_symlink("shared/dir/mine", kIni);
    own(kIni);
}

// ---- the table ------------------------------------------------------------------

// kRoot: the tests' own user; kUser: the ordinary user; kMember: kGroupMember.
enum class As { kRoot, kUser, kMember };
// What the child does: the setup page's save, or the start's read-or-make.
enum class Run { kSave, kStart };
// Where the case's folder is: in the tests' folder, or the root of a file system
// mounted for the case.
enum class Disk { kTestFolder, kFullTmpfs, kExt4Image, kExfatFuse };

struct SaveCase {
    const char* name;
    As as;
    void (*arrange)();                      // lays out the case's folder (run as root)
    std::string report{};                   // the one failure report of the save, "" for none
    void (*check)();                        // the folder afterwards
    int64_t fail_writes_after = -1;         // full disk after this many bytes (-1: never)
    int64_t size_limit = -1;                // RLIMIT_FSIZE for the save (-1: none)
    std::vector<std::string> temp_names{};  // the first temporary names the save tries
    bool needs_root = false;                // needs a file of another user than the saver
    Run run = Run::kSave;
    void (*as_open_starts)() = nullptr;  // done meanwhile, as file_open starts
    void (*before_naming)() = nullptr;   // done meanwhile, before a new file takes its name
    std::vector<std::pair<FileCall, int>> failed_calls{};  // what the system answers instead
    void (*between_walk_steps)(int step) = nullptr;  // done meanwhile, in the walk along a name
    Disk disk = Disk::kTestFolder;
    bool mounts = false;  // arrange mounts something (needs root)
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

std::string cannot_write(const std::string& cause, const std::string& fate) {
    return std::string("failure file_print: cannot write \"") + kIni + "\": " + cause + "; " + fate;
}

const SaveCase kCases[] = {
    {.name = "NewFile",
     .as = As::kRoot,
     .arrange = [] {},
     .check =
         [] {
             // A new file gets the usual mode: 0666 less the umask.
             const mode_t umask_bits = ::umask(0);
             ::umask(umask_bits);
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_EQ(mode_of(kIni), 0666u & ~umask_bits);
         }},
    {.name = "OldFileReplaced",
     .as = As::kRoot,
     .arrange = [] { write_bytes(kIni, kOld); },
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew); }},
    {.name = "ModeKept",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             mode(kIni, 0600);
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_EQ(mode_of(kIni), 0600u);
         }},
    {.name = "OwnerAndGroupKept",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             mode(kIni, 0640);
             own(kIni);
         },
     .check =
         [] {
             struct stat info {};
             ASSERT_EQ(::stat(kIni, &info), 0);
             EXPECT_EQ(info.st_uid, ordinary_user().uid);
             EXPECT_EQ(info.st_gid, ordinary_user().gid);
             EXPECT_EQ(info.st_mode & 07777, 0640u);
             EXPECT_EQ(read_bytes(kIni), kNew);
         },
     .needs_root = true},
    // Someone who may write the folder plants links where a temporary file could go.
    {.name = "LinkAtTheOldTemporaryName",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes("victim", kPrecious);
             fs::create_symlink("victim", std::string(kIni) + ".tmp");
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes("victim"), kPrecious);
             EXPECT_EQ(link_target(std::string(kIni) + ".tmp"), "victim");
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_FALSE(is_link(kIni));
         }},
    {.name = "DanglingLinkAtTheOldTemporaryName",
     .as = As::kRoot,
     .arrange = [] { fs::create_symlink("planted", std::string(kIni) + ".tmp"); },
     .check =
         [] {
             EXPECT_FALSE(fs::exists("planted"));
             EXPECT_EQ(read_bytes(kIni), kNew);
         }},
    // The same at the names the save will try: a hard link, a link, a dangling
    // link and a file are all passed over for a name that is free.
    {.name = "LinksAtTheNextTemporaryNames",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             write_bytes("victim", kPrecious);
             fs::create_hard_link("victim", "next-1");
             fs::create_symlink("victim", "next-2");
             fs::create_symlink("planted", "next-3");
             write_bytes("next-4", "a file of the user's");
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes("victim"), kPrecious);
             EXPECT_EQ(fs::hard_link_count("victim"), 2u);
             EXPECT_EQ(link_target("next-2"), "victim");
             EXPECT_FALSE(fs::exists("planted"));
             EXPECT_EQ(read_bytes("next-4"), "a file of the user's");
             EXPECT_EQ(read_bytes(kIni), kNew);
         },
     .temp_names = {"next-1", "next-2", "next-3", "next-4", "next-5"}},
    {.name = "StaleTemporaryFile",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             write_bytes(std::string(kIni) + ".tmp", "stale stale stale");
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_EQ(read_bytes(std::string(kIni) + ".tmp"), "stale stale stale");
         }},
    {.name = "FolderAtTheOldTemporaryName",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             fs::create_directory(std::string(kIni) + ".tmp");
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_TRUE(fs::is_directory(std::string(kIni) + ".tmp"));
         }},
    // The name is a link: the file it leads to is saved, in its own folder.
    {.name = "LinkToAFile",
     .as = As::kRoot,
     .arrange =
         [] {
             fs::create_directory("real");
             write_bytes("real/settings", kOld);
             mode("real/settings", 0600);
             fs::create_symlink("real/settings", kIni);
         },
     .check =
         [] {
             EXPECT_EQ(link_target(kIni), "real/settings");
             EXPECT_EQ(read_bytes("real/settings"), kNew);
             EXPECT_EQ(mode_of("real/settings"), 0600u);
         }},
    {.name = "LinkToALinkToAFile",
     .as = As::kRoot,
     .arrange =
         [] {
             fs::create_directory("real");
             write_bytes("real/settings", kOld);
             fs::create_symlink("settings", "real/alias");
             fs::create_symlink("real/alias", kIni);
         },
     .check =
         [] {
             EXPECT_EQ(link_target(kIni), "real/alias");
             EXPECT_EQ(link_target("real/alias"), "settings");
             EXPECT_EQ(read_bytes("real/settings"), kNew);
         }},
    {.name = "DanglingLink",
     .as = As::kRoot,
     .arrange =
         [] {
             fs::create_directory("real");
             fs::create_symlink("real/settings", kIni);
         },
     .check =
         [] {
             EXPECT_EQ(link_target(kIni), "real/settings");
             EXPECT_EQ(read_bytes("real/settings"), kNew);
         }},
    {.name = "LinkToAFolder",
     .as = As::kRoot,
     .arrange =
         [] {
             fs::create_directory("real");
             fs::create_symlink("real", kIni);
         },
     .report = "failure file_open: cannot create \"quorble2022.ini\": it is a folder",
     .check =
         [] {
             EXPECT_EQ(link_target(kIni), "real");
             EXPECT_TRUE(fs::is_empty("real"));
         }},
    {.name = "LinkToItself",
     .as = As::kRoot,
     .arrange = [] { fs::create_symlink(kIni, kIni); },
     .report = "failure file_open: cannot open \"quorble2022.ini\" for writing: Too many levels of "
               "symbolic links",
     .check = [] { EXPECT_EQ(link_target(kIni), kIni); }},
    {.name = "LinkToADevice",
     .as = As::kUser,
     .arrange = [] { fs::create_symlink("/dev/null", kIni); },
     .report = "failure file_open: cannot open \"quorble2022.ini\" for writing: it is a device",
     .check =
         [] {
             EXPECT_EQ(link_target(kIni), "/dev/null");
             EXPECT_TRUE(fs::is_character_file("/dev/null"));
         }},
    // What the user may not do, or may do only in place.
    {.name = "UnreadableFile",
     .as = As::kUser,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             own(kIni);
             mode(kIni, 0);
         },
     .report = "failure file_open: cannot open \"quorble2022.ini\" for writing: Permission denied",
     .check =
         [] {
             EXPECT_EQ(mode_of(kIni), 0u);
             mode(kIni, 0600);  // readable again, when the tests run as its owner
             EXPECT_EQ(read_bytes(kIni), kOld);
         }},
    {.name = "ReadOnlyFile",
     .as = As::kUser,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             own(kIni);
             mode(kIni, 0444);
         },
     .report = "failure file_open: cannot open \"quorble2022.ini\" for writing: Permission denied",
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kOld);
             EXPECT_EQ(mode_of(kIni), 0444u);
         }},
    {.name = "ReadOnlyFolderWritableFile",
     .as = As::kUser,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             own(kIni);
             mode(kIni, 0640);
             mode(".", 0555);
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_EQ(mode_of(kIni), 0640u);
         }},
    {.name = "ReadOnlyFolderWritableFileFullDisk",
     .as = As::kUser,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             own(kIni);
             mode(".", 0555);
         },
     .report = "failure file_close: cannot write \"quorble2022.ini\": No space left on device; "
               "the file may be incomplete",
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew.substr(0, 10)); },
     .fail_writes_after = 10},
    {.name = "ReadOnlyFolderNoFile",
     .as = As::kUser,
     .arrange = [] { mode(".", 0555); },
     .report = "failure file_open: cannot create \"quorble2022.ini\": Permission denied",
     .check = [] { EXPECT_FALSE(fs::exists(kIni)); }},
    {.name = "SharedFolderOthersWritableFile",
     .as = As::kUser,
     .arrange =
         [] {
             // Root's folder, open to all with the sticky bit, as /tmp is.
             write_bytes(kIni, kOld);
             mode(kIni, 0666);
             ASSERT_EQ(::lchown(".", 0, 0), 0);
             mode(".", 01777);
         },
     .check =
         [] {
             struct stat info {};
             ASSERT_EQ(::stat(kIni, &info), 0);
             EXPECT_EQ(info.st_uid, 0u) << "still the other user's file";
             EXPECT_EQ(read_bytes(kIni), kNew);
         },
     .needs_root = true},
    // Writes that fail half-way.
    // A disk where nothing more may be written, not even over the old file (as on
    // a copy-on-write file system): the new file fails, then the write in place
    // fails at its first byte, which keeps the old file.
    {.name = "FullDisk",
     .as = As::kRoot,
     .arrange = [] { write_bytes(kIni, kOld); },
     .report = "failure file_close: cannot write \"quorble2022.ini\": No space left on device; "
               "the old file is kept",
     .check = [] { EXPECT_EQ(read_bytes(kIni), kOld); },
     .fail_writes_after = 20},
    {.name = "FullDiskNoOldFile",
     .as = As::kRoot,
     .arrange = [] {},
     .report = cannot_write("No space left on device", "no file was made"),
     .check = [] { EXPECT_FALSE(fs::exists(kIni)); },
     .fail_writes_after = 0},
    {.name = "SizeLimit",
     .as = As::kRoot,
     .arrange = [] { write_bytes(kIni, kOld); },
     .report = cannot_write("File too large", "the old file is kept"),
     .check = [] { EXPECT_EQ(read_bytes(kIni), kOld); },
     .size_limit = 20},
    {.name = "SizeLimitZeroNoOldFile",
     .as = As::kRoot,
     .arrange = [] {},
     .report = cannot_write("File too large", "no file was made"),
     .check = [] { EXPECT_FALSE(fs::exists(kIni)); },
     .size_limit = 0},
    {.name = "FolderAtTheName",
     .as = As::kRoot,
     .arrange = [] { fs::create_directory(kIni); },
     .report = "failure file_open: cannot create \"quorble2022.ini\": it is a folder",
     .check = [] { EXPECT_TRUE(fs::is_directory(kIni)); }},
    // In a shared folder (root's, open to all, with the sticky bit) the name is
    // another user's link to the saver's own file: never followed, reading or saving.
    {.name = "SharedFolderLinkOfAnotherUser",
     .as = As::kUser,
     .arrange =
         [] {
             write_bytes("mine", kPrecious);
             own("mine");
             fs::create_symlink("mine", kIni);
             give(kIni, kStranger, kStranger);
             give(".", 0, 0);
             mode(".", 01777);
         },
     .report = "failure file_open: cannot open \"quorble2022.ini\" for writing: it is another "
               "user's link in a shared folder",
     .check = [] { EXPECT_EQ(read_bytes("mine"), kPrecious); },
     .needs_root = true},
    {.name = "SharedFolderLinkOfAnotherUserAtTheStart",
     .as = As::kUser,
     .arrange =
         [] {
             fs::create_symlink("mine", kIni);  // leads nowhere: the start would make it
             give(kIni, kStranger, kStranger);
             give(".", 0, 0);
             mode(".", 01777);
         },
     .report = "failure file_open: cannot open \"quorble2022.ini\": it is another user's link in "
               "a shared folder",
     .check = [] { EXPECT_FALSE(fs::exists("mine")); },
     .needs_root = true,
     .run = Run::kStart},
    {.name = "SharedFolderOwnLink",
     .as = As::kUser,
     .arrange =
         [] {
             write_bytes("mine", kOld);
             own("mine");
             fs::create_symlink("mine", kIni);
             own(kIni);
             give(".", 0, 0);
             mode(".", 01777);
         },
     .check = [] { EXPECT_EQ(read_bytes("mine"), kNew); },
     .needs_root = true},
    // 25 links, each through a link to the folder itself: more than the system
    // follows in one name. The start reports it and makes no file.
    {.name = "LinkChainTooLongForTheSystem",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes("settings", kOld);
             fs::create_directory_symlink(".", "d");
             for (int i = 1; i <= 25; ++i) {
                 const std::string next = i == 25 ? "settings" : "l" + std::to_string(i + 1);
                 fs::create_symlink("d/" + next, "l" + std::to_string(i));
             }
             fs::create_symlink("d/l1", kIni);
         },
     .report = "failure file_open: cannot open \"quorble2022.ini\": Too many levels of symbolic "
               "links",
     .check = [] { EXPECT_EQ(read_bytes("settings"), kOld); },
     .run = Run::kStart},
    // The name leads to a terminal whose output is stopped: a write would wait for ever.
    {.name = "TerminalWithStoppedOutput",
     .as = As::kRoot,
     .arrange =
         [] {
             terminal_master = ::posix_openpt(O_RDWR | O_NOCTTY);
             ASSERT_GE(terminal_master, 0);
             ASSERT_EQ(::grantpt(terminal_master), 0);
             ASSERT_EQ(::unlockpt(terminal_master), 0);
             const std::string terminal = ::ptsname(terminal_master);
             const int side = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
             ASSERT_GE(side, 0);
             ASSERT_EQ(::tcflow(side, TCOOFF), 0);
             ::close(side);
             fs::create_symlink(terminal, kIni);
         },
     .report = "failure file_open: cannot open \"quorble2022.ini\": it is a device",
     .check =
         [] {
             char echoed[64];
             EXPECT_LE(::read(terminal_master, echoed, sizeof echoed), 0) << "nothing was written";
             ::close(terminal_master);
         },
     .run = Run::kStart},
    {.name = "NamedPipeAtTheName",
     .as = As::kRoot,
     .arrange = [] { ASSERT_EQ(::mkfifo(kIni, 0644), 0); },
     .report = "failure file_open: cannot open \"quorble2022.ini\" for writing: it is a named pipe",
     .check = [] { EXPECT_TRUE(fs::is_fifo(kIni)); }},
    {.name = "NamedPipeAtTheNameAtTheStart",
     .as = As::kRoot,
     .arrange = [] { ASSERT_EQ(::mkfifo(kIni, 0644), 0); },
     .report = "failure file_open: cannot open \"quorble2022.ini\": it is a named pipe",
     .check = [] { EXPECT_TRUE(fs::is_fifo(kIni)); },
     .run = Run::kStart},
    // The file is there when the start looks, and a pipe when it opens it.
    {.name = "NamedPipeSwappedInBeforeTheOpen",
     .as = As::kRoot,
     .arrange = [] { write_bytes(kIni, kOld); },
     .report = "failure file_open: cannot open \"quorble2022.ini\": it is a named pipe",
     .check = [] { EXPECT_TRUE(fs::is_fifo(kIni)); },
     .run = Run::kStart,
     .as_open_starts =
         [] {
             fs::remove(kIni);
             ASSERT_EQ(::mkfifo(kIni, 0644), 0);
         }},
    // A member of the file's group saves another user's file: a new file could
    // not keep its owner, so the file is written in place.
    {.name = "GroupMemberSavesAnotherUsersFile",
     .as = As::kMember,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             give(kIni, kStranger, kSharedGroup);
             mode(kIni, 0660);
             give(".", kStranger, kSharedGroup);
             mode(".", 0770);
         },
     .check =
         [] {
             struct stat info {};
             ASSERT_EQ(::stat(kIni, &info), 0);
             EXPECT_EQ(info.st_uid, kStranger);
             EXPECT_EQ(info.st_gid, kSharedGroup);
             EXPECT_EQ(info.st_mode & 07777, 0660u);
             EXPECT_EQ(read_bytes(kIni), kNew);
         },
     .needs_root = true},
    // An ACL and an attribute of the user's own: the saved file has them as they were.
    {.name = "AclAndAttributesKept",
     .as = As::kUser,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             own(kIni);
             const std::string acl = acl_with_named_user();
             ASSERT_EQ(::setxattr(kIni, "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
             ASSERT_EQ(::setxattr(kIni, "user.note", "kept", 4, 0), 0);
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_EQ(attribute(kIni, "system.posix_acl_access"), acl_with_named_user());
             EXPECT_EQ(attribute(kIni, "user.note"), "kept");
             EXPECT_EQ(mode_of(kIni), 0660u) << "the group bits show the ACL's mask";
         }},
    // Both names of the file see the saved settings.
    {.name = "HardLink",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             fs::create_hard_link(kIni, "other-name");
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_EQ(read_bytes("other-name"), kNew);
             EXPECT_EQ(fs::hard_link_count(kIni), 2u);
         }},
    // The start found no file; another program saved one before the start's new
    // file took the name: the start gives way without a word, the setup page's
    // save with a report.
    {.name = "FileSavedMeanwhileAtTheStart",
     .as = As::kRoot,
     .arrange = [] {},
     .check = [] { EXPECT_EQ(read_bytes(kIni), kOld); },
     .run = Run::kStart,
     .before_naming = [] { write_bytes(kIni, kOld); }},
    {.name = "FileSavedMeanwhile",
     .as = As::kRoot,
     .arrange = [] {},
     .report = "failure file_close: cannot create \"quorble2022.ini\": a file of that name "
               "appeared meanwhile; that file is kept",
     .check = [] { EXPECT_EQ(read_bytes(kIni), kOld); },
     .before_naming = [] { write_bytes(kIni, kOld); }},
    // A link to a file whose name leaves no room for the usual temporary suffix:
    // a shorter temporary name, so a failed save still keeps the old file.
    {.name = "LongNameUnderASizeLimit",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes(std::string(245, 's'), kOld);
             fs::create_symlink(std::string(245, 's'), kIni);
         },
     .report = cannot_write("File too large", "the old file is kept"),
     .check = [] { EXPECT_EQ(read_bytes(std::string(245, 's')), kOld); },
     .size_limit = 20},
    // The rename over the old file is refused (a mount at the name, a folder
    // that lets nothing be renamed): the old file, still open, is written in place.
    {.name = "RenameRefusedAsBusy",
     .as = As::kRoot,
     .arrange = old_file_noted,
     .check = new_content_in_place,
     .failed_calls = {{FileCall::kRename, EBUSY}}},
    {.name = "RenameRefusedAsNotPermitted",
     .as = As::kRoot,
     .arrange = old_file_noted,
     .check = new_content_in_place,
     .failed_calls = {{FileCall::kRename, EPERM}}},
    // Neither the rename nor the removal of the new file is let through, as in a
    // folder whose flags cannot be read: saved in place, and the copy left is named.
    {.name = "RenameRefusedAndTheCopyNotRemoved",
     .as = As::kRoot,
     .arrange = [] { write_bytes(kIni, kOld); },
     .report = "failure file_close: saved \"quorble2022.ini\", but \"planned-copy\" is left "
               "behind",
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_EQ(read_bytes("planned-copy"), kNew);
             fs::remove("planned-copy");
         },
     .temp_names = {"planned-copy"},
     .failed_calls = {{FileCall::kRename, EPERM}, {FileCall::kRemove, EPERM}}},
    // A file system with neither the rename that keeps a name nor hard links (exFAT
    // through FUSE): the start makes the file under its own name, exclusively.
    {.name = "NoNoReplaceRenameNorLinksAtTheStart",
     .as = As::kRoot,
     .arrange = [] {},
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew); },
     .run = Run::kStart,
     .failed_calls = {{FileCall::kRenameNoReplace, EINVAL}, {FileCall::kLink, EPERM}}},
    {.name = "NoNoReplaceRenameNorLinksFileSavedMeanwhile",
     .as = As::kRoot,
     .arrange = [] {},
     .report = "failure file_close: cannot create \"quorble2022.ini\": a file of that name "
               "appeared meanwhile; that file is kept",
     .check = [] { EXPECT_EQ(read_bytes(kIni), kOld); },
     .before_naming = [] { write_bytes(kIni, kOld); },
     .failed_calls = {{FileCall::kRenameNoReplace, EINVAL}, {FileCall::kLink, EPERM}}},
    // No room for a second copy, while the old file's room holds the new content.
    {.name = "NoRoomForTheNewFile",
     .as = As::kRoot,
     .arrange = [] { write_bytes(kIni, kOld); },
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew); },
     .failed_calls = {{FileCall::kWriteNewFile, ENOSPC}}},
    {.name = "NoQuotaForTheNewFile",
     .as = As::kRoot,
     .arrange = [] { write_bytes(kIni, kOld); },
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew); },
     .failed_calls = {{FileCall::kWriteNewFile, EDQUOT}}},
    // In place (the folder is read-only) the very first write fails: nothing was
    // written, so nothing is cut.
    {.name = "FirstWriteInPlaceFails",
     .as = As::kUser,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             own(kIni);
             mode(".", 0555);
         },
     .report = "failure file_close: cannot write \"quorble2022.ini\": Disk quota exceeded; the old "
               "file is kept",
     .check = [] { EXPECT_EQ(read_bytes(kIni), kOld); },
     .failed_calls = {{FileCall::kWriteInPlace, EDQUOT}}},
    // In a shared folder another user swaps the name, between two steps of the
    // walk, from a file of their own to their link to the saver's other file.
    {.name = "NameSwappedForAStrangersLinkInTheWalk",
     .as = As::kUser,
     .arrange = strangers_file_beside_mine,
     .report = "failure file_open: cannot open \"quorble2022.ini\" for writing: it is another "
               "user's link in a shared folder",
     .check = mine_kept_under_the_swapped_link,
     .needs_root = true,
     .between_walk_steps =
         [](int step) {
             if (step == 1) swap_in_strangers_link();
         }},
    // The same at the start: the look for the file is one walk (step 1), the
    // read another, swapped under at step 2.
    {.name = "NameSwappedForAStrangersLinkInTheWalkAtTheStart",
     .as = As::kUser,
     .arrange = strangers_file_beside_mine,
     .report = "failure file_open: cannot open \"quorble2022.ini\": it is another user's link in "
               "a shared folder",
     .check = mine_kept_under_the_swapped_link,
     .needs_root = true,
     .run = Run::kStart,
     .between_walk_steps =
         [](int step) {
             if (step == 2) swap_in_strangers_link();
         }},
    // The saver's own link leads through a shared folder, where another user has
    // put a folder link to the saver's private folder.
    {.name = "StrangersFolderLinkOnTheWay",
     .as = As::kUser,
     .arrange = [] { link_through_shared_folder(kPrecious, kStranger); },
     .report = "failure file_open: cannot open \"quorble2022.ini\" for writing: it leads through "
               "another user's link in a shared folder",
     .check = [] { EXPECT_EQ(read_bytes("private/mine"), kPrecious); },
     .needs_root = true},
    {.name = "OwnFolderLinkOnTheWay",
     .as = As::kUser,
     .arrange = [] { link_through_shared_folder(kOld, ordinary_user().uid); },
     .check = [] { EXPECT_EQ(read_bytes("private/mine"), kNew); },
     .needs_root = true},
    // File systems of their own.
    {.name = "FullTmpfs",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             fill_the_disk();
         },
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew); },
     .disk = Disk::kFullTmpfs},
    {.name = "FullTmpfsNoOldFile",
     .as = As::kRoot,
     .arrange = [] { fill_the_disk(); },
     .report = cannot_write("No space left on device", "no file was made"),
     .check = [] { EXPECT_FALSE(fs::exists(kIni)); },
     .disk = Disk::kFullTmpfs},
    // exFAT through FUSE: no rename that keeps a name, no hard links.
    {.name = "ExfatThroughFuseAtTheStart",
     .as = As::kRoot,
     .arrange = [] {},
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew); },
     .run = Run::kStart,
     .disk = Disk::kExfatFuse},
    {.name = "ExfatThroughFuse",
     .as = As::kRoot,
     .arrange = [] { write_bytes(kIni, kOld); },
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew); },
     .disk = Disk::kExfatFuse},
    // A folder with the append-only flag: files may be made there, never renamed
    // or removed.
    {.name = "AppendOnlyFolder",
     .as = As::kRoot,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             add_flags(".", FS_APPEND_FL);
         },
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew); },
     .disk = Disk::kExt4Image},
    {.name = "AppendOnlyFolderAtTheStart",
     .as = As::kRoot,
     .arrange = [] { add_flags(".", FS_APPEND_FL); },
     .check = [] { EXPECT_EQ(read_bytes(kIni), kNew); },
     .run = Run::kStart,
     .disk = Disk::kExt4Image},
    // The start makes the file there under its own name; the disk is full, and
    // the folder keeps what was made.
    {.name = "AppendOnlyFolderFullDiskAtTheStart",
     .as = As::kRoot,
     .arrange = [] { add_flags(".", FS_APPEND_FL); },
     .report = "failure file_close: cannot write \"quorble2022.ini\": No space left on device; an "
               "empty file is left",
     .check = [] { EXPECT_EQ(read_bytes(kIni), ""); },
     .fail_writes_after = 0,
     .run = Run::kStart,
     .disk = Disk::kExt4Image},
    // The owner's flags (no dump, no access times) go with the new file.
    {.name = "FileFlagsKept",
     .as = As::kUser,
     .arrange =
         [] {
             write_bytes(kIni, kOld);
             own(kIni);
             add_flags(kIni, FS_NODUMP_FL | FS_NOATIME_FL);
             arranged_inode = inode_of(kIni);
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_EQ(flags_of(kIni) & (FS_NODUMP_FL | FS_NOATIME_FL),
                       FS_NODUMP_FL | FS_NOATIME_FL);
             EXPECT_NE(inode_of(kIni), arranged_inode) << "a new file took its place";
         },
     .disk = Disk::kExt4Image},
    // A file mounted at the name, as containers do: nothing can be renamed over it.
    {.name = "FileMountedAtTheName",
     .as = As::kRoot,
     .arrange =
         [] {
             fs::create_directory("elsewhere");
             write_bytes("elsewhere/settings", kOld);
             write_bytes(kIni, "");
             bind_mount("elsewhere/settings", kIni);
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes(kIni), kNew);
             EXPECT_EQ(read_bytes("elsewhere/settings"), kNew);
         },
     .mounts = true},
};

// The tests' own mount namespace, so that what a case mounts is seen by its
// child and by nobody else, and goes when the tests end: "" or why there is none.
std::string own_mount_namespace() {
    static const std::string why = []() -> std::string {
        if (::unshare(CLONE_NEWNS) != 0) {
            return std::string("no mount namespace of our own: ") + std::strerror(errno);
        }
        if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::string("cannot make our mounts private: ") + std::strerror(errno);
        }
        return "";
    }();
    return why;
}

// An empty disk image of size bytes at path.
bool make_image(const std::string& path, uintmax_t size) {
    write_bytes(path, "");
    std::error_code error;
    fs::resize_file(path, size, error);
    return !error;
}

// Mounts the case's own file system at "case" in the current folder: "" or why
// it cannot be mounted here.
std::string mount_disk(Disk disk) {
    if (::geteuid() != 0) return "needs root to mount a file system";
    if (const std::string why = own_mount_namespace(); !why.empty()) return why;
    if (disk == Disk::kFullTmpfs) {
        if (::mount("quorble", "case", "tmpfs", 0, "size=64k,mode=0755") != 0) {
            return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        }
    } else if (disk == Disk::kExt4Image) {
        const std::string image = fs::absolute("disk.img").string();
        if (!make_image(image, 8 << 20)) return "cannot make a disk image";
        if (std::system(("mkfs.ext4 -q -F '" + image + "' >/dev/null 2>&1").c_str()) != 0) {
            return "cannot make an ext4 file system (mkfs.ext4, from e2fsprogs)";
        }
        if (std::system(("mount -o loop '" + image + "' case >/dev/null 2>&1").c_str()) != 0) {
            return "cannot mount an ext4 image on a loop device";
        }
    } else if (disk == Disk::kExfatFuse) {
        const std::string image = fs::absolute("disk.img").string();
        if (!make_image(image, 16 << 20)) return "cannot make a disk image";
        if (std::system(("mkfs.exfat '" + image + "' >/dev/null 2>&1").c_str()) != 0) {
            return "cannot make an exFAT file system (mkfs.exfat, from exfatprogs)";
        }
        // The FUSE driver wants a block device: a loop device, let go of at once
        // so that it goes with the mount.
        std::string device;
        if (FILE* losetup = ::popen(("losetup -f --show '" + image + "'").c_str(), "r")) {
            char line[256] = "";
            if (std::fgets(line, sizeof line, losetup) != nullptr) device = line;
            ::pclose(losetup);
        }
        while (!device.empty() && device.back() == '\n') device.pop_back();
        if (device.empty()) return "no loop device for an exFAT image";
        const int mounted_fuse =
            std::system(("mount.exfat-fuse " + device + " case >/dev/null 2>&1").c_str());
        [[maybe_unused]] const int detached =
            std::system(("losetup -d " + device + " >/dev/null 2>&1").c_str());
        if (mounted_fuse != 0) {
            return "cannot mount exFAT through FUSE (mount.exfat-fuse, from exfat-fuse)";
        }
    }
    if (disk != Disk::kTestFolder) mounted.push_back(fs::absolute("case").string());
    return "";
}

class FileSave : public GameTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    void TearDown() override {
        fs::current_path(folder_.path());
        for (auto at = mounted.rbegin(); at != mounted.rend(); ++at) {
            ::umount2(at->c_str(), MNT_DETACH);
        }
        mounted.clear();
    }

    // Saves the six default lines in a child process (or runs the start's read or
    // make); the failure reports it made, or "skip: why" when the case cannot run here.
    std::vector<std::string> save_in_child(const SaveCase& c) {
        int out[2];
        if (::pipe(out) != 0) return {"skip: no pipe"};
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            // A save that waits for ever ends here, and the case fails.
            ::alarm(20);
            std::string said;
            const User& user = c.as == As::kMember ? kMemberUser : ordinary_user();
            // A case with a step in the middle keeps root as the saved user, for that step.
            const uid_t saved = c.between_walk_steps != nullptr ? 0 : user.uid;
            if (c.as != As::kRoot && user.switch_to &&
                (::setgroups(user.groups.size(), user.groups.data()) != 0 ||
                 ::setresgid(user.gid, user.gid, user.gid) != 0 ||
                 ::setresuid(user.uid, user.uid, saved) != 0)) {
                said = std::string("skip: cannot become user ") + std::to_string(user.uid) + ": " +
                       std::strerror(errno) + "\n";
            } else {
                if (c.size_limit >= 0) {
                    const rlimit limit{static_cast<rlim_t>(c.size_limit),
                                       static_cast<rlim_t>(c.size_limit)};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
                HeadlessBackend child_backend;
                platform_start(child_backend);
                files_fail_writes_after(c.fail_writes_after);
                files_next_temp_names(c.temp_names);
                if (c.as_open_starts) files_before_open(c.as_open_starts);
                if (c.before_naming) files_before_naming(c.before_naming);
                for (const auto& [call, error] : c.failed_calls) files_fail_call(call, error);
                if (c.between_walk_steps) {
                    files_between_walk_steps(
                        [&c, step = 0]() mutable { c.between_walk_steps(++step); });
                }
                if (c.run == Run::kStart && file_exists(kIni) != 0) {
                    file_open(kIni, FileMode::kInput, 1);
                    while (file_at_end(1) == 0) file_read_text(1);
                } else {
                    file_open(kIni, c.run == Run::kStart ? FileMode::kCreate : FileMode::kOutput,
                              1);
                    for (const char* line :
                         {" 0 ", "KTX-31 Green|02|00|07", " 2 ", " 0 ", " 7 ", " 0 "}) {
                        file_print(1, std::string_view(line));
                    }
                }
                file_close(1);
                for (const auto& event : child_backend.events()) said += event.text + "\n";
            }
            const ssize_t written = ::write(out[1], said.data(), said.size());
            ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 3);
        }
        ::close(out[1]);
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) all.append(buffer, n);
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << "the save ended by signal " << WTERMSIG(status);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        std::vector<std::string> lines;
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempFolder folder_;
};

TEST_P(FileSave, KeepsWhatItMustAndReportsOnce) {
    const SaveCase& c = GetParam();
    const User& user = ordinary_user();
    if (c.as == As::kUser && !user.missing.empty()) GTEST_SKIP() << user.missing;
    if (c.needs_root && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";

    // Open to all, as the folders above a user's own usually are.
    ::chmod(folder_.path().c_str(), 0755);
    fs::create_directory("case");
    if (c.disk != Disk::kTestFolder || c.mounts) {
        if (const std::string why = mount_disk(c.disk); !why.empty()) GTEST_SKIP() << why;
    }
    if (c.disk != Disk::kExfatFuse) own("case");  // exFAT has no owners
    fs::current_path("case");
    c.arrange();
    const std::set<std::string> before = listing();

    const std::vector<std::string> reports = save_in_child(c);
    ::chmod(".", 0755);  // a case may have made it read-only
    if (!reports.empty() && reports[0].rfind("skip: ", 0) == 0) GTEST_SKIP() << reports[0];

    if (c.report.empty()) {
        EXPECT_TRUE(reports.empty()) << reports[0];
    } else {
        EXPECT_EQ(reports, std::vector<std::string>{c.report});
    }
    c.check();
    // Nothing left behind: the folder holds what it held, and the saved file
    // (what stands at the name itself each case checks).
    std::set<std::string> after = listing();
    std::set<std::string> expected = before;
    for (const std::string& saved :
         {std::string(kIni) + " f", std::string(kIni) + " l", std::string("real/settings f")}) {
        after.erase(saved);
        expected.erase(saved);
    }
    EXPECT_EQ(after, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FileSave, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
