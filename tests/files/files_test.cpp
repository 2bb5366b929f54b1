// Files: the item rules of the readers, the exact bytes that file_print writes,
// and the replacement of a file that keeps the old one when a write fails.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/platform_state.h"
#include "tests/support/game_test.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kIni = "quorble2022.ini";

// Each test runs in a folder of its own.
class FilesTest : public GameTest {
protected:
    // Sets the injected write failure back to -1 so no later test inherits a failing write, then
    // restarts the platform so any file a test left open is dropped instead of carried into the
    // next test.
    void TearDown() override {
        files_fail_writes_after(-1);
        platform_start(backend);  // drops files left open
    }

    // The names in the test's folder, sorted.
    static std::vector<std::string> entries() {
        // Directory order is unspecified, so the names are sorted to let tests compare them with a
        // fixed vector.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(".")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The six fields as the configuration writer prints them.
    static void print_defaults(int n) {
        // Each number prints as five bytes, for example " 0 \r\n". The text prints as its 21 bytes
        // plus CRLF, making 23. Five numbers at 5 bytes plus 23 gives the 48 bytes checked by
        // PrintWritesTheDefaultFileOf48Bytes.
        file_print(n, 0);
        file_print(n, "KTX-31 Green|02|00|07");
        file_print(n, 2);
        file_print(n, 0);
        file_print(n, 7);
        file_print(n, 0);
    }

    // The tests use relative names and list "." expecting only their own files, so they rely on
    // this member to give each test its own folder.
    TempFolder folder_;
};

// The exact 48 bytes that print_defaults writes, also used as input for the reader cases.
const std::string kDefaults = " 0 \r\nKTX-31 Green|02|00|07\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n";

}  // namespace

// ---- the item reader ----------------------------------------------------------

