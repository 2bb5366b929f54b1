// Window operations, forwarded to the backend; repeated full-screen requests
// are dropped here so that no backend switches modes for nothing.
#include "platform/platform_state.h"

void window_title(std::string_view title) { backend().set_title(title); }

void window_icon() { backend().set_own_icon(); }

void window_icon(int32_t image) { backend().set_icon(image); }

int32_t image_load(std::string_view path) { return backend().load_image(path); }

void image_free(int32_t image) { backend().free_image(image); }

void window_fullscreen(Fullscreen mode, bool smooth) {
    auto& p = platform();
    std::pair<Fullscreen, bool> wanted{mode, smooth};
    if (p.fullscreen && *p.fullscreen == wanted) return;
    p.fullscreen = wanted;
    backend().set_fullscreen(mode, smooth);
}

void window_resizable(bool on) { backend().set_resizable(on); }
