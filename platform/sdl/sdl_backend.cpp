// The SDL2 backend: window, renderer, streaming texture, events into the key
// queue, sleeping on the event queue while waiting, and the window operations.

#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <thread>

#include "platform/cp437.h"
#include "platform/sdl/key_map.h"
#include "platform/sdl/own_icon.h"
#include "platform/sdl/poll_sleep.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/text_renderer.h"
#include "platform/sdl/view_rect.h"
#include "platform/sdl/x11_display.h"

namespace {

// At most one frame per refresh of a 60 Hz display; no vsync, which adds lag.
constexpr int64_t kFrameUs = 16'667;
// Print loops take events at most this often.
constexpr int64_t kEventIntervalUs = 1'000;
// After a change of the window the picture is drawn whole this many frames in a
// row: some OpenGL drivers take a new drawable size only a frame after it came.
constexpr int kWholeFrames = 2;

int64_t time_of_day_us() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count() %
        1'000'000;
    return (int64_t{local.tm_hour} * 3600 + local.tm_min * 60 + local.tm_sec) * 1'000'000 + micros;
}

// Why there is no window, naming the display that was tried.
std::string display_problem(const std::string& why) {
    const char* name = std::getenv("DISPLAY");
    const std::string display = name && *name ? "cannot open display \"" + std::string(name) + "\""
                                              : "cannot open a display: DISPLAY is not set";
    return display + " (" + why + ")";
}

// Carries out the renderer choice (renderer_choice.h) for the window.
SDL_Renderer* make_renderer(SDL_Window* window) {
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const RendererPlan plan =
        renderer_plan(asked && *asked, x11_connection(window) >= 0, x11_direct_rendering(window));
    if (plan == RendererPlan::kSoftware) {
        if (SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) {
            return software;
        }
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer || plan != RendererPlan::kFirstUnlessSoftwareGl) return renderer;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    const auto get_string = std::string_view(info.name ? info.name : "").starts_with("opengl")
                                ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))
                                : nullptr;
    const unsigned char* gl_renderer = get_string ? get_string(kGlRenderer) : nullptr;
    if (!gl_renderer || !is_software_gl(reinterpret_cast<const char*>(gl_renderer))) {
        return renderer;
    }
    // Mesa keeps its rasteriser's threads once started, but the picture is at
    // least drawn more cheaply from here on.
    SDL_DestroyRenderer(renderer);
    if (SDL_Renderer* software = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) {
        return software;
    }
    return SDL_CreateRenderer(window, -1, 0);
}

class SdlBackend final : public Backend {
public:
    SdlBackend();
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    int64_t now_us() override;
    int64_t start_time_of_day_us() override { return start_time_of_day_us_; }
    void wait_until_us(int64_t t_us, KeyQueue& keys, const Screen& screen) override;
    void pump(KeyQueue& keys, const Screen& screen) override;
    void poll(KeyQueue& keys, const Screen& screen) override;
    void events_during_print(KeyQueue& keys) override;