struct ReadCase {
    const char* name;
    std::string bytes;
    // Each character is one read, in order, and its count must match the size of expected.
    std::string reads;                  // 'n' file_read_number, 't' file_read_text
    std::vector<std::string> expected;  // numbers in decimal
    // Compared with file_at_end after all reads. It is false when items are left unread, as in
    // SchemeWithComma and MoreThanSixLines.
    bool at_end_after;
    // The number of failure reports expected. Each one must name a file_read_ function.
    int failures = 0;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ItemRules : public FilesTest, public ::testing::WithParamInterface<ReadCase> {};

// Writes the case bytes, opens them on the lowest free number, and performs the listed reads.
// Numbers go through std::to_string so both kinds of result compare as strings.
TEST_P(ItemRules, ReadItemByItem) {
    const ReadCase& c = GetParam();
    write_bytes(kIni, c.bytes);
    int n = file_free_number();
    file_open(kIni, FileMode::kInput, n);
    std::vector<std::string> got;
    for (char kind : c.reads) {
        got.push_back(kind == 'n' ? std::to_string(file_read_number(n)) : file_read_text(n));
    }
    EXPECT_EQ(got, c.expected);
    // file_at_end answers kTrue or kFalse, not bool, so the flag is mapped before comparing.
    EXPECT_EQ(file_at_end(n), c.at_end_after ? kTrue : kFalse);
    file_close(n);
    // Reports are counted after the close, so a report raised by the close would also count
    // against the case.
    EXPECT_EQ(static_cast<int>(failures().size()), c.failures);
    for (const auto& f : failures()) EXPECT_NE(f.find("file_read_"), std::string::npos) << f;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ItemRules, ::testing::Values(
    ReadCase{"DefaultFile",      kDefaults, "ntnnnn", {"0", "KTX-31 Green|02|00|07", "2", "0", "7", "0"}, true},
    ReadCase{"NumberLine",       " 2 \r\n",            "n",    {"2"},               true},
    ReadCase{"NegativeLine",     " -1 \r\n",           "n",    {"-1"},              true},
    ReadCase{"NoLineEnd",        "3",                  "n",    {"3"},               true},
    ReadCase{"Comma",            "1,2\r\n3",           "nnn",  {"1", "2", "3"},     true},
    ReadCase{"LfCrAndCrLf",      "1\n2\r3\r\n4",       "nnnn", {"1", "2", "3", "4"}, true},
    ReadCase{"LfCrIsOneEnd",     "1\n\r2",             "nn",   {"1", "2"},          true},
    ReadCase{"EndsInARow",       "1\n\r\n2\r\n\r3\r\r4", "nnnnnnn", {"1", "0", "2", "0", "3", "0", "4"}, true},
    ReadCase{"LettersReadAsZero","abc\r\n5\r\n",       "nn",   {"0", "5"},          true},
    ReadCase{"EmptyLineIsZero",  "\r\n5\r\n",          "nn",   {"0", "5"},          true},
    ReadCase{"HalvesToEven",     "2.5\r\n3.5\r\n-2.5\r\n1.49\r\n0.5", "nnnnn", {"2", "4", "-2", "1", "0"}, true},
    ReadCase{"Range",            "32767\r\n-32768\r\n32767.4", "nnn", {"32767", "-32768", "32767"}, true},
    ReadCase{"Overflow",         "32768\r\n7\r\n-32769\r\n32767.5", "nnnn", {"0", "7", "0", "0"}, true, 3},
    ReadCase{"HugeExponent",     "1E999\r\n", "n",     {"0"},                       true, 1},
    ReadCase{"Prefixes",         "&HFF\r\n&B101\r\n&O17\r\n&17", "nnnn", {"255", "5", "15", "15"}, true},
    ReadCase{"PrefixedTop",      "&H7FFF\r\n&O77777\r\n&B111111111111111\r\n&H00000000000000007fff", "nnnn", {"32767", "32767", "32767", "32767"}, true},
    ReadCase{"PrefixedOverflow", "&H8000\r\n&HFFFF\r\n&O177777\r\n&B1111111111111111\r\n&H10000000000000001\r\n&HFFFFFFFFFFFFFFFFFFFF\r\n3", "nnnnnnn", {"0", "0", "0", "0", "0", "0", "3"}, true, 6},
    ReadCase{"Exponents",        "1E2\r\n1.5D1\r\n",   "nn",   {"100", "15"},       true},
    ReadCase{"TextAfterNumber",  "12abc 5,7\r\n",      "nn",   {"12", "7"},         true},
    ReadCase{"SpaceEndsNumber",  "1 2\r\n",            "nn",   {"1", "2"},          true},
    ReadCase{"SpaceBeforeComma", " 1 ,2\r\n",          "nn",   {"1", "2"},          true},
    ReadCase{"LeadingTabIsZero", "\t5\r\n",            "n",    {"0"},               true},
    ReadCase{"TextTrimmed",      "  hello world \t\r\n", "t",  {"hello world"},     true},
    ReadCase{"TextLeadingTab",   "\t tab\r\n",         "t",    {"tab"},             true},
    ReadCase{"TextComma",        "x,y\r\n",            "tt",   {"x", "y"},          true},
    ReadCase{"QuotedText",       " \"a,b\" junk,c\r\n", "tt",  {"a,b", "c"},        true},
    ReadCase{"QuotedKeepsBlanks","\"  pad  \"\r\n",     "t",   {"  pad  "},         true},
    ReadCase{"UnclosedQuote",    "\"abc\r\n",          "t",    {"abc\r\n"},         true},
    ReadCase{"SchemeWithComma",  "Name, Z\r\n 1 \r\n 2 \r\n", "tnn", {"Name", "0", "1"}, false},
    ReadCase{"EmptyText",        "\r\n",               "t",    {""},                true},
    ReadCase{"Empty",            "",                   "",     {},                  true},
    ReadCase{"PastTheEnd",       " 1 \r\n",            "nnt",  {"1", "0", ""},      true, 2},
    ReadCase{"MoreThanSixLines", kDefaults + " 9 \r\n", "ntnnnn", {"0", "KTX-31 Green|02|00|07", "2", "0", "7", "0"}, false}
), CaseName());

// Items far longer than any the game writes: numbers are read whole in fixed
// memory; a text longer than 32767 bytes is reported and read as "", and the
// items after it are read as usual. Line ends split between two reads of the
// file (64 KiB each) are still one line end.
const std::string kSpacesTo64K(65534, ' ');
// Some bytes are placed at the 64 KiB boundary. For example, 65534 spaces followed by "7" put "\r"
// at byte 65535, the last of the first read, and "\n" at byte 65536, the first of the next. Blanks
// at the end of a text are trimmed before the length check, so "a" plus 40000 blanks reads as "a".
// Blanks inside the text count, so "a", 40000 blanks, "b" is too long and reads as "".
INSTANTIATE_TEST_SUITE_P(Long, ItemRules, ::testing::Values(
    ReadCase{"LeadingZeros",     std::string(100000, '0') + "7\r\n8", "nn", {"7", "8"}, true},
    ReadCase{"ManyDigitsScaled", "1" + std::string(3000, '0') + "E-3000", "n", {"1"}, true},
    ReadCase{"TinyScaledUp",     "0." + std::string(3000, '0') + "5E3001", "n", {"5"}, true},
    ReadCase{"HalfWithLongTail", "2.5" + std::string(5000, '0') + "\r\n-3.5" + std::string(5000, '0'), "nn", {"2", "-4"}, true},
    ReadCase{"ManyDigitsOverflow", "32767" + std::string(2000, '9') + "\r\n4", "nn", {"0", "4"}, true, 1},
    ReadCase{"LongExponent",     "1E" + std::string(60, '9') + "\r\n1E-" + std::string(60, '9') + "\r\n1E-" + std::string(60, '0') + "2", "nnn", {"0", "0", "0"}, true, 1},
    ReadCase{"TextAtTheLimit",   std::string(32767, 'x') + "\r\n", "t", {std::string(32767, 'x')}, true},
    ReadCase{"TextTooLong",      std::string(32768, 'x') + "\r\n 5 \r\n", "tn", {"", "5"}, true, 1},
    ReadCase{"QuotedTooLong",    "\"" + std::string(40000, 'y') + "\",z\r\n", "tt", {"", "z"}, true, 1},
    ReadCase{"LongBlanksAtEnd",  "a" + std::string(40000, ' ') + "\t\r\nb", "tt", {"a", "b"}, true},
    ReadCase{"LongBlanksInside", "a" + std::string(40000, ' ') + "b\r\nc", "tt", {"", "c"}, true, 1},
    ReadCase{"CrLfAcrossReads",  kSpacesTo64K + "7\r\n8", "nn", {"7", "8"}, true},
    ReadCase{"LfCrAcrossReads",  kSpacesTo64K + "7\n\r8", "nn", {"7", "8"}, true},
    ReadCase{"QuoteAcrossReads", kSpacesTo64K + "\"a,\r\nb\",c", "tt", {"a,\r\nb", "c"}, true}
), CaseName());
// clang-format on

// ---- numbers, existence, opening ------------------------------------------------

TEST_F(FilesTest, FreeNumberSkipsOpenFiles) {
    // The lowest unused number is returned. Closing 1 makes it free again even though 2 was never
    // used.
    EXPECT_EQ(file_free_number(), 1);
    write_bytes("a", "");
    file_open("a", FileMode::kInput, 1);
    EXPECT_EQ(file_free_number(), 2);
    file_close(1);
    EXPECT_EQ(file_free_number(), 1);
}

// Only a name that leads nowhere, or to a folder, is missing: whatever else is
// there is opened, and the open says what it is.
TEST_F(FilesTest, ExistsCountsAllButNothingAndAFolder) {
    // A folder and a symlink to nothing both count as missing. A named pipe and a symlink that
    // points to itself count as existing, and any problem with them is left for the open to
    // report.
    EXPECT_EQ(file_exists(kIni), kFalse);
    write_bytes(kIni, "");
    EXPECT_EQ(file_exists(kIni), kTrue);
    fs::create_directory("folder.ini");
    EXPECT_EQ(file_exists("folder.ini"), kFalse);
    fs::create_symlink("nowhere", "dangling.ini");
    EXPECT_EQ(file_exists("dangling.ini"), kFalse);
    ASSERT_EQ(::mkfifo("pipe.ini", 0644), 0);
    EXPECT_EQ(file_exists("pipe.ini"), kTrue);
    fs::create_symlink("loop.ini", "loop.ini");
    EXPECT_EQ(file_exists("loop.ini"), kTrue);
}

// The failed open is the only report. Later reads on the same number answer 0, "" and end-of-file
// without adding reports.
TEST_F(FilesTest, OpeningAMissingFileIsReportedOnceAndReadsNothing) {
    file_open("missing.ini", FileMode::kInput, 1);
    EXPECT_EQ(file_at_end(1), kTrue);
    EXPECT_EQ(file_read_number(1), 0);
    EXPECT_EQ(file_read_text(1), "");
    file_close(1);
    ASSERT_EQ(failures().size(), 1u);
    EXPECT_EQ(failures()[0].rfind("failure file_open: cannot open \"missing.ini\"", 0), 0u)
        << failures()[0];
}

// Exactly two reports arise across both opens and the prints and closes that follow, and the
// folder is never replaced.
TEST_F(FilesTest, AFolderCannotBeOpenedEitherWay) {
    fs::create_directory(kIni);
    file_open(kIni, FileMode::kInput, 1);
    file_close(1);
    file_open(kIni, FileMode::kOutput, 1);
    print_defaults(1);
    file_close(1);
    EXPECT_EQ(failures().size(), 2u);
    EXPECT_TRUE(fs::is_directory(kIni));
}

// All four misuses are reported: printing to an unopened number, reopening number 3, asking for
// end-of-file on an output file (which answers kFalse), and opening number 0.
TEST_F(FilesTest, MisuseIsReported) {
    file_print(3, 1);  // not open
    file_open("x", FileMode::kOutput, 3);
    file_open("y", FileMode::kOutput, 3);  // already open
    EXPECT_EQ(file_at_end(3), kFalse);     // open for writing
    file_close(3);
    file_open("x", FileMode::kInput, 0);  // bad number
    EXPECT_EQ(failures().size(), 4u);
}

// The memory of this process cannot be read from its start: a read that fails
// on the way is reported once, and the file then reads as ended.
TEST_F(FilesTest, AReadThatFailsIsReportedOnce) {
    // Reading this process's memory from offset 0 fails with an I/O error. The second file_at_end
    // answers kTrue without a second report.
    file_open("/proc/self/mem", FileMode::kInput, 1);
    EXPECT_EQ(file_at_end(1), kTrue);
    EXPECT_EQ(file_at_end(1), kTrue);
    file_close(1);
    ASSERT_EQ(failures().size(), 1u);
    EXPECT_EQ(failures()[0],
              "failure file_at_end: cannot read \"/proc/self/mem\": Input/output error");
}

TEST_F(FilesTest, EndAnswerStopsAtTheFirstFailure) {
    // With failures set not to continue, the first report ends the program by throwing ProgramEnd
    // out of file_open.
    backend.set_failures_continue(false);
    EXPECT_THROW(file_open("missing.ini", FileMode::kInput, 1), ProgramEnd);
}

// ---- writing --------------------------------------------------------------------

TEST_F(FilesTest, PrintWritesTheDefaultFileOf48Bytes) {
    int n = file_free_number();
    file_open(kIni, FileMode::kOutput, n);
    print_defaults(n);
    file_close(n);
    EXPECT_EQ(read_bytes(kIni), kDefaults);
    EXPECT_EQ(read_bytes(kIni).size(), 48u);
    EXPECT_TRUE(failures().empty());
}

// A non-negative number gets a leading space where a minus sign would go. Every number gets one
// trailing space before CRLF, and an empty text is only the line end.
TEST_F(FilesTest, NumbersAreWrittenAsTextFromIntAndOneSpace) {
    file_open("n", FileMode::kOutput, 1);
    file_print(1, 2);
    file_print(1, -1);
    file_print(1, 32767);
    file_print(1, "");
    file_close(1);
    EXPECT_EQ(read_bytes("n"), std::string(" 2 \r\n-1 \r\n 32767 \r\n\r\n"));
    EXPECT_EQ(read_bytes("n").substr(0, 5), std::string({32, 50, 32, 13, 10}));
}

// Opening for output writes nothing at once. The close replaces the old 48 bytes with the empty
// new contents.
TEST_F(FilesTest, OpeningForOutputEmptiesTheFileAtClose) {
    write_bytes(kIni, kDefaults);
    file_open(kIni, FileMode::kOutput, 1);
    file_close(1);
    EXPECT_EQ(read_bytes(kIni), "");
}

// While printing, the old contents are still what the name reads. The replacement happens only at
// the close.
TEST_F(FilesTest, TheOldFileStaysUntilTheNewOneIsComplete) {
    write_bytes(kIni, "old\r\n");
    file_open(kIni, FileMode::kOutput, 1);
    print_defaults(1);
    EXPECT_EQ(read_bytes(kIni), "old\r\n");
    file_close(1);
    EXPECT_EQ(read_bytes(kIni), kDefaults);
}

struct WriteFailure {
    const char* name;
    // How many of the 48 bytes are written before the injected failure. The cases 0, 20 and 47
    // cover the first, a middle and the last byte.
    int64_t bytes_before_failure;
};

void PrintTo(const WriteFailure& c, std::ostream* os) { *os << c.name; }

class FailedWrite : public FilesTest, public ::testing::WithParamInterface<WriteFailure> {};

// After a failed write the old bytes must be intact. The folder must hold only the ini file, with
// no temporary left, and there must be exactly one report saying the old file is kept.
TEST_P(FailedWrite, KeepsTheOldFileWhole) {
    write_bytes(kIni, "old contents\r\n");
    files_fail_writes_after(GetParam().bytes_before_failure);
    file_open(kIni, FileMode::kOutput, 1);
    print_defaults(1);
    file_close(1);
    EXPECT_EQ(read_bytes(kIni), "old contents\r\n");
    EXPECT_EQ(entries(), std::vector<std::string>{kIni}) << "no temporary file left";
    ASSERT_EQ(failures().size(), 1u) << "one report for the failed write";
    EXPECT_NE(failures()[0].find("the old file is kept"), std::string::npos) << failures()[0];
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, FailedWrite, ::testing::Values(
    WriteFailure{"AtTheFirstByte", 0},
    WriteFailure{"HalfWay",        20},
    WriteFailure{"AtTheLastByte",  47}
), CaseName());
// clang-format on

TEST_F(FilesTest, OutputLeftOpenAtTheEndOfARunIsCommitted) {
    // The lambda captures nothing, so it reaches the flag through a static. The flag is reset so a
    // repeated run of the test cannot pass on an old true.
    static bool ran = false;
    ran = false;
    // The program exits with status 0 while file 1 is still open for output. The run must still
    // commit " 5 \r\n" to the file.
    int status = platform_run(backend, [] {
        ran = true;
        file_open("left-open", FileMode::kOutput, 1);
        file_print(1, 5);
        program_exit(0);
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_bytes("left-open"), " 5 \r\n");
}

TEST_F(FilesTest, PlatformStartDropsOpenOutput) {
    write_bytes("kept", "old");
    file_open("dropped", FileMode::kOutput, 1);
    file_print(1, 5);
    file_open("kept", FileMode::kOutput, 2);
    file_print(2, 6);
    // Restarting drops both open outputs without writing. "dropped" is never created, "kept" keeps
    // "old", and every number becomes free again.
    platform_start(backend);
    EXPECT_EQ(entries(), std::vector<std::string>{"kept"});
    EXPECT_EQ(read_bytes("kept"), "old");
    EXPECT_EQ(file_free_number(), 1);
}
