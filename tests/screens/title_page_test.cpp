// Tests of the title page: the start-up steps, the page against its tables,
// the menu keys, the sub-pages and the two ways out.
#include "screens/title_page.h"

#include <gtest/gtest.h>

#include "platform/api.h"
#include "tests/screens/page_expect.h"
#include "tests/screens/page_fixture.h"

namespace page_test {
namespace {

// Escape alone ends the program from the title page: the run returns 0, not -1.
const std::string kEsc = "\x1b";
const std::string kEnter = "\r";
// An extended key comes as two bytes with a leading NUL, so the length is given; a plain literal
// would stop at the NUL and leave an empty string.
const std::string kUp = std::string("\0H", 2);

class TitlePageTest : public PageTest {
public:
    void SetUp() override {
        PageTest::SetUp();
        // STARTSCHERM sets the credit texts itself.
        shared().TITLE.clear();
        shared().AUTHOR.clear();
        shared().VERSION.clear();
    }
    // Drops every event whose text starts with "failure", so the index checks below see only the
    // window and image requests in order.
    std::vector<std::string> window_events() const {
        std::vector<std::string> out;
        for (const auto& e : backend_.events()) {
            if (e.text.rfind("failure", 0) != 0) out.push_back(e.text);
        }
        return out;
    }
    /** Row 25 at virtual time t_us, into out. */
    void snapshot_row(int64_t t_us, int row, std::string& out) {
        // The lambda keeps out by reference, so out must outlive the run; the text is read when
        // the virtual clock reaches t_us, while the page is still on screen.
        backend_.at(t_us, [row, &out] { out = text(row); });
    }
};

TEST_F(TitlePageTest, StartUpSteps) {
    keys({kEnter});
    // Enter starts the game, which the page reports as -1.
    ASSERT_EQ(run(STARTSCHERM), -1);
    const auto& s = shared();
    EXPECT_EQ(s.AUTHOR, "Tam Bruskel");
    EXPECT_EQ(s.VERSION, "1.01");
    EXPECT_EQ(s.TITLE, "Quorble Nim");
    const auto events = window_events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "window_title Quorble Nim");
    EXPECT_EQ(events[1].rfind("image_load ", 0), 0u);
    // Without an icon file the load reports handle -1, and no window_icon or image_free request
    // follows, so there are exactly three events.
    EXPECT_EQ(events[1].substr(events[1].size() - 5), " = -1") << "no icon file here";
    EXPECT_EQ(events[2], "window_fullscreen off 0");
    EXPECT_FALSE(screen().blink());
    // Left for the main module.
    EXPECT_EQ(screen().cursor_row(), 25);
    EXPECT_EQ(screen().cursor_col(), 80);
    EXPECT_EQ(screen().attribute(), attr(2, 0));
}

TEST_F(TitlePageTest, IconFileIsLoadedAndFreed) {
    // Learn the file name the page asks for, then put a file of that name here.
    keys({kEnter});
    run(STARTSCHERM);
    const std::string load = window_events()[1];
    // 11 is the length of the "image_load " prefix, so the name runs from there up to " = ".
    const std::string name = load.substr(11, load.find(" = ") - 11);
    // The temporary stream is closed at the end of the statement, so the file exists before the
    // second run loads it.
    std::ofstream(name) << "image";

    HeadlessBackend second;
    restart(second);
    second.key_at(10'000, kEnter);
    STARTSCHERM();
    std::vector<std::string> events;
    for (const auto& e : second.events()) events.push_back(e.text);
    ASSERT_GE(events.size(), 4u);
    const std::string handle = events[1].substr(events[1].find(" = ") + 3);
    // A loaded image gets a handle below -1, which tells it apart from the -1 of a failed load.
    EXPECT_LT(std::stoi(handle), -1);
    EXPECT_EQ(events[2], "window_icon " + handle);
    EXPECT_EQ(events[3], "image_free " + handle);
}

TEST_F(TitlePageTest, FullscreenChoice) {
    struct Case {
        int16_t value;
        const char* request;
    };
    // Only the value 1 asks for keep-aspect; 0, 2 and -1 all fall back to "off 0", and each run
    // makes exactly one request.
    for (Case c : {Case{1, "window_fullscreen keep-aspect 1"}, Case{0, "window_fullscreen off 0"},
                   Case{2, "window_fullscreen off 0"}, Case{-1, "window_fullscreen off 0"}}) {
        // A fresh backend per case keeps events from one run out of the next.
        HeadlessBackend backend;
        restart(backend);
        shared().CFG.FULLSCREEN = c.value;
        backend.key_at(10'000, kEnter);
        STARTSCHERM();
        std::vector<std::string> requests;
        for (const auto& e : backend.events()) {
            if (e.text.rfind("window_fullscreen", 0) == 0) requests.push_back(e.text);
        }
        EXPECT_EQ(requests, std::vector<std::string>{c.request}) << c.value;
    }
}

TEST_F(TitlePageTest, PageRowsMatchTheTables) {
    keys({kEnter});
    ASSERT_EQ(run(STARTSCHERM), -1);
    expect_frame(24);
    expect_figure();
    expect_banner1_lettering(6);
    expect_banner2(12, true);
    // These rows are blank from column 18 to 79, which is 62 cells.
    for (int row : {2, 3, 4, 5, 10, 11, 16, 17, 20, 21, 22, 23}) {
        EXPECT_EQ(text(row, 18, 79), std::string(62, ' ')) << row;
    }
    const uint8_t normal = attr(2, 0), second = attr(7, 0), reverse = attr(0, 2);
    // The credit line is 43 characters from column 27, padded with 10 spaces to column 79, which
    // is 53 cells.
    EXPECT_EQ(text(18, 27, 79),
              "Quorble Nim - Version 1.01 - By Tam Bruskel" + std::string(10, ' '));
    EXPECT_EQ(text(18, 18, 26), std::string(9, ' '));
    EXPECT_TRUE(attrs_are(18, 1, 26, normal));
    EXPECT_TRUE(attrs_are(18, 27, 79, second));
    // Column 80 of row 18 goes back to the normal attribute.
    EXPECT_EQ(attr_at(18, 80), normal);
    // 42 characters and 11 spaces fill columns 27 to 79, and column 80 holds one more character;
    // only columns 27 to 68, the 42 text cells, use the second attribute.
    EXPECT_EQ(text(19, 27, 80),
              " Original by Orm Vandeltrasquin, 1979-1986" + std::string(11, ' ') + "\xDB");
    EXPECT_TRUE(attrs_are(19, 1, 26, normal));
    EXPECT_TRUE(attrs_are(19, 27, 68, second));
    EXPECT_TRUE(attrs_are(19, 69, 80, normal));
    for (int row = 1; row <= 24; ++row) {
        if (row == 18 || row == 19) continue;
        EXPECT_TRUE(attrs_are(row, 1, 80, normal)) << row;
    }

    EXPECT_EQ(text(25),
              "Press  \x11\xC4\xC4\xD9  to start,  H  for Help,  I  for Info,  S  for Setup, "
              " ESC  to exit ");
    struct Span {
        int from, to;
        bool cap;
    };
    // The spans cover columns 1 to 80 with no gap; each key label is shown in reverse together
    // with the blank on each side, e.g. " H " in columns 24 to 26.
    for (Span span :
         {Span{1, 6, false}, Span{7, 12, true}, Span{13, 23, false}, Span{24, 26, true},
          Span{27, 37, false}, Span{38, 40, true}, Span{41, 51, false}, Span{52, 54, true},
          Span{55, 66, false}, Span{67, 71, true}, Span{72, 80, false}}) {
        EXPECT_TRUE(attrs_are(25, span.from, span.to, span.cap ? reverse : normal)) << span.from;
    }
    expect_golden("title_page");
}

TEST_F(TitlePageTest, BannerOneIsTheSameAsOnTheHelpPage) {
    std::vector<std::string> help(4);
    keys({"h"});
    // Four snapshots of help rows 3 to 6 are taken at 15000, while the help page opened by "h" is
    // up.
    for (int line = 0; line < 4; ++line) snapshot_row(15'000, 3 + line, help[line]);
    // Any key leaves help, so "x" returns to the title page and Enter then starts.
    keys({"x", kEnter}, 20'000);
    ASSERT_EQ(run(STARTSCHERM), -1);
    for (int line = 0; line < 4; ++line) {
        // Offset 22 is column 23, and 55 characters reach column 77; help rows 3 to 6 must match
        // title rows 6 to 9 over those columns.
        EXPECT_EQ(text(6 + line, 23, 77), help[line].substr(22, 55)) << line;
    }
}

TEST_F(TitlePageTest, AnotherSchemeColours) {
    // With this configuration the normal text becomes attr(7, 1), the second text attr(3, 1), and
    // the key labels swap to attr(1, 7).
    shared().CFG = CONFIG{0, "PV17|07|01|03", 7, 1, 3, 0};
    keys({kEnter});
    ASSERT_EQ(run(STARTSCHERM), -1);
    EXPECT_TRUE(attrs_are(2, 1, 80, attr(7, 1)));
    EXPECT_TRUE(attrs_are(18, 27, 79, attr(3, 1)));
    EXPECT_TRUE(attrs_are(25, 7, 12, attr(1, 7)));
    EXPECT_EQ(attr_at(25, 80), attr(7, 1));
}

TEST_F(TitlePageTest, MenuOpensTheSubPages) {
    struct Case {
        std::string key;
        int row;
        std::string start;  // what that page shows at the start of row
    };
    const std::vector<Case> cases = {
        {"h", 25, "Press ANY key to return..."},
        {"H", 25, "Press ANY key to return..."},
        {"i", 22, "\xDB                More info"},
        {"I", 22, "\xDB                More info"},
        {"s", 4, "\xDB       \xDB  \xDB            Quorble Nim Setup"},
        {"S", 4, "\xDB       \xDB  \xDB            Quorble Nim Setup"},
    };
    for (const Case& c : cases) {
        HeadlessBackend backend;
        restart(backend);
        // Each case starts from the first scheme, so nothing an earlier case did can change the
        // colours.
        shared().CFG = CONFIG{0, kSchemes[0], 2, 0, 7, 0};
        std::string seen;
        backend.key_at(10'000, c.key);
        backend.at(15'000, [&] { seen = text(c.row); });
        backend.key_at(20'000, kEnter);  // leaves the sub-page
        backend.key_at(30'000, kEnter);  // starts the game
        ASSERT_EQ(run(STARTSCHERM), -1) << c.key;
        // Only the start of the captured row is compared, up to the length of the expected text.
        EXPECT_EQ(seen.substr(0, c.start.size()), c.start) << c.key;
        EXPECT_EQ(text(25, 1, 6), "Press ") << "title page drawn again";
        EXPECT_GE(backend.now_us(), 30'000) << "the first Enter only left the sub-page";
    }
}

TEST_F(TitlePageTest, ArrowsAndOtherKeysAreIgnored) {
    std::string seen;
    // Two extended keys, a letter outside the menu, a digit and a space; none of them may leave
    // the title page.
    keys({kUp, std::string("\0#", 2), "x", "7", " "});
    snapshot_row(65'000, 25, seen);
    keys({kEnter}, 70'000);
    ASSERT_EQ(run(STARTSCHERM), -1);
    EXPECT_EQ(seen.substr(0, 6), "Press ");
    // Offset 7 is column 8: the Enter label and the space after it.
    EXPECT_EQ(seen.substr(7, 5), "\x11\xC4\xC4\xD9 ") << "still the title page";
}

TEST_F(TitlePageTest, KeysTypedWhileDrawingAreDropped) {
    // "h" waits before the page is drawn: it is dropped, so Enter starts at once.
    platform_keys().push("h");
    platform_keys().push("\r");
    keys({kEnter}, 50'000);
    ASSERT_EQ(run(STARTSCHERM), -1);
    EXPECT_GE(backend_.now_us(), 50'000);
    // Keys typed after the Enter still wait.
    HeadlessBackend backend;
    restart(backend);
    backend.key_at(10'000, kEnter);
    // Both keys arrive at the same time; Enter ends the page and "2" must stay queued for the
    // caller.
    backend.key_at(10'000, "2");
    STARTSCHERM();
    EXPECT_EQ(platform_keys().pop(), "2");
}

TEST_F(TitlePageTest, KeysTypedOnASubPageAfterItsKeyAreDropped) {
    // "h" opens help; "x" leaves it; "h" and "i" typed at once are drained.
    keys({"h"});
    // "x", "h" and "i" arrive at the same time: "x" leaves help, and the other two are drained, so
    // help and info do not open again.
    backend_.key_at(20'000, "x");
    backend_.key_at(20'000, "h");
    backend_.key_at(20'000, "i");
    keys({kEnter}, 40'000);
    ASSERT_EQ(run(STARTSCHERM), -1);
    EXPECT_EQ(text(25, 1, 6), "Press ");
}

TEST_F(TitlePageTest, EscEndsTheProgram) {
    shared().CFG.FULLSCREEN = 1;
    keys({kEsc});
    // After Escape the page asks for windowed mode again, so a full-screen start produces two
    // requests.
    EXPECT_EQ(run(STARTSCHERM), 0);
    EXPECT_EQ(fullscreen_events(), (std::vector<std::string>{"window_fullscreen keep-aspect 1",
                                                             "window_fullscreen off 0"}));
    EXPECT_EQ(screen().rows(), 25);
    // All 25 rows are left blank in attr(7, 0).
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(text(row), std::string(80, ' ')) << row;
        EXPECT_TRUE(attrs_are(row, 1, 80, attr(7, 0))) << row;
    }
}

TEST_F(TitlePageTest, SetupStateStaysForTheRun) {
    // Keep-aspect at start; the setup page makes it stretch; Esc there keeps
    // the window but puts the old colours back for the redraw.
    shared().CFG.FULLSCREEN = 1;
    const std::string kDown = std::string("\0P", 2);
    keys({"s", kDown, " ", " ", " ", kEsc, kEnter});
    ASSERT_EQ(run(STARTSCHERM), -1);
    EXPECT_EQ(fullscreen_events(), (std::vector<std::string>{"window_fullscreen keep-aspect 1",
                                                             "window_fullscreen stretch 0"}));
    EXPECT_EQ(shared().CFG.FG, 2);
    EXPECT_TRUE(attrs_are(2, 1, 80, attr(2, 0)));
}

TEST_F(TitlePageTest, SetupChangesColourTheTitlePage) {
    const std::string kDown = std::string("\0P", 2);
    // The first Enter confirms the setup page and the second starts the game; the new scheme stays
    // in CFG, and the title page is drawn again in its colours.
    keys({"s", kDown, " ", " ", kEnter, kEnter});
    ASSERT_EQ(run(STARTSCHERM), -1);
    EXPECT_EQ(shared().CFG.SCHEME, kSchemes[1]);
    EXPECT_TRUE(attrs_are(2, 1, 80, attr(7, 0)));
    EXPECT_TRUE(attrs_are(18, 27, 79, attr(3, 0)));
}

}  // namespace
}  // namespace page_test
