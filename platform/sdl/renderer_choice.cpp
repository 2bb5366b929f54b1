// The choice of the window's renderer. OpenGL through Mesa's software rasteriser
// costs a dozen threads and some 100 MB for what SDL's software renderer shows
// at a fraction of that; on a graphics card OpenGL scales the picture for free.

#include "platform/sdl/renderer_choice.h"

#include <array>
#include <string>

RendererPlan renderer_plan(bool driver_asked, bool x11, bool direct_rendering) {
    if (driver_asked) return RendererPlan::kAsAsked;
    if (x11 && !direct_rendering) return RendererPlan::kSoftware;
    return RendererPlan::kFirstUnlessSoftwareGl;
}

bool is_software_gl(std::string_view gl_renderer) {
    std::string lower(gl_renderer);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    constexpr std::array<std::string_view, 4> kSoftware = {"llvmpipe", "softpipe", "swrast",
                                                           "software rasterizer"};
    for (std::string_view name : kSoftware) {
        if (lower.find(name) != std::string::npos) return true;
    }
    return false;
}