    void set_title(std::string_view title) override;
    void set_own_icon() override;
    void set_icon(int32_t image) override;
    int32_t load_image(std::string_view path) override;
    void free_image(int32_t image) override;
    void set_fullscreen(Fullscreen mode, bool smooth) override;
    void set_resizable(bool on) override;
    bool go_on_after(const Failure& failure) override;

private:
    void close_all();
    void make_texture();
    void apply_scale_mode() {
        SDL_SetTextureScaleMode(texture_,
                                texture_linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    void draw_whole() { whole_frames_ = kWholeFrames; }
    void window_changed(const SDL_WindowEvent& event);
    void cover_display();
    void take_events(KeyQueue& keys, bool pump = true);
    void handle(const SDL_Event& event, KeyQueue& keys);
    bool blink_shown(int64_t now) const { return (now / kBlinkPhaseUs) % 2 == 0; }
    bool frame_wanted(const Screen& screen, int64_t now) const;
    void present_if_due(const Screen& screen);
    /** From now until a frame may be shown, when one is wanted; else kNothingDue. */
    int64_t frame_due_us(const Screen& screen, int64_t now) const;
    /** From now until the next blink phase, when blinking cells show; else kNothingDue. */
    int64_t blink_due_us(const Screen& screen, int64_t now) const;
    /** True when the sleep took place on the event queue, which pumps it. */
    bool sleep_until(int64_t wake_us);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    TextRenderer text_;
    uint64_t counter_start_ = 0;
    double counter_us_ = 1.0;
    int64_t start_time_of_day_us_ = 0;

    // What the window shows and when it was last presented.
    uint64_t drawn_version_ = std::numeric_limits<uint64_t>::max();
    bool drawn_blink_shown_ = true;
    // Frames still to draw whole, black around the picture included.
    int whole_frames_ = kWholeFrames;
    bool upload_all_ = true;
    bool texture_linear_ = false;
    int64_t last_present_us_ = -kFrameUs;
    int64_t last_events_us_ = -kEventIntervalUs;
    // The screen as the last key poll saw it, and when a poll last saw it changed.
    uint64_t polled_version_ = std::numeric_limits<uint64_t>::max();
    int64_t last_drawing_us_ = 0;

    Fullscreen fullscreen_ = Fullscreen::kOff;
    bool smooth_ = false;
    // Full screen made by hand, where no window manager would do it.
    bool covering_by_hand_ = false;
    // The window's place and size before full screen, to come back to.
    int window_x_ = 0;
    int window_y_ = 0;
    int window_w_ = 640;
    int window_h_ = 400;
    WindowSize minimum_{640, 400};
    std::map<int32_t, SDL_Surface*> images_;
    int32_t next_image_ = -2;
    // The X server connection, to sleep on directly; -1 elsewhere.
    int x_fd_ = -1;
};

SdlBackend::SdlBackend() {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The software renderer writes to the window directly; by default SDL would
    // show its surface through OpenGL, which costs far more without a GPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Wayland cannot connect without a runtime folder, and its library would
    // say so on standard error before ours says that no display is available.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("XDG_RUNTIME_DIR")) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm");
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) throw NoDisplay(display_problem(SDL_GetError()));
    // Without a display SDL may quietly take a driver that shows nothing.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (driver.empty() || driver == "offscreen" || driver == "dummy") {
        SDL_Quit();
        throw NoDisplay(display_problem("video driver '" + driver + "' shows no window"));
    }
    counter_start_ = SDL_GetPerformanceCounter();
    counter_us_ = 1e6 / static_cast<double>(SDL_GetPerformanceFrequency());
    start_time_of_day_us_ = time_of_day_us();

    SDL_Rect usable{0, 0, 640, 400};
    SDL_GetDisplayUsableBounds(0, &usable);
    const WindowSize start = initial_window_size(usable.w, usable.h);
    window_w_ = start.w;
    window_h_ = start.h;
    window_ = SDL_CreateWindow("Quorble Nim", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               window_w_, window_h_,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
    if (window_) renderer_ = make_renderer(window_);
    if (!window_ || !renderer_) {
        const std::string why = SDL_GetError();
        close_all();
        throw std::runtime_error("cannot open a window (" + why + ")");
    }
    make_texture();
    if (!texture_) {
        const std::string why = SDL_GetError();
        close_all();
        throw std::runtime_error("cannot open a window (" + why + ")");
    }
    SDL_Rect display{0, 0, 640, 400};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display);
    minimum_ = minimum_window_size(display.w, display.h);
    SDL_SetWindowMinimumSize(window_, minimum_.w, minimum_.h);
    x_fd_ = x11_connection(window_);
    SDL_StartTextInput();
    set_own_icon();
}

SdlBackend::~SdlBackend() { close_all(); }

void SdlBackend::close_all() {
    for (auto& [handle, surface] : images_) SDL_FreeSurface(surface);
    images_.clear();
    if (window_ && fullscreen_ != Fullscreen::kOff && !covering_by_hand_) {
        SDL_SetWindowFullscreen(window_, 0);
    }
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

void SdlBackend::make_texture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 TextRenderer::kWidth, TextRenderer::kHeight);
    if (texture_) apply_scale_mode();
    upload_all_ = true;
    draw_whole();
}

int64_t SdlBackend::now_us() {
    return static_cast<int64_t>(static_cast<double>(SDL_GetPerformanceCounter() - counter_start_) *
                                counter_us_);
}

// ---- events ---------------------------------------------------------------

void SdlBackend::take_events(KeyQueue& keys, bool pump) {
    // One pump a call: each asks the X server, which is what an idle loop costs.
    if (pump) SDL_PumpEvents();
    last_events_us_ = now_us();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handle(event, keys);
    }
}

void SdlBackend::handle(const SDL_Event& event, KeyQueue& keys) {
    switch (event.type) {
        case SDL_QUIT:
            throw ProgramEnd{0};
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramEnd{0};
            window_changed(event.window);
            break;
        case SDL_KEYDOWN: {
            const std::string key = key_press_text(event.key.keysym.scancode, event.key.keysym.mod);
            if (!key.empty()) keys.push(key);
            break;
        }
        case SDL_TEXTINPUT:
            for (char byte : typed_keys(event.text.text)) keys.push(std::string(1, byte));
            break;
        case SDL_RENDER_TARGETS_RESET:
            upload_all_ = true;
            draw_whole();
            break;
        case SDL_RENDER_DEVICE_RESET:
            make_texture();
            break;
        default:
            break;
    }
}

