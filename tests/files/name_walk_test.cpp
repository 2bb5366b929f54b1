// The walk along a name: where each shape of name leads, worked out by hand for
// a small folder tree, and the system's own limit of links in a name. Another
// user's links, which need a second user, are in the save table.
#include "platform/files/name_walk.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

// a/b/f, a/g, c/, and links: up -> a/b, back -> ../c/h (in a), dangling -> a/new.
void lay_out_tree() {
    fs::create_directories("a/b");
    fs::create_directory("c");
    write_bytes("a/b/f", "f");
    write_bytes("a/g", "g");
    write_bytes("c/h", "h");
    fs::create_directory_symlink("a/b", "up");
    fs::create_symlink("../c/h", "a/back");
    fs::create_symlink("a/new", "dangling");
}

ino_t inode_of(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

struct WalkCase {
    const char* name;
    std::string path;         // the name walked ("@" stands for the test folder's absolute path)
    int error;                // what the walk reports, 0 for none
    std::string folder = "";  // the folder it ends in, as a path from the test folder
    std::string base = "";    // the last entry's name there
    bool found = false;       // something stands there
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const WalkCase kWalks[] = {
    {"BareName",             "a",            0,       ".",   "a",   true},
    {"Nested",               "a/b/f",        0,       "a/b", "f",   true},
    {"DotsAndSlashes",       "./a//b/./f",   0,       "a/b", "f",   true},
    {"FolderLinkOnTheWay",   "up/f",         0,       "a/b", "f",   true},
    {"LinkFromItsOwnFolder", "a/back",       0,       "c",   "h",   true},
    {"AbsoluteName",         "@/a/g",        0,       "a",   "g",   true},
    // ".." after a folder link leaves the folder the link led to, as the system does.
    {"UpAfterAFolderLink",   "up/../g",      0,       "a",   "g",   true},
    {"FreeName",             "a/b/new",      0,       "a/b", "new", false},
    {"DanglingLink",         "dangling",     0,       "a",   "new", false},
    {"LinkToAFolder",        "up",           0,       "a",   "b",   true},
    {"FileOnTheWay",         "a/g/x",        ENOTDIR},
    {"SlashAfterAFile",      "a/g/",         ENOTDIR},
    {"MissingOnTheWay",      "nothing/f",    ENOENT},
    {"SlashAfterAFreeName",  "a/new/",       ENOENT},
    {"Empty",                "",             ENOENT},
};
// clang-format on

class Walk : public ::testing::TestWithParam<WalkCase> {
protected:
    TempFolder folder_;
};

TEST_P(Walk, EndsWhereTheNameLeads) {
    const WalkCase& c = GetParam();
    lay_out_tree();
    std::string path = c.path;
    if (path[0] == '@') path = fs::current_path().string() + path.substr(1);

    const Place place = walk_name(path);
    EXPECT_EQ(place.error, c.error) << walk_failure(place.error);
    if (c.error != 0) return;
    struct stat folder {};
    ASSERT_EQ(::fstat(place.folder.get(), &folder), 0);
    EXPECT_EQ(folder.st_ino, inode_of(c.folder));
    EXPECT_EQ(place.base, c.base);
    EXPECT_EQ(place.found, c.found);
    if (c.found) {
        EXPECT_EQ(place.info.st_ino, inode_of(c.folder + "/" + c.base));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Walk, ::testing::ValuesIn(kWalks), CaseName());

// Chains of links: as many as the system follows in one name are followed, one
// more is reported as the system reports it.
TEST(WalkLimit, FollowsAsManyLinksAsTheSystem) {
    TempFolder folder;
    write_bytes("file", "x");
    std::string to = "file";
    for (int links = 1; links <= kMostLinks + 1; ++links) {
        const std::string name = "chain" + std::to_string(links);
        fs::create_symlink(to, name);
        to = name;
    }
    for (int links : {kMostLinks - 1, kMostLinks, kMostLinks + 1}) {
        const std::string name = "chain" + std::to_string(links);
        struct stat info {};
        const int system = ::stat(name.c_str(), &info) == 0 ? 0 : errno;
        EXPECT_EQ(walk_name(name).error, system) << links << " links";
    }
    EXPECT_EQ(walk_name("chain" + std::to_string(kMostLinks + 1)).error, ELOOP);
}

TEST(WalkFailure, SaysWhyInWords) {
    EXPECT_EQ(walk_failure(kStrangersLinkAtTheName),
              "it is another user's link in a shared folder");
    EXPECT_EQ(walk_failure(kStrangersLinkOnTheWay),
              "it leads through another user's link in a shared folder");
    EXPECT_EQ(walk_failure(ELOOP), "Too many levels of symbolic links");
}

}  // namespace
