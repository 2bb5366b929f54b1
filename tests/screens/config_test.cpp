// Tests of the configuration: the ten schemes, the defaults, the file
// quorble2022.ini read item by item or created with the defaults, and the
// reload of the word list.
#include "screens/config.h"

#include <sys/stat.h>

#include <filesystem>

#include "tests/core/core_fixture.h"

namespace {

const std::string kDefaultFile = " 0 \r\nKTX-31 Green|02|00|07\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n";

class ConfigTest : public CoreTest {
protected:
    static void write_file(const std::string& bytes) {
        write_bytes(std::string(kConfigFileName), bytes);
    }
    static std::string read_file() { return read_bytes(std::string(kConfigFileName)); }
};

CONFIG config(int16_t fullscreen, std::string scheme, int16_t fg, int16_t bg, int16_t hi,
              int16_t shooters) {
    return CONFIG{fullscreen, std::move(scheme), fg, bg, hi, shooters};
}

const CONFIG kDefaults = config(0, "KTX-31 Green|02|00|07", 2, 0, 7, 0);

TEST_F(ConfigTest, MissingFileIsCreatedWithTheDefaults) {
    auto& s = shared();
    s.BEURT = BEURT_COMPUTER;
    s.SCHEMENR = 4;
    INIT_CONFIG();
    EXPECT_EQ(s.CFG, kDefaults);
    EXPECT_EQ(s.BEURT, BEURT_NONE);
    EXPECT_EQ(s.SCHEMENR, 0);
    const std::string bytes = read_file();
    EXPECT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes, kDefaultFile);
    EXPECT_EQ(failure_count(), 0);
}

TEST_F(ConfigTest, TenSchemes) {
    INIT_CONFIG();
    // clang-format off
    const std::array<std::string, 11> expected{"",
        "KTX-31 Green|02|00|07", "KTX-31 White|07|00|03", "KTX-31 Cyan|03|00|05",
        "KTX-31 Amber|06|00|07", "Reverse 1|00|02|14",    "Reverse 2|00|07|14",
        "Yellow|14|08|10",       "PV17|07|01|03",         "RD8|03|01|14",
        "High|15|00|14"};
    // clang-format on
    EXPECT_EQ(shared().SCHEMES, expected);
}

struct FileCase {
    const char* name;
    std::string bytes;
    CONFIG expected;
    int failures;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }

class FileTest : public ConfigTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(FileTest, ReadsItemByItem) {
    const FileCase& c = GetParam();
    write_file(c.bytes);
    // Whatever the record held before, reading starts from the defaults.
    shared().CFG = config(9, "old", 9, 9, 9, 9);
    INIT_CONFIG();
    EXPECT_EQ(shared().CFG, c.expected);
    EXPECT_EQ(read_file(), c.bytes);  // never rewritten
    EXPECT_EQ(failure_count(), c.failures);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, FileTest, ::testing::Values(
    FileCase{"Defaults", kDefaultFile, kDefaults, 0},
    FileCase{"Empty", "", kDefaults, 0},
    FileCase{"OnlyFullscreen", " 1 \r\n", config(1, "KTX-31 Green|02|00|07", 2, 0, 7, 0), 0},
    FileCase{"TwoLines", " 1 \r\nPV17|07|01|03\r\n", config(1, "PV17|07|01|03", 2, 0, 7, 0), 0},
    FileCase{"OwnScheme", " 0 \r\nMine|01|02|03\r\n 7 \r\n 0 \r\n 3 \r\n 0 \r\n",
             config(0, "Mine|01|02|03", 7, 0, 3, 0), 0},
    FileCase{"CommaInScheme", " 0 \r\nKTX,x\r\n 5 \r\n 1 \r\n 3 \r\n 1 \r\n",
             config(0, "KTX", 0, 5, 1, 3), 0},
    FileCase{"QuotedScheme", " 0 \r\n\"  My, Scheme|02|00|07 \"\r\n 2 \r\n 0 \r\n 7 \r\n 1 \r\n",
             config(0, "  My, Scheme|02|00|07 ", 2, 0, 7, 1), 0},
    FileCase{"SchemeSpacesTrimmed", " 0 \r\n  \tRD8|03|01|14 \t\r\n 3 \r\n 1 \r\n 14 \r\n 0 \r\n",
             config(0, "RD8|03|01|14", 3, 1, 14, 0), 0},
    FileCase{"LettersInNumberLine", " 0 \r\nHigh|15|00|14\r\nabc\r\n 0 \r\n 14 \r\n 0 \r\n",
             config(0, "High|15|00|14", 0, 0, 14, 0), 0},
    FileCase{"MinusOne", " -1 \r\nHigh|15|00|14\r\n 15 \r\n 0 \r\n 14 \r\n -1 \r\n",
             config(-1, "High|15|00|14", 15, 0, 14, -1), 0},
    FileCase{"OutOfRange", " 0 \r\nHigh|15|00|14\r\n 40000 \r\n 0 \r\n 14 \r\n 1 \r\n",
             config(0, "High|15|00|14", 0, 0, 14, 1), 1},
    FileCase{"NoLineEndAtTheEnd", " 1 \r\nRD8|03|01|14\r\n 3 \r\n 1 \r\n 14 \r\n 1",
             config(1, "RD8|03|01|14", 3, 1, 14, 1), 0},
    FileCase{"MoreThanSixLines", " 1 \r\nRD8|03|01|14\r\n 3 \r\n 1 \r\n 14 \r\n 1 \r\n 99999 \r\nmore\r\n",
             config(1, "RD8|03|01|14", 3, 1, 14, 1), 0}),
    [](const auto& param_info) { return std::string(param_info.param.name); });
// clang-format on

// The scheme line as written, and the scheme read back from it: quoted when the
// text holds a comma or a line end or has blanks at its ends, so that it comes
// back whole; as it is otherwise, and when it holds a double quote (which
// cannot be quoted).
struct SchemeCase {
    const char* name;
    std::string scheme;
    std::string line;       // the second line, without its CR LF
    std::string read_back;  // SCHEME after INIT_CONFIG reads the file
};

void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.name; }