void SdlBackend::window_changed(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Without a window manager nothing keeps the minimum size; a window
            // made smaller than the picture by another program grows back.
            if (fullscreen_ == Fullscreen::kOff &&
                (event.data1 < minimum_.w || event.data2 < minimum_.h) &&
                !x11_window_manager(window_).present) {
                SDL_SetWindowSize(window_, std::max(event.data1, minimum_.w),
                                  std::max(event.data2, minimum_.h));
            }
            draw_whole();
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            draw_whole();
            break;
        default:
            break;
    }
}

// ---- presenting -------------------------------------------------------------

bool SdlBackend::frame_wanted(const Screen& screen, int64_t now) const {
    if (whole_frames_ > 0 || screen.version() != drawn_version_) return true;
    return screen.blink() && text_.has_blinking_cells() && blink_shown(now) != drawn_blink_shown_;
}

void SdlBackend::present_if_due(const Screen& screen) {
    const int64_t now = now_us();
    if (!frame_wanted(screen, now) || now - last_present_us_ < kFrameUs) return;
    const bool shown = blink_shown(now);
    PixelRows rows = text_.draw(screen.data(), screen.rows(), screen.blink(), shown);
    drawn_version_ = screen.version();
    drawn_blink_shown_ = shown;
    if (upload_all_) rows = {0, TextRenderer::kHeight - 1};
    upload_all_ = false;
    if (rows.empty() && whole_frames_ == 0) return;  // nothing that shows has changed
    if (!rows.empty()) {
        const SDL_Rect band{0, rows.first, TextRenderer::kWidth, rows.last - rows.first + 1};
        SDL_UpdateTexture(texture_, &band, text_.pixels() + rows.first * TextRenderer::kWidth,
                          TextRenderer::kWidth * 4);
    }
    // The size of what is drawn on now, whatever was asked of the window before.
    int out_w = 0;
    int out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    const ViewRect view = view_rect(out_w, out_h, fullscreen_, smooth_);
    if (view.linear != texture_linear_) {
        texture_linear_ = view.linear;
        apply_scale_mode();
    }
    const SDL_Rect dest{view.x, view.y, view.w, view.h};
    // Black over all of it first: nothing of an earlier size or place stays.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
    if (whole_frames_ > 0) --whole_frames_;
    last_present_us_ = now;
}

int64_t SdlBackend::frame_due_us(const Screen& screen, int64_t now) const {
    if (!frame_wanted(screen, now)) return kNothingDue;
    return std::max<int64_t>(0, last_present_us_ + kFrameUs - now);
}

int64_t SdlBackend::blink_due_us(const Screen& screen, int64_t now) const {
    if (!screen.blink() || !text_.has_blinking_cells()) return kNothingDue;
    return (now / kBlinkPhaseUs + 1) * kBlinkPhaseUs - now;
}

bool SdlBackend::sleep_until(int64_t wake_us) {
    const int64_t left = wake_us - now_us();
    if (left <= 0) return false;
    if (left < 1000) {
        std::this_thread::sleep_for(std::chrono::microseconds(left));
        return false;
    }
    const int ms = static_cast<int>(std::min<int64_t>(left / 1000, 1000));
    if (x_fd_ < 0) {
        // Sleeps on the event queue: an event ends the sleep at once.
        SDL_WaitEventTimeout(nullptr, ms);
        return true;
    }
    // The same on the X server's connection, with fewer calls to the system,
    // which is most of what an idle page costs: pumping empties Xlib's queue,
    // so anything new arrives on the connection.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    pollfd connection{x_fd_, POLLIN, 0};
    ::poll(&connection, 1, ms);
    SDL_PumpEvents();
    return true;
}

// ---- time and keys ----------------------------------------------------------

void SdlBackend::wait_until_us(int64_t t_us, KeyQueue& keys, const Screen& screen) {
    while (true) {
        take_events(keys);
        present_if_due(screen);
        const int64_t now = now_us();
        if (now >= t_us) return;
        const int64_t due = std::min(frame_due_us(screen, now), blink_due_us(screen, now));
        sleep_until(std::min(t_us - now, due) + now);
    }
}

