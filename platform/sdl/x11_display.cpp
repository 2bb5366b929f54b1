// Looks up what the X server behind an SDL window offers, through SDL's own
// connection to it.

#include "platform/sdl/x11_display.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

X11Window x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        return {info.info.x11.display, info.info.x11.window};
    }
    return {};
}

int ignore_error(Display*, XErrorEvent*) { return 0; }

// The items of a 32-bit property (window ids, atoms), empty when it is missing or of another type.
std::vector<unsigned long> property_values(Display* display, Window window, Atom property,
                                           Atom type) {
    Atom actual_type = None;
    int actual_format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual_type,
                           &actual_format, &count, &after, &data) == Success &&
        actual_type == type && actual_format == 32 && data) {
        // Xlib hands 32-bit items over as longs.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        values.assign(items, items + count);
    }
    if (data) XFree(data);
    return values;
}

}  // namespace

int x11_connection(SDL_Window* window) {
    const X11Window x = x11_window(window);
    return x.display ? ConnectionNumber(x.display) : -1;
}

bool x11_direct_rendering(SDL_Window* window) {
    const X11Window x = x11_window(window);
    if (!x.display) return false;
    int opcode = 0;
    int event = 0;
    int error = 0;
    return XQueryExtension(x.display, "DRI3", &opcode, &event, &error) ||
           XQueryExtension(x.display, "DRI2", &opcode, &event, &error);
}

WindowManager x11_window_manager(SDL_Window* window) {
    const X11Window x = x11_window(window);
    if (!x.display) return {};
    Display* display = x.display;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, x.window, &attributes)) return {};
    const Window root = attributes.root;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);

    // A window manager that has gone leaves its check window's id behind: the
    // window must name itself too. Asking about a window that no longer exists
    // is an X error, which would end the program without a handler of our own.
    XSync(display, False);
    XErrorHandler earlier = XSetErrorHandler(ignore_error);
    WindowManager found{false, false};
    const auto roots = property_values(display, root, check, XA_WINDOW);
    if (!roots.empty()) {
        const auto own = property_values(display, roots[0], check, XA_WINDOW);
        found.present = !own.empty() && own[0] == roots[0];
    }
    if (found.present) {
        for (unsigned long atom : property_values(display, root, supported, XA_ATOM)) {
            if (atom == fullscreen) found.does_fullscreen = true;
        }
    }
    XSync(display, False);
    XSetErrorHandler(earlier);
    return found;
}

#else

int x11_connection(SDL_Window*) { return -1; }
bool x11_direct_rendering(SDL_Window*) { return false; }
WindowManager x11_window_manager(SDL_Window*) { return {}; }

#endif