class SchemeLine : public ConfigTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeLine, WrittenAndReadBack) {
    const SchemeCase& c = GetParam();
    shared().CFG = config(1, c.scheme, 3, 1, 14, 1);
    file_open(kConfigFileName, FileMode::kOutput, 1);
    write_config_lines(1);
    file_close(1);
    EXPECT_EQ(read_file(), " 1 \r\n" + c.line + "\r\n 3 \r\n 1 \r\n 14 \r\n 1 \r\n");
    INIT_CONFIG();
    EXPECT_EQ(shared().CFG.SCHEME, c.read_back);
    if (c.read_back == c.scheme) {
        EXPECT_EQ(shared().CFG, config(1, c.scheme, 3, 1, 14, 1)) << "every field comes back";
    }
    EXPECT_EQ(failure_count(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Schemes, SchemeLine, ::testing::Values(
    SchemeCase{"Plain",         "Mine|01|02|03",        "Mine|01|02|03",           "Mine|01|02|03"},
    SchemeCase{"Comma",         "My,Scheme|01|02|03",   "\"My,Scheme|01|02|03\"",  "My,Scheme|01|02|03"},
    SchemeCase{"CommaAndBlanks"," A, B |01|02|03 ",     "\" A, B |01|02|03 \"",    " A, B |01|02|03 "},
    SchemeCase{"LineEnds",      "a\r\nb\rc\nd|01|02|03", "\"a\r\nb\rc\nd|01|02|03\"", "a\r\nb\rc\nd|01|02|03"},
    SchemeCase{"QuoteAndComma", "say \"x\", y|01|02|03", "say \"x\", y|01|02|03",   "say \"x\""},
    SchemeCase{"QuoteOnly",     "\"Q\"|01|02|03",       "\"Q\"|01|02|03",          "Q"},
    SchemeCase{"BlanksAtEnds",  "  pad |01|02|03  ",    "\"  pad |01|02|03  \"",   "  pad |01|02|03  "},
    SchemeCase{"TabAtTheEnd",   "pad|01|02|03\t",       "\"pad|01|02|03\t\"",      "pad|01|02|03\t"},
    SchemeCase{"BlanksAndQuote", " \"pad\"|01|02|03 ",   " \"pad\"|01|02|03 ",      "pad"},
    SchemeCase{"BlankInside",   "My Scheme|01|02|03",   "My Scheme|01|02|03",      "My Scheme|01|02|03"},
    SchemeCase{"Empty",         "",                     "",                        ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });
// clang-format on

// Every scheme the setup page can choose is written exactly as it stands.
TEST_F(ConfigTest, BuiltInSchemesAreWrittenAsTheyStand) {
    INIT_CONFIG();
    for (int i = 1; i <= 10; ++i) {
        shared().CFG.SCHEME = shared().SCHEMES[i];
        file_open(kConfigFileName, FileMode::kOutput, 1);
        write_config_lines(1);
        file_close(1);
        EXPECT_EQ(read_file(),
                  " 0 \r\n" + shared().SCHEMES[i] + "\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n");
    }
}

// A folder named like the file: creating it fails, the platform reports it,
// and the game goes on with the defaults and the words.
TEST_F(ConfigTest, FolderNamedLikeTheFile) {
    std::filesystem::create_directory(std::string(kConfigFileName));
    INIT_CONFIG();
    EXPECT_GE(failure_count(), 1);
    EXPECT_EQ(shared().CFG, kDefaults);
    EXPECT_EQ(shared().WORDS[80], "WRETCHED");
    EXPECT_TRUE(std::filesystem::is_directory(std::string(kConfigFileName)));
}

// A named pipe at the name is neither read nor taken for a missing file: the
// reading fails once, at once, and the game goes on with the defaults.
TEST_F(ConfigTest, NamedPipeAtTheName) {
    ASSERT_EQ(::mkfifo(std::string(kConfigFileName).c_str(), 0644), 0);
    INIT_CONFIG();
    EXPECT_EQ(failures(), std::vector<std::string>{"failure file_open: cannot open "
                                                   "\"quorble2022.ini\": it is a named pipe"});
    EXPECT_EQ(shared().CFG, kDefaults);
    EXPECT_EQ(shared().WORDS[80], "WRETCHED");
    EXPECT_TRUE(std::filesystem::is_fifo(std::string(kConfigFileName)));
}

TEST_F(ConfigTest, TwoRunsInARow) {
    INIT_CONFIG();
    const CONFIG first = shared().CFG;
    const std::string bytes = read_file();
    shared() = SharedState{};
    platform_start(backend);
    INIT_CONFIG();
    EXPECT_EQ(shared().CFG, first);
    EXPECT_EQ(shared().CFG, kDefaults);
    EXPECT_EQ(read_file(), bytes);
    EXPECT_EQ(failure_count(), 0);
}

TEST_F(ConfigTest, WordsReloadedAndMarksCleared) {
    auto& s = shared();
    INIT_CONFIG();
    for (int i = 1; i <= 80; i += 7) s.WORDUSED[i] = 1;
    s.WORDS[5] = "changed";
    INIT_CONFIG();
    for (int i = 0; i <= 80; ++i) EXPECT_EQ(s.WORDUSED[i], 0) << i;
    EXPECT_EQ(s.WORDS[1], "DISGUSTING");
    EXPECT_EQ(s.WORDS[5], "GROTESQUE");
    EXPECT_EQ(s.WORDS[28], "INCONSIQUENTIAL");
    EXPECT_EQ(s.WORDS[42], "UNBEARABLE");
    EXPECT_EQ(s.WORDS[56], "UNBEARABLE");
    EXPECT_EQ(s.WORDS[80], "WRETCHED");
    EXPECT_EQ(s.WORDS[0], "");
}

}  // namespace
