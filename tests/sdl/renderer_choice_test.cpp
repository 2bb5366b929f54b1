// The choice of the window's renderer: the plan for each situation, and which
// OpenGL renderer strings are a rasteriser on the processor.

#include "platform/sdl/renderer_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(RendererChoiceTest, PlanForEachSituation) {
    struct Case {
        bool asked, x11, direct;
        RendererPlan plan;
    };
    // clang-format off
    const Case cases[] = {
        {true,  true,  false, RendererPlan::kAsAsked},   // the user's SDL_RENDER_DRIVER wins
        {true,  true,  true,  RendererPlan::kAsAsked},
        {false, true,  false, RendererPlan::kSoftware},  // Xvfb, a virtual machine, a remote X
        {false, true,  true,  RendererPlan::kFirstUnlessSoftwareGl},  // a graphics card's driver
        {false, false, false, RendererPlan::kFirstUnlessSoftwareGl},  // Wayland, KMS
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(renderer_plan(c.asked, c.x11, c.direct), c.plan)
            << c.asked << " " << c.x11 << " " << c.direct;
    }
}

TEST(RendererChoiceTest, SoftwareRasterisersByName) {
    // clang-format off
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)",                            true},
        {"softpipe",                                                    true},
        {"Mesa DRI swrast",                                             true},
        {"Software Rasterizer",                                         true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)",                    false},
        {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)", false},  // LLVM, on the card
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2",                       false},
        {"virgl (Mesa Intel(R) Xe Graphics)",                           false},  // the host's card
        {"",                                                            false},
    };
    // clang-format on
    for (const auto& [name, software] : cases) EXPECT_EQ(is_software_gl(name), software) << name;
}

}  // namespace
