// Tests of the setup page: its rows and colours, the pointer, each setting's
// Space, the scheme cycling, Esc, Enter, the save and the " *Error* " cases.
#include "screens/setup_page.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/api.h"
#include "platform/platform_state.h"
#include "tests/screens/page_expect.h"
#include "tests/screens/page_fixture.h"

namespace page_test {
namespace {

// The two-byte keys start with a NUL byte; the test depends on them only as kUp and kDown.
const std::string kUp = std::string("\0H", 2);
const std::string kDown = std::string("\0P", 2);
const std::string kEsc = "\x1b";
const std::string kEnter = "\r";
// The three bytes drawn in columns 25-27 of the selected row.
const std::string kPointer = "\xCD\xCD\x10";

class SetupPageTest : public PageTest {
public:
    /** The visit with keys typed ahead; returns the exit status or -1. */
    int visit(const std::vector<std::string>& typed) {
        // Every key is queued before INIT_SETUP starts, so the page reads them in order as already
        // waiting.
        for (const auto& key : typed) platform_keys().push(key);
        return run(INIT_SETUP);
    }
    // Checks rows 7, 9 and 11. Exactly one may show kPointer and the others must be blank. Returns
    // that row, or 0 when no row shows it.
    int pointer_row() {
        int found = 0;
        for (int row : {7, 9, 11}) {
            if (text(row, 25, 27) == kPointer) {
                EXPECT_EQ(found, 0) << "two pointers";
                found = row;
            } else {
                EXPECT_EQ(text(row, 25, 27), "   ") << "row " << row;
            }
        }
        return found;
    }
};

TEST_F(SetupPageTest, DefaultPage) {
    ASSERT_EQ(visit({kEnter}), -1);
    // With the default CFG (FG 2, BG 0, HI 7): normal is 2, reverse is attr(0, 2) = 32 and second
    // is 7.
    const uint8_t normal = attr(2, 0), reverse = attr(0, 2), second = attr(7, 0);
    // The setup page's frame ends in row 23, leaving rows 24-25 for the key help.
    expect_frame(23);
    // The figure stands in rows 4-17 as on every page.
    for (int row = 4; row <= 17; ++row) EXPECT_EQ(text(row, 2, 17), figure_columns(row)) << row;

    // The 17-character title plus 38 blanks fill columns 25-79 (55 cells) in HI.
    EXPECT_EQ(text(4, 25, 79), "Quorble Nim Setup" + std::string(38, ' '));
    EXPECT_TRUE(attrs_are(4, 25, 79, second));
    EXPECT_TRUE(attrs_are(4, 1, 24, normal));
    EXPECT_EQ(attr_at(4, 80), normal);
    // Rows 5 and 13 hold a rule of 48 copies of byte 0xC4 in columns 25-72.
    for (int row : {5, 13}) {
        EXPECT_EQ(text(row, 25, 72), std::string(48, '\xC4')) << row;
        EXPECT_TRUE(attrs_are(row, 25, 72, second)) << row;
        EXPECT_EQ(text(row, 73, 79), std::string(7, ' '));
        EXPECT_TRUE(attrs_are(row, 73, 80, normal)) << row;
    }
    EXPECT_EQ(text(7, 30, 40), "Fullscreen?");
    EXPECT_EQ(text(9, 30, 42), "Color Scheme:");
    EXPECT_EQ(text(11, 30, 38), "Shooters:");

    EXPECT_EQ(pointer_row(), 7);
    EXPECT_TRUE(attrs_are(7, 25, 27, second));

    // FULLSCREEN 0 shows the " No " part (columns 50-53) reversed.
    EXPECT_EQ(text(7, 45, 53), " Yes  No ");
    EXPECT_TRUE(attrs_are(7, 45, 49, normal));
    EXPECT_TRUE(attrs_are(7, 50, 53, reverse));
    // The scheme shows the text before the first bar with one blank on each side: 12 characters
    // plus 2 give 14 cells, columns 45-58.
    EXPECT_EQ(text(9, 45, 58), " KTX-31 Green ");
    EXPECT_TRUE(attrs_are(9, 45, 58, reverse));
    // SHOOTERS 0 reverses " Normal " (columns 45-52).
    EXPECT_EQ(text(11, 45, 66), " Normal  Second Color ");
    EXPECT_TRUE(attrs_are(11, 45, 52, reverse));
    EXPECT_TRUE(attrs_are(11, 53, 66, normal));

    // The key help: the bottom edge is row 23.
    EXPECT_EQ(text(24), "             Use  \x18  and  \x19  to select -  SPACE  to change setting" +
                            std::string(14, ' '));
    EXPECT_EQ(text(25),
              "    \x11\xC4\xC4\xD9  Return and use changes -  S  Save changes to disk -  Esc "
              " Aborts" +
                  std::string(6, ' '));
    struct Span {
        int row, from, to;
        bool cap;
    };
    // Each key name in rows 24-25 is reversed, and the text between the names is in the normal
    // colour.
    for (Span span : {Span{24, 1, 17, false}, Span{24, 18, 20, true}, Span{24, 21, 25, false},
                      Span{24, 26, 28, true}, Span{24, 29, 41, false}, Span{24, 42, 48, true},
                      Span{24, 49, 66, false}, Span{25, 1, 3, false}, Span{25, 4, 9, true},
                      Span{25, 10, 35, false}, Span{25, 36, 38, true}, Span{25, 39, 62, false},
                      Span{25, 63, 67, true}, Span{25, 68, 74, false}}) {
        EXPECT_TRUE(attrs_are(span.row, span.from, span.to, span.cap ? reverse : normal))
            << span.row << ":" << span.from;
    }
    expect_golden("setup_page");
}

TEST_F(SetupPageTest, PointerMoves) {
    struct Case {
        std::vector<std::string> keys;
        int row;
    };
    // The pointer cycles 7, 9, 11 and back in both directions, so one kUp from row 7 lands on 11.
    // An unknown key does nothing, and the one-byte letters "H" and "P" do not move it.
    for (const Case& c : {Case{{kDown}, 9}, Case{{kDown, kDown}, 11},
                          Case{{kDown, kDown, kDown}, 7}, Case{{kUp}, 11}, Case{{kUp, kUp}, 9},
                          Case{{kUp, kUp, kUp}, 7}, Case{{kDown, "x"}, 9}, Case{{"H", "P"}, 7}}) {
        restart(backend_);
        std::vector<std::string> typed = c.keys;
        typed.push_back(kEnter);
        ASSERT_EQ(visit(typed), -1);
        EXPECT_EQ(pointer_row(), c.row) << "after " << c.keys.size() << " keys";
        EXPECT_EQ(shared().CFG, (CONFIG{0, kSchemes[0], 2, 0, 7, 0}));
    }
}

TEST_F(SetupPageTest, OtherKeysChangeNothing) {
    const SharedState before = shared();
    // The two-byte key "\0K" is neither kUp nor kDown, so only the single kDown moves the pointer,
    // to row 9.
    ASSERT_EQ(visit({"x", "1", kDown, "q", std::string("\0K", 2), kEnter}), -1);
    EXPECT_EQ(shared(), before);
    EXPECT_EQ(pointer_row(), 9);
}

TEST_F(SetupPageTest, SpaceOnFullscreen) {
    // Space on row 7 turns 0 into 1. The first draw requests "off" and the redraw after Space
    // requests "stretch".
    ASSERT_EQ(visit({" ", kEnter}), -1);
    EXPECT_EQ(shared().CFG.FULLSCREEN, 1);
    EXPECT_EQ(fullscreen_events(),
              (std::vector<std::string>{"window_fullscreen off 0", "window_fullscreen stretch 0"}));
    EXPECT_TRUE(attrs_are(7, 45, 49, attr(0, 2)));
    EXPECT_TRUE(attrs_are(7, 50, 53, attr(2, 0)));

    // The next visit starts from the stored 1, and Space turns it back to 0.
    ASSERT_EQ(visit({" ", kEnter}), -1);
    EXPECT_EQ(shared().CFG.FULLSCREEN, 0);
    EXPECT_EQ(fullscreen_events().back(), "window_fullscreen off 0");
    EXPECT_TRUE(attrs_are(7, 50, 53, attr(0, 2)));
}

TEST_F(SetupPageTest, FullscreenOfOtherValues) {
    struct Case {
        int16_t value;
        const char* request;
        int16_t after_space;
    };
    // Space gives 1 only from 0. Here 1, 2 and -1 all become 0, and only 1 asks for "stretch" on
    // entry.
    for (Case c : {Case{1, "window_fullscreen stretch 0", 0}, Case{2, "window_fullscreen off 0", 0},
                   Case{-1, "window_fullscreen off 0", 0}}) {
        restart(backend_);
        shared().CFG.FULLSCREEN = c.value;
        // The title page may have made the window full screen in another mode.
        window_fullscreen(Fullscreen::kKeepAspect, true);
        ASSERT_EQ(visit({kEnter}), -1);
        EXPECT_EQ(fullscreen_events().back(), c.request) << c.value;
        EXPECT_EQ(text(7, 45, 53), " Yes  No ");
        EXPECT_EQ(attr_at(7, 45), c.value == 1 ? attr(0, 2) : attr(2, 0));
        ASSERT_EQ(visit({" ", kEnter}), -1);
        EXPECT_EQ(shared().CFG.FULLSCREEN, c.after_space);
    }
}

TEST_F(SetupPageTest, SpaceOnShooters) {
    // kUp from row 7 wraps to row 11. After the redraw the pointer stays there.
    ASSERT_EQ(visit({kUp, " ", kEnter}), -1);
    EXPECT_EQ(shared().CFG.SHOOTERS, 1);
    EXPECT_TRUE(attrs_are(11, 45, 52, attr(2, 0)));
    EXPECT_TRUE(attrs_are(11, 53, 66, attr(0, 2)));
    EXPECT_EQ(pointer_row(), 11);

    // The shared state carries over to the next visit, so 5 is in force when it starts.
    shared().CFG.SHOOTERS = 5;
    ASSERT_EQ(visit({kEnter}), -1);
    EXPECT_TRUE(attrs_are(11, 53, 66, attr(0, 2))) << "any value but 0 shows Second Color";
    ASSERT_EQ(visit({kUp, " ", kEnter}), -1);
    EXPECT_EQ(shared().CFG.SHOOTERS, 0);
}

// The first Space on the scheme row takes entry 1 even when it is in force;
// ten more go through entries 2 to 10 and back to 1.
TEST_F(SetupPageTest, SchemeCycling) {
    struct Entry {
        const char* name;
        int16_t fg, bg, hi;
    };
    // Eleven rows: the eleventh press wraps back to the first entry.
    const Entry kEntries[] = {
        {"KTX-31 Green", 2, 0, 7}, {"KTX-31 White", 7, 0, 3}, {"KTX-31 Cyan", 3, 0, 5},
        {"KTX-31 Amber", 6, 0, 7}, {"Reverse 1", 0, 2, 14},   {"Reverse 2", 0, 7, 14},
        {"Yellow", 14, 8, 10},     {"PV17", 7, 1, 3},         {"RD8", 3, 1, 14},
        {"High", 15, 0, 14},       {"KTX-31 Green", 2, 0, 7},
    };
    for (int presses = 1; presses <= 11; ++presses) {
        restart(backend_);
        // CFG is reset each round, because the previous round's Enter kept its changes.
        shared().CFG = CONFIG{0, kSchemes[0], 2, 0, 7, 0};
        std::vector<std::string> typed = {kDown};
        for (int i = 0; i < presses; ++i) typed.push_back(" ");
        typed.push_back(kEnter);
        ASSERT_EQ(visit(typed), -1);
        // Press n selects entry (n - 1) % 10 + 1. Press 1 gives entry 1 even though it is already
        // in force, and press 11 gives (10 % 10) + 1 = 1 again.
        const Entry& e = kEntries[presses - 1];
        const auto& cfg = shared().CFG;
        EXPECT_EQ(cfg.SCHEME, kSchemes[(presses - 1) % 10]);
        EXPECT_EQ(cfg.FG, e.fg) << presses;
        EXPECT_EQ(cfg.BG, e.bg) << presses;
        EXPECT_EQ(cfg.HI, e.hi) << presses;
        EXPECT_EQ(shared().SCHEMENR, (presses - 1) % 10 + 1);
        const std::string shown = " " + std::string(e.name) + " ";
        // For " PV17 " (6 cells), last = 50, covering columns 45-50.
        const int last = 44 + static_cast<int>(shown.size());
        EXPECT_EQ(text(9, 45, last), shown);
        // The name is drawn with foreground and background swapped. For PV17 that is attr(1, 7) =
        // 1 + 16 * 7 = 113.
        EXPECT_TRUE(attrs_are(9, 45, last, attr(e.bg, e.fg))) << presses;
        // The whole page is redrawn in the new colours.
        EXPECT_EQ(attr_at(2, 1), attr(e.fg, e.bg));
        EXPECT_TRUE(attrs_are(4, 25, 79, attr(e.hi, e.bg)));
        EXPECT_EQ(attr_at(9, 26), attr(e.hi, e.bg)) << "pointer in the second colour";
    }
}

TEST_F(SetupPageTest, FirstSchemeSpaceRedrawsTheSamePage) {
    // A snapshot just before and just after the first Space.
    std::string before, after;
    backend_.key_at(10'000, kDown);
    // The callbacks run at 15 ms and 25 ms of virtual time, between the key events at 10, 20 and
    // 30 ms, so they capture the page before and after the first Space.
    backend_.at(15'000, [&] { before = screen_dump(platform_screen(), 0); });
    backend_.key_at(20'000, " ");
    backend_.at(25'000, [&] { after = screen_dump(platform_screen(), 0); });
    backend_.key_at(30'000, kEnter);
    ASSERT_EQ(run(INIT_SETUP), -1);
    // An empty string would mean the callback never ran.
    ASSERT_FALSE(before.empty());
    // The same cells; only the cursor and the colour of the erased pointer on
    // row 7 (second colour before, normal after the redraw) may differ.
    auto lines = [](const std::string& dump) {
        std::vector<std::string> out;
        std::istringstream in(dump);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    };
    const auto was = lines(before), now = lines(after);
    ASSERT_EQ(was.size(), now.size());
    for (size_t i = 1; i < was.size(); ++i) {
        // On the dump line for row 7's attributes, offsets 48-53 are exempt; all other characters
        // must match.
        if (i == 26 + 7) {  // the attributes of row 7
            EXPECT_EQ(was[i].substr(0, 48), now[i].substr(0, 48));
            EXPECT_EQ(was[i].substr(54), now[i].substr(54));
            continue;
        }
        EXPECT_EQ(was[i], now[i]) << "dump line " << i;
    }
}

TEST_F(SetupPageTest, SchemeNumberStartsAfreshEachVisit) {
    // The preset 7 is ignored: each visit counts presses from scratch, so one Space gives 1 and
    // two give 2.
    shared().SCHEMENR = 7;
    ASSERT_EQ(visit({kDown, " ", kEnter}), -1);
    EXPECT_EQ(shared().SCHEMENR, 1);
    ASSERT_EQ(visit({kDown, " ", " ", kEnter}), -1);
    EXPECT_EQ(shared().SCHEMENR, 2);
    EXPECT_EQ(shared().CFG.SCHEME, kSchemes[1]);
}

TEST_F(SetupPageTest, EscRestoresAllSixFieldsAndKeepsTheWindow) {
    const CONFIG entry{0, kSchemes[0], 2, 0, 7, 0};
    // The key sequence turns Fullscreen to 1, advances the scheme by three presses to entry 3, and
    // turns Shooters to 1. Esc then puts back all of CFG.
    ASSERT_EQ(visit({" ", kDown, " ", " ", " ", kDown, " ", kEsc}), -1);
    EXPECT_EQ(shared().CFG, entry);
    // The window keeps what the last redraw applied.
    EXPECT_EQ(fullscreen_events().back(), "window_fullscreen stretch 0");
    // Esc draws nothing: the page still shows the changed state.
    EXPECT_EQ(text(9, 45, 57), " KTX-31 Cyan ");
    // Entry 3 has FG 3 and BG 0, so the swapped name colour is attr(0, 3) = 48.
    EXPECT_TRUE(attrs_are(9, 45, 57, attr(0, 3)));
}

TEST_F(SetupPageTest, EscRestoresOddValuesToo) {
    // Out-of-range numbers and a custom scheme must come back exactly as they were.
    const CONFIG entry{3, "Mine|01|02|03", 7, 0, 3, 4};
    shared().CFG = entry;
    ASSERT_EQ(visit({" ", kDown, " ", kDown, " ", kEsc}), -1);
    EXPECT_EQ(shared().CFG, entry);
}

TEST_F(SetupPageTest, EnterKeepsChangesInMemoryOnly) {
    // Eight Spaces on the scheme row select entry 8 with FG 7, BG 1, HI 3. Enter keeps this in CFG
    // but writes no file.
    ASSERT_EQ(visit({kDown, " ", " ", " ", " ", " ", " ", " ", " ", kEnter}), -1);
    EXPECT_EQ(shared().CFG, (CONFIG{0, "PV17|07|01|03", 7, 1, 3, 0}));
    EXPECT_FALSE(std::filesystem::exists("quorble2022.ini"));
}

TEST_F(SetupPageTest, SaveWritesSixLines) {
    // "S" saves and leaves the page with -1.
    ASSERT_EQ(visit({"S"}), -1);
    EXPECT_EQ(read_bytes("quorble2022.ini"),
              " 0 \r\nKTX-31 Green|02|00|07\r\n 2 \r\n 0 \r\n 7 \r\n 0 \r\n");
    // Each number is written as " n " plus CR LF (5 bytes), and the scheme line is 21 + 2 bytes: 5
    // + 23 + 4 * 5 = 48.
    EXPECT_EQ(read_bytes("quorble2022.ini").size(), 48u);

    // Lower case saves too, over the old file, with the values in force.
    ASSERT_EQ(visit({" ", kDown, " ", " ", " ", " ", " ", " ", " ", " ", kDown, " ", "s"}), -1);
    EXPECT_EQ(read_bytes("quorble2022.ini"),
              " 1 \r\nPV17|07|01|03\r\n 7 \r\n 1 \r\n 3 \r\n 1 \r\n");
    EXPECT_EQ(shared().CFG, (CONFIG{1, "PV17|07|01|03", 7, 1, 3, 1}));
}

TEST_F(SetupPageTest, SaveWritesValuesAsTheyAre) {
    // A negative number is written as "-1 " with no leading blank. The scheme holding a comma is
    // written in double quotes, and the other numbers as they are.
    shared().CFG = CONFIG{-1, "Mine, with a comma|01|02|03", 31, 15, 12, 7};
    ASSERT_EQ(visit({"S"}), -1);
    EXPECT_EQ(read_bytes("quorble2022.ini"),
              "-1 \r\n\"Mine, with a comma|01|02|03\"\r\n 31 \r\n 15 \r\n 12 \r\n 7 \r\n");
}

// A save that cannot be written is reported; the old file stays whole and
// the page returns as after a save.
TEST_F(SetupPageTest, FailedSaveKeepsTheOldFile) {
    const std::string old = " 1 \r\nPV17|07|01|03\r\n 7 \r\n 1 \r\n 3 \r\n 1 \r\n";
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Root, who runs the tests, may write anywhere: the disk is made full instead.
    const std::vector<Case> cases = {
        {"full disk", [] { files_fail_writes_after(0); }},
        {"disk full after a few bytes", [] { files_fail_writes_after(10); }},
    };
    for (const Case& c : cases) {
        // Each round puts back the old file and starts a fresh platform.
        write_bytes("quorble2022.ini", old);
        restart(backend_);
        c.arrange();
        // Only failure events added during this visit count.
        const size_t failures_before = failure_events().size();
        // kDown then Space selects entry 1, and "S" tries to save. The page still returns -1.
        ASSERT_EQ(visit({kDown, " ", "S"}), -1) << c.name;
        // -1 lifts the write limit again before the file is read back.
        files_fail_writes_after(-1);
        EXPECT_GT(failure_events().size(), failures_before) << c.name;
        EXPECT_EQ(read_bytes("quorble2022.ini"), old) << c.name;
        EXPECT_EQ(shared().CFG.SCHEME, kSchemes[0]) << "the change stays in memory";
    }
    // A folder in place of the file: reported, and the folder is left alone.
    std::filesystem::remove("quorble2022.ini");
    // A folder with the settings file's name makes the open fail; the report names file_open.
    std::filesystem::create_directory("quorble2022.ini");
    restart(backend_);
    ASSERT_EQ(visit({"S"}), -1);
    ASSERT_FALSE(failure_events().empty());
    EXPECT_NE(failure_events().back().find("file_open"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory("quorble2022.ini"));
}

// With "end" as the answer to the report, the program ends there.
TEST_F(SetupPageTest, FailedSaveCanEndTheProgram) {
    std::filesystem::create_directory("quorble2022.ini");
    // With failures not continuing, the failed save ends the program with status 1 instead of
    // returning.
    backend_.set_failures_continue(false);
    EXPECT_EQ(visit({"S"}), 1);
}

TEST_F(SetupPageTest, SchemeShownOrError) {
    struct Case {
        std::string scheme;
        std::string shown;
        bool error;
    };
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    // An empty name before the bar, no bar, the empty string and "ab|1234" show " *Error* " in the
    // normal colour. "ab|12345" and the other entries show their name reversed.
    const std::vector<Case> cases = {
        {"|02|00|07 and more", " *Error* ", true},
        {"No bar in this one at all", " *Error* ", true},
        {"ab|1234", " *Error* ", true},
        {"", " *Error* ", true},
        {"ab|12345", " ab ", false},
        {forty + "|02|00|07", " " + forty.substr(0, 33) + " ", false},
        {"Mine|01|02|03", " Mine ", false},
    };
    for (const Case& c : cases) {
        restart(backend_);
        shared().CFG.SCHEME = c.scheme;
        ASSERT_EQ(visit({kEnter}), -1);
        const int last = 44 + static_cast<int>(c.shown.size());
        EXPECT_EQ(text(9, 45, last), c.shown) << c.scheme;
        EXPECT_TRUE(attrs_are(9, 45, last, c.error ? attr(2, 0) : attr(0, 2))) << c.scheme;
        EXPECT_EQ(text(9, last + 1, 79), std::string(79 - last, ' ')) << c.scheme;
        // Only the display changes; the stored SCHEME is not rewritten.
        EXPECT_EQ(shared().CFG.SCHEME, c.scheme) << "the field itself is not changed";
    }
    // The 40-character name ends in column 79.
    restart(backend_);
    shared().CFG.SCHEME = forty + "|02|00|07";
    ASSERT_EQ(visit({kEnter}), -1);
    // The cut name's trailing blank is in column 79, reversed. 'g' is the 33rd character, in
    // column 78, and byte 219 of the frame sits in column 80.
    EXPECT_EQ(screen().cell(9, 79).ch, ' ');
    EXPECT_EQ(attr_at(9, 79), attr(0, 2));
    EXPECT_EQ(screen().cell(9, 78).ch, 'g');
    EXPECT_EQ(screen().cell(9, 80).ch, 219);
}

TEST_F(SetupPageTest, KeysTypedAheadAreTakenInOrder) {
    // Typed before the page opened: Down, Space, Space, Enter.
    ASSERT_EQ(visit({kDown, " ", " ", kEnter, "left over"}), -1);
    EXPECT_EQ(shared().CFG.SCHEME, kSchemes[1]);
    EXPECT_EQ(platform_keys().pop(), "left over");
}

TEST_F(SetupPageTest, AnotherSchemeColours) {
    // For PV17, reverse is attr(1, 7) = 113, normal attr(7, 1) = 23 and HI attr(3, 1) = 19.
    // Fullscreen 1 and Shooters 1 reverse "Yes" and "Second Color".
    shared().CFG = CONFIG{1, "PV17|07|01|03", 7, 1, 3, 1};
    ASSERT_EQ(visit({kEnter}), -1);
    EXPECT_TRUE(attrs_are(7, 45, 49, attr(1, 7)));
    EXPECT_TRUE(attrs_are(7, 50, 53, attr(7, 1)));
    EXPECT_TRUE(attrs_are(11, 53, 66, attr(1, 7)));
    EXPECT_TRUE(attrs_are(4, 25, 79, attr(3, 1)));
    EXPECT_TRUE(attrs_are(24, 18, 20, attr(1, 7)));
    expect_golden("setup_page_pv17");
}

}  // namespace
}  // namespace page_test
