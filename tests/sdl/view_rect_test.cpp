// The destination rectangle of the picture for output sizes, modes and scaling,
// and the window's start and minimum sizes for desktop sizes.

#include "platform/sdl/view_rect.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    int out_w, out_h;
    Fullscreen mode;
    bool smooth;
    ViewRect expected;
};

// Expected values by hand: 8:5 fits, centred; whole multiples taken without
// smooth scaling when they keep at least 90% of the width; linear scaling when
// asked for or when the picture comes out smaller than 640x400.
// clang-format off
const Case kCases[] = {
    { 640,  400, Fullscreen::kOff,        false, {  0,   0,  640,  400, false}},  // 1:1
    {1280,  800, Fullscreen::kOff,        false, {  0,   0, 1280,  800, false}},  // 2:1
    { 800,  400, Fullscreen::kOff,        false, { 80,   0,  640,  400, false}},  // bars left and right
    { 640,  800, Fullscreen::kOff,        false, {  0, 200,  640,  400, false}},  // bars above and below
    {1300,  812, Fullscreen::kOff,        false, { 10,   6, 1280,  800, false}},  // 1299 wide fits, 2x kept
    {1300,  812, Fullscreen::kOff,        true,  {  0,   0, 1299,  812, true}},   // smooth: all of it
    {1920, 1080, Fullscreen::kKeepAspect, true,  { 96,   0, 1728, 1080, true}},
    {1920, 1080, Fullscreen::kKeepAspect, false, { 96,   0, 1728, 1080, false}},  // 2x would lose a quarter
    {1920, 1200, Fullscreen::kKeepAspect, false, {  0,   0, 1920, 1200, false}},  // exactly 3x
    {1280, 1024, Fullscreen::kKeepAspect, true,  {  0, 112, 1280,  800, true}},
    {1000, 1000, Fullscreen::kKeepAspect, true,  {  0, 187, 1000,  625, true}},
    {1920, 1080, Fullscreen::kStretch,    false, {  0,   0, 1920, 1080, false}},
    {1920, 1080, Fullscreen::kStretch,    true,  {  0,   0, 1920, 1080, true}},
    {1000,  300, Fullscreen::kOff,        false, {260,   0,  480,  300, true}},   // smaller: never nearest
    { 320,  200, Fullscreen::kOff,        false, {  0,   0,  320,  200, true}},
    { 161,  100, Fullscreen::kOff,        false, {  0,   0,  160,  100, true}},
    { 639,  400, Fullscreen::kKeepAspect, false, {  0,   0,  639,  399, true}},
    { 800,  300, Fullscreen::kStretch,    false, {  0,   0,  800,  300, true}},
    {   0,    0, Fullscreen::kOff,        false, {  0,   0,    0,    0, false}},  // minimised
    {  -1,  400, Fullscreen::kStretch,    false, {  0,   0,    0,    0, false}},
};
// clang-format on

TEST(ViewRectTest, TableOfOutputs) {
    for (const Case& c : kCases) {
        EXPECT_EQ(view_rect(c.out_w, c.out_h, c.mode, c.smooth), c.expected)
            << c.out_w << "x" << c.out_h << " mode " << static_cast<int>(c.mode) << " smooth "
            << c.smooth;
    }
}

struct SizeCase {
    int w, h;
    WindowSize initial, minimum;
};

// clang-format off
const SizeCase kSizeCases[] = {
    {1024,  768, { 640,  400}, {640, 400}},  // 1.44x and 1.73x: 1x
    {1920, 1080, {1280,  800}, {640, 400}},  // 2.7x and 2.43x: 2x
    {2560, 1600, {1920, 1200}, {640, 400}},
    { 700,  420, { 640,  400}, {640, 400}},  // 1x does not leave 10% but fits
    { 640,  400, { 640,  400}, {640, 400}},
    { 600,  400, { 600,  375}, {160, 100}},  // too narrow: 8:5 within, scaled down
    { 800,  300, { 480,  300}, {160, 100}},  // too low
};
// clang-format on

TEST(WindowSizeTest, StartAndMinimumForDesktopSizes) {
    for (const SizeCase& c : kSizeCases) {
        EXPECT_EQ(initial_window_size(c.w, c.h), c.initial) << c.w << "x" << c.h;
        EXPECT_EQ(minimum_window_size(c.w, c.h), c.minimum) << c.w << "x" << c.h;
    }
}

}  // namespace