void SdlBackend::pump(KeyQueue& keys, const Screen& screen) {
    if (now_us() - last_events_us_ >= kEventIntervalUs) take_events(keys);
    present_if_due(screen);
}

void SdlBackend::events_during_print(KeyQueue& keys) {
    if (now_us() - last_events_us_ >= kEventIntervalUs) take_events(keys);
}

void SdlBackend::poll(KeyQueue& keys, const Screen& screen) {
    // Back-to-back polls have just taken the events after their sleep.
    if (now_us() - last_events_us_ >= kEventIntervalUs) take_events(keys);
    present_if_due(screen);
    // The program polls without pause; give the processor away until an event
    // comes, a moment has passed, or, on a page that draws nothing, until there
    // is something to show (poll_sleep.h).
    const int64_t now = now_us();
    if (screen.version() != polled_version_) {
        polled_version_ = screen.version();
        last_drawing_us_ = now;
    }
    const int64_t sleep_us = poll_sleep_us({now - last_drawing_us_, frame_due_us(screen, now),
                                            blink_due_us(screen, now), !keys.empty()});
    if (sleep_us == 0) return;
    const bool pumped = sleep_until(now + sleep_us);
    take_events(keys, !pumped);
    present_if_due(screen);
}

// ---- window operations ----------------------------------------------------

void SdlBackend::set_title(std::string_view title) {
    SDL_SetWindowTitle(window_, cp437_to_utf8(title).c_str());
}

void SdlBackend::set_own_icon() {
    std::vector<uint32_t> pixels = own_icon_pixels();
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kOwnIconW, kOwnIconH, 32,
                                                           kOwnIconW * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
}

void SdlBackend::set_icon(int32_t image) {
    const auto found = images_.find(image);
    if (found != images_.end()) SDL_SetWindowIcon(window_, found->second);
}

int32_t SdlBackend::load_image(std::string_view path) {
    SDL_Surface* loaded = SDL_LoadBMP(std::string(path).c_str());
    if (!loaded) return -1;
    SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!image) return -1;
    const int32_t handle = next_image_--;
    images_[handle] = image;
    return handle;
}

void SdlBackend::free_image(int32_t image) {
    const auto found = images_.find(image);
    if (found == images_.end()) return;
    SDL_FreeSurface(found->second);
    images_.erase(found);
}

void SdlBackend::set_fullscreen(Fullscreen mode, bool smooth) {
    if (mode == fullscreen_ && smooth == smooth_) return;
    if (mode != Fullscreen::kOff && fullscreen_ == Fullscreen::kOff) {
        SDL_GetWindowPosition(window_, &window_x_, &window_y_);
        SDL_GetWindowSize(window_, &window_w_, &window_h_);
        covering_by_hand_ = !x11_window_manager(window_).does_fullscreen;
        if (covering_by_hand_) {
            cover_display();
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else if (mode == Fullscreen::kOff && fullscreen_ != Fullscreen::kOff) {
        if (!covering_by_hand_) SDL_SetWindowFullscreen(window_, 0);
        SDL_SetWindowSize(window_, window_w_, window_h_);
        if (covering_by_hand_) SDL_SetWindowPosition(window_, window_x_, window_y_);
        covering_by_hand_ = false;
    }
    fullscreen_ = mode;
    smooth_ = smooth;
    draw_whole();
}

void SdlBackend::cover_display() {
    // Without a window manager a window is placed and sized exactly as asked,
    // so it covers the display as a full-screen window would; SDL's own record
    // of the window stays true to what the X server shows.
    SDL_Rect bounds{0, 0, 0, 0};
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
        return;
    }
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
}

void SdlBackend::set_resizable(bool on) {
    SDL_SetWindowResizable(window_, on ? SDL_TRUE : SDL_FALSE);
}

bool SdlBackend::go_on_after(const Failure& failure) {
    const std::string message = failure.operation + " failed: " + failure.cause;
    // clang-format off
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "End program"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Continue"},
    };
    // clang-format on
    const SDL_MessageBoxData box{
        SDL_MESSAGEBOX_ERROR, window_, "Quorble Nim", message.c_str(), 2, buttons, nullptr};
    int choice = 1;
    if (SDL_ShowMessageBox(&box, &choice) != 0) {
        std::fprintf(stderr, "quorble: %s\n", message.c_str());
        choice = 1;
    }
    draw_whole();
    return choice != 0;
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend() { return std::make_unique<SdlBackend>(); }

int run_in_window(void (*entry)()) {
    std::unique_ptr<Backend> backend;
    try {
        backend = make_sdl_backend();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quorble: %s\n", e.what());
        return 1;
    }
    return platform_run(*backend, entry);
}
