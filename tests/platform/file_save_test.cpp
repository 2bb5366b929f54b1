// Saving a file over whatever the file system holds at its name: a table of
// cases, each a small folder laid out for it and saved with file_open, file_print
// and file_close in a child process, as an ordinary user where the case says so.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform_state.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

// The name saved in every case, and the name quoted in every expected report.
constexpr const char* kIni = "quorble2022.ini";
// kOld is what an existing file holds before the save. kNew is the six CRLF-ended lines that the
// child's six file_print calls must leave in the saved file.
const std::string kOld = " 1 \r\nPV17|07|01|03\r\n 7 \r\n 1 \r\n 3 \r\n 1 \r\n";
const std::string kNew = " 0 \r\nKTX-31 Green|02|00|07\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n";
// The contents of files that the save must leave alone; checks compare them byte for byte.
const std::string kPrecious = "someone else's file\n";

// ---- small helpers for the fixtures ---------------------------------------------

void mode(const std::string& path, mode_t bits) {
    // An ASSERT in a void helper only leaves the helper on failure; the calling lambda goes on.
    ASSERT_EQ(::chmod(path.c_str(), bits), 0) << path;
}

mode_t mode_of(const std::string& path) {
    struct stat info {};
    // lstat gives a link's own mode rather than its target's. Only the permission, setuid, setgid
    // and sticky bits are kept, and 0 is returned when nothing is at the path.
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool is_link(const std::string& path) { return fs::is_symlink(fs::symlink_status(path)); }

std::string link_target(const std::string& path) { return fs::read_symlink(path).string(); }

// Everything below the current folder, links not followed, with each entry's kind.
std::set<std::string> listing() {
    std::set<std::string> names;
    // Each entry becomes "path kind", for example "real/settings f". Comparing these sets before
    // and after a save shows any stray temporary file, and any link that was followed, replaced or
    // removed.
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
    bool switch_to = false;  // the child must drop root to become this user
    std::string missing;     // why there is no such user, when there is none
};

const User& ordinary_user() {
    // Worked out once per process; the child made by fork inherits the value already computed.
    static const User user = [] {
        User u;
        // When the tests do not run as root, the ordinary user is the tester, switch_to stays
        // false, own does nothing, and the child keeps its ids.
        if (::geteuid() != 0) {
            u.uid = ::geteuid();
            u.gid = ::getegid();
            return u;
        }
        // Running as root with no "nobody" user sets missing, which makes every As::kUser case
        // skip.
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

// Gives path (not following a link) to the ordinary user.
void own(const std::string& path) {
    const User& user = ordinary_user();
    // Only when running as root; otherwise the files already belong to the tester. lchown changes
    // a link itself rather than what it leads to.
    if (user.switch_to) {
        ASSERT_EQ(::lchown(path.c_str(), user.uid, user.gid), 0) << path;
    }
}

// ---- the table ------------------------------------------------------------------

enum class As { kRoot, kUser };

struct SaveCase {
    const char* name;
    As as;
    void (*arrange)();                      // lays out the case's folder (run as root)
    // Empty means the save must make no report at all; otherwise it must make exactly this one.
    std::string report{};                   // the one failure report of the save, "" for none
    void (*check)();                        // the folder afterwards
    // Handed to files_fail_writes_after in the child, which gives "No space left on device" once
    // this many bytes have been written.
    int64_t fail_writes_after = -1;         // full disk after this many bytes (-1: never)
    // Set as both the soft and the hard RLIMIT_FSIZE, and only in the child, so the test process
    // keeps its own limit.
    int64_t size_limit = -1;                // RLIMIT_FSIZE for the save (-1: none)
    std::vector<std::string> temp_names{};  // the first temporary names the save tries
    bool needs_root = false;                // needs a file of another user than the saver
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

// Builds a file_print report: the cause is the system's error text, and the fate is what the save
// left in place of the file.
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
             // For example, a umask of 022 gives 0644.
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
             // The save must keep the old file's 0600 and not fall back to the 0666-less-umask
             // mode of a new file.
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
             // The case runs as root, so the save must not leave the file owned by root.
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
             // The only thing at the ".tmp" name is a link to victim; the save must neither write
             // through it nor remove it.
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
             // A dangling link at the ".tmp" name must not make the save create the file it points
             // to.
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
             // next-1 to next-4 are all taken, so next-5 is the first free name. The listing check
             // shows that the save leaves nothing behind at next-5.
             fs::create_hard_link("victim", "next-1");
             fs::create_symlink("victim", "next-2");
             fs::create_symlink("planted", "next-3");
             write_bytes("next-4", "a file of the user's");
         },
     .check =
         [] {
             EXPECT_EQ(read_bytes("victim"), kPrecious);
             // Two links means victim and next-1 are still the same file, and neither was removed.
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
             // A leftover file at the ".tmp" name must stay as it was.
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
             // The link is kept, and the file it leads to is rewritten in real/ with its 0600 mode
             // unchanged.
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
             // A relative target such as "settings" is resolved from the folder that holds the
             // link, real/.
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
             // The link leads nowhere, so the save creates real/settings. The final check removes
             // that name from both listings.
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
             // The link leads to a folder: the save reports it and writes nothing inside that
             // folder.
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
     .check =
         [] {
             // Saving through a link to /dev/null gives no report and leaves both the link and the
             // device in place.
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
             // Mode 0 on the user's own file refuses the save. The file must keep mode 0 and the
             // old bytes.
             mode(kIni, 0);
         },
     .report = "failure file_open: cannot open \"quorble2022.ini\" for writing: Permission denied",
     .check =
         [] {
             EXPECT_EQ(mode_of(kIni), 0u);
             // Reading as a non-root owner needs the read bit back; root can read the file anyway.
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
             // In a read-only folder, no new file can be created beside the old one, so the save
             // must rewrite the file in place and keep 0640.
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
             // Written in place with the disk full after 10 bytes, only the first 10 bytes of kNew
             // remain, and the report says the file may be incomplete.
             mode(".", 0555);
         },
     .report = cannot_write("No space left on device", "the file may be incomplete"),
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
             // In a sticky folder, only a file's owner (or root) may remove or rename it, so the
             // user can only rewrite root's file in place; the owner must still be root
             // afterwards.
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
    {.name = "FullDisk",
     .as = As::kRoot,
     .arrange = [] { write_bytes(kIni, kOld); },
     .report = cannot_write("No space left on device", "the old file is kept"),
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
};

class FileSave : public GameTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    // Saves the six default lines in a child process; the failure reports it
    // made, or "skip: why" when the case cannot run here.
    std::vector<std::string> save_in_child(const SaveCase& c) {
        // The pipe carries the child's report lines back to this process.
        int out[2];
        if (::pipe(out) != 0) return {"skip: no pipe"};
        // The save runs in a child, so the change of user, the size limit and the failing writes
        // all end with the child.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            std::string said;
            const User& user = ordinary_user();
            // Supplementary groups and the group id are dropped before the user id, because a
            // process that is no longer root cannot change them afterwards.
            if (c.as == As::kUser && user.switch_to &&
                (::setgroups(0, nullptr) != 0 || ::setresgid(user.gid, user.gid, user.gid) != 0 ||
                 ::setresuid(user.uid, user.uid, user.uid) != 0)) {
                // A failed switch becomes one "skip:" line, which the test turns into a skip
                // instead of a failure.
                said = std::string("skip: cannot become user ") + std::to_string(user.uid) + ": " +
                       std::strerror(errno) + "\n";
            } else {
                if (c.size_limit >= 0) {
                    const rlimit limit{static_cast<rlim_t>(c.size_limit),
                                       static_cast<rlim_t>(c.size_limit)};
                    ::setrlimit(RLIMIT_FSIZE, &limit);
                }
                // A fresh backend in the child; its events are the failure reports the save made.
                HeadlessBackend child_backend;
                platform_start(child_backend);
                files_fail_writes_after(c.fail_writes_after);
                files_next_temp_names(c.temp_names);
                // The file is opened for output as number 1, and the six prints and the close all
                // use that number.
                file_open(kIni, FileMode::kOutput, 1);
                for (const char* line :
                     {" 0 ", "KTX-31 Green|02|00|07", " 2 ", " 0 ", " 7 ", " 0 "}) {
                    file_print(1, std::string_view(line));
                }
                file_close(1);
                // Each event becomes one line of the text sent to the parent.
                for (const auto& event : child_backend.events()) said += event.text + "\n";
            }
            // The child ends with _exit, so it runs no atexit handlers and flushes no stdio
            // buffers inherited from the test process. Status 3 means the reports did not all
            // reach the pipe.
            const ssize_t written = ::write(out[1], said.data(), said.size());
            ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 3);
        }
        ::close(out[1]);
        // The parent has closed its copy of the write end, so read returns 0 once the child exits;
        // without that close, this loop would never end.
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) all.append(buffer, n);
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child killed by a signal fails here instead of looking like a save that made no
        // report.
        EXPECT_TRUE(WIFEXITED(status)) << "the save ended by signal " << WTERMSIG(status);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        std::vector<std::string> lines;
        std::istringstream in(all);
        // getline splits on '\n', and the trailing newline adds no empty line, so a save with no
        // report gives an empty vector.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempFolder folder_;
};

TEST_P(FileSave, KeepsWhatItMustAndReportsOnce) {
    const SaveCase& c = GetParam();
    const User& user = ordinary_user();
    // Cases to run as the ordinary user skip when no such user exists.
    if (c.as == As::kUser && !user.missing.empty()) GTEST_SKIP() << user.missing;
    if (c.needs_root && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a file of another user";

    // The case folder belongs to the ordinary user, so the save may create files there in
    // As::kUser cases unless the case makes the folder read-only.
    fs::create_directory("case");
    own("case");
    fs::current_path("case");
    c.arrange();
    // Taken after arrange and before the save, to compare with the listing afterwards.
    const std::set<std::string> before = listing();

    const std::vector<std::string> reports = save_in_child(c);
    ::chmod(".", 0755);  // a case may have made it read-only
    // The folder's mode is restored before any skip, so cleanup and the checks can still write
    // there.
    if (!reports.empty() && reports[0].rfind("skip: ", 0) == 0) GTEST_SKIP() << reports[0];

    if (c.report.empty()) {
        // The message is built only when the check fails, and then reports[0] exists.
        EXPECT_TRUE(reports.empty()) << reports[0];
    } else {
        EXPECT_EQ(reports, std::vector<std::string>{c.report});
    }
    c.check();
    // Nothing left behind: the folder holds what it held, and the saved file.
    std::set<std::string> after = listing();
    // kIni and real/settings may be created or replaced by the save, so they are left out of both
    // sides; every other name and kind must match exactly.
    after.erase(std::string(kIni) + " f");
    after.erase("real/settings f");
    std::set<std::string> expected = before;
    expected.erase(std::string(kIni) + " f");
    expected.erase("real/settings f");
    EXPECT_EQ(after, expected);
}

// One test for each entry in kCases.
INSTANTIATE_TEST_SUITE_P(Table, FileSave, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
