// Which of SDL's renderers draws the window: the decision as pure functions,
// apart from the SDL calls that carry it out.
#pragma once

#include <string_view>

enum class RendererPlan {
    kAsAsked,                // the user named a renderer (SDL_RENDER_DRIVER): SDL takes it
    kSoftware,               // SDL's software renderer straight away
    kFirstUnlessSoftwareGl,  // SDL's first choice, unless that is OpenGL drawn in software
};

/** The plan for a window: a renderer the user asked for wins; on X11 without
    direct rendering OpenGL could only be a software rasteriser, so the software
    renderer; else SDL's first choice, checked once it exists. */
RendererPlan renderer_plan(bool driver_asked, bool x11, bool direct_rendering);

/** True when an OpenGL GL_RENDERER string names a rasteriser that runs on the
    processor (Mesa's llvmpipe, softpipe, swrast), not a graphics card. */
bool is_software_gl(std::string_view gl_renderer);
