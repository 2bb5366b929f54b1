// Window operations reach the backend (repeated full-screen requests do not),
// and the program ends through one path with its status.
#include <vector>

#include "tests/support/game_test.h"

namespace {

using WindowTest = GameTest;

// Keeps only the texts of window events, in the order they were logged.
std::vector<std::string> window_events(const HeadlessBackend& backend) {
    std::vector<std::string> texts;
    for (const auto& event : backend.events()) {
        if (event.kind == "window") texts.push_back(event.text);
    }
    return texts;
}

}  // namespace

TEST_F(WindowTest, OperationsAreForwardedInOrder) {
    window_title("Quorble Nim");
    // With no argument the icon request is logged as own.
    window_icon();
    // A missing image gives -1 and is still logged among the window events, between the icon and
    // resizable requests.
    int32_t image = image_load("no-such-icon.png");
    window_resizable(true);
    window_fullscreen(Fullscreen::kKeepAspect, true);
    EXPECT_EQ(image, -1);
    EXPECT_EQ(window_events(backend),
              (std::vector<std::string>{"window_title Quorble Nim", "window_icon own",
                                        "image_load no-such-icon.png = -1", "window_resizable 1",
                                        "window_fullscreen keep-aspect 1"}));
}

TEST_F(WindowTest, RepeatedFullScreenRequestsAreDropped) {
    // A request equal to the one before is dropped, yet the very first is sent even when it is
    // off; the six calls give four events, losing the second off and the second stretch 1.
    window_fullscreen(Fullscreen::kOff, false);
    window_fullscreen(Fullscreen::kOff, false);
    window_fullscreen(Fullscreen::kStretch, false);
    window_fullscreen(Fullscreen::kStretch, true);
    window_fullscreen(Fullscreen::kStretch, true);
    window_fullscreen(Fullscreen::kOff, false);
    EXPECT_EQ(window_events(backend),
              (std::vector<std::string>{"window_fullscreen off 0", "window_fullscreen stretch 0",
                                        "window_fullscreen stretch 1", "window_fullscreen off 0"}));
}

TEST_F(WindowTest, EventsCarryTheirVirtualTime) {
    // The delay moves the virtual clock by 1.5 s and logs no event of its own, so the title event
    // is stamped 1'500'000 microseconds.
    delay_seconds(1.5);
    window_title("x");
    ASSERT_EQ(backend.events().size(), 1u);
    EXPECT_EQ(backend.events()[0].t_us, 1'500'000);
}

TEST_F(WindowTest, ProgramExitCarriesItsStatus) {
    try {
        // program_exit does not return here; it throws ProgramEnd carrying the status.
        program_exit(3);
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 3);
        return;
    }
    FAIL() << "program_exit returned";
}

struct EndCase {
    const char* name;
    void (*entry)();
    int status;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class ProgramEnds : public WindowTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ProgramEnds, ThroughPlatformRunWithTheStatus) {
    // A close request at 2 s ends the key_poll loop, which never ends by itself, with status 0;
    // ExitSeven exits at 1 s, before the close.
    backend.close_at(2'000'000);
    EXPECT_EQ(platform_run(backend, GetParam().entry), GetParam().status);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, ProgramEnds, ::testing::Values(
    EndCase{"Returns",      [] { text_print("x"); },                    0},
    EndCase{"ExitZero",     [] { program_exit(0); },                    0},
    EndCase{"ExitSeven",    [] { delay_seconds(1); program_exit(7); }, 7},
    EndCase{"CloseRequest", [] { for (;;) key_poll(); },                0},
    EndCase{"FailureGoneOn", [] { text_color(99, 99); },                 0}
), CaseName());
// clang-format on

TEST_F(WindowTest, EndingAfterAFailureGivesStatus1) {
    // With failures set to end, the same failing text_color that gives 0 in FailureGoneOn ends the
    // run with status 1.
    backend.set_failures_continue(false);
    EXPECT_EQ(platform_run(backend, [] { text_color(99, 99); }), 1);
}

// A backend whose window is closed while the program is still printing a page.
class ClosedWhilePrinting : public HeadlessBackend {
public:
    int prints = 0;
    // Called during each print; the third call throws ProgramEnd with status 0, as a close request
    // would.
    void events_during_print(KeyQueue&) override {
        if (++prints == 3) throw ProgramEnd{0};
    }
};

TEST(PrintLoop, ACloseRequestDuringPrintsEndsTheProgram) {
    ClosedWhilePrinting closing;
    // The entry prints forever, so only the throw from the hook ends it.
    const int status = platform_run(closing, [] {
        for (;;) text_print("page row");
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(closing.prints, 3);
    // Three 8-byte copies end at position 24, so the third print was placed in full before the
    // hook threw, and blank position 25 shows nothing was printed after it.
    EXPECT_EQ(platform_screen().cell(1, 24).ch, 'w');  // the third print ends on 24
    EXPECT_EQ(platform_screen().cell(1, 25).ch, ' ');  // and nothing after it
}
