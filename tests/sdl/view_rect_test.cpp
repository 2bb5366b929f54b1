// The destination rectangle of the picture for output sizes, modes and scaling.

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
// smooth scaling when they keep at least 90% of the width.
// clang-format off
const Case kCases[] = {
    { 640,  400, Fullscreen::kOff,        false, {  0,   0,  640,  400}},  // 1:1
    {1280,  800, Fullscreen::kOff,        false, {  0,   0, 1280,  800}},  // 2:1
    { 800,  400, Fullscreen::kOff,        false, { 80,   0,  640,  400}},  // bars left and right
    { 640,  800, Fullscreen::kOff,        false, {  0, 200,  640,  400}},  // bars above and below
    {1300,  812, Fullscreen::kOff,        false, { 10,   6, 1280,  800}},  // 1299 wide fits, 2x kept
    {1300,  812, Fullscreen::kOff,        true,  {  0,   0, 1299,  812}},  // smooth: all of it
    {1920, 1080, Fullscreen::kKeepAspect, true,  { 96,   0, 1728, 1080}},
    {1920, 1080, Fullscreen::kKeepAspect, false, { 96,   0, 1728, 1080}},  // 2x would lose a quarter
    {1920, 1200, Fullscreen::kKeepAspect, false, {  0,   0, 1920, 1200}},  // exactly 3x
    {1000, 1000, Fullscreen::kKeepAspect, true,  {  0, 187, 1000,  625}},
    {1920, 1080, Fullscreen::kStretch,    false, {  0,   0, 1920, 1080}},
    {1920, 1080, Fullscreen::kStretch,    true,  {  0,   0, 1920, 1080}},
    { 320,  200, Fullscreen::kOff,        false, {  0,   0,  320,  200}},  // smaller than 1:1
    { 161,  100, Fullscreen::kOff,        false, {  0,   0,  160,  100}},
    {   0,    0, Fullscreen::kOff,        false, {  0,   0,    0,    0}},  // minimised
    {  -1,  400, Fullscreen::kStretch,    false, {  0,   0,    0,    0}},
};
// clang-format on

TEST(ViewRectTest, TableOfOutputs) {
    for (const Case& c : kCases) {
        EXPECT_EQ(view_rect(c.out_w, c.out_h, c.mode, c.smooth), c.expected)
            << c.out_w << "x" << c.out_h << " mode " << static_cast<int>(c.mode) << " smooth "
            << c.smooth;
    }
}

}  // namespace
