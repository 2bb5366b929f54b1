// The cost of drawing the text screen: all 4,000 cells of the 80x50 screen
// (every cell changed), and a frame in which nothing changed; and the cost of
// a frame of SDL's software renderer: the picture uploaded and scaled into the
// window's size, as the window shows it without a graphics card.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl/text_renderer.h"
#include "platform/sdl/view_rect.h"

namespace {

std::vector<Cell> busy_screen(int rows, uint8_t shift) {
    std::vector<Cell> cells(static_cast<size_t>(rows) * 80);
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i].ch = static_cast<uint8_t>(i * 7 + shift);
        cells[i].attr = static_cast<uint8_t>((i * 13 + shift) & 0x7F);
    }
    return cells;
}

void full_redraw(benchmark::State& state, int rows) {
    // Two screens that differ in every cell, drawn in turn.
    const std::vector<Cell> a = busy_screen(rows, 0);
    const std::vector<Cell> b = busy_screen(rows, 1);
    TextRenderer renderer;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        benchmark::DoNotOptimize(renderer.draw((flip ? a : b).data(), rows, true, true));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * rows * 80);
}

void BM_FullRedraw80x50(benchmark::State& state) { full_redraw(state, 50); }
void BM_FullRedraw80x25(benchmark::State& state) { full_redraw(state, 25); }

void BM_UnchangedFrame80x50(benchmark::State& state) {
    const std::vector<Cell> a = busy_screen(50, 0);
    TextRenderer renderer;
    renderer.draw(a.data(), 50, true, true);
    for (auto _ : state) benchmark::DoNotOptimize(renderer.draw(a.data(), 50, true, true));
}

// One frame into an output of range(0) x range(1) pixels in the given mode:
// the whole picture uploaded, the output cleared, the picture scaled into it.
void BM_SoftwareFrame(benchmark::State& state, Fullscreen mode, bool smooth) {
    const int out_w = static_cast<int>(state.range(0));
    const int out_h = static_cast<int>(state.range(1));
    SDL_Surface* output =
        SDL_CreateRGBSurfaceWithFormat(0, out_w, out_h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(output);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                          TextRenderer::kWidth, TextRenderer::kHeight);
    const ViewRect view = view_rect(out_w, out_h, mode, smooth);
    SDL_SetTextureScaleMode(texture, view.linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const std::vector<Cell> cells = busy_screen(50, 0);
    TextRenderer text;
    text.draw(cells.data(), 50, true, true);
    const SDL_Rect dest{view.x, view.y, view.w, view.h};
    for (auto _ : state) {
        SDL_UpdateTexture(texture, nullptr, text.pixels(), TextRenderer::kWidth * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        SDL_RenderPresent(renderer);
        benchmark::DoNotOptimize(output->pixels);
        benchmark::ClobberMemory();
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(output);
}

BENCHMARK(BM_FullRedraw80x50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedraw80x25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedFrame80x50)->Unit(benchmark::kMicrosecond);
// clang-format off
BENCHMARK_CAPTURE(BM_SoftwareFrame, window, Fullscreen::kOff, false)
    ->Args({640, 400})->Args({1920, 1200})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SoftwareFrame, keep_aspect_smooth, Fullscreen::kKeepAspect, true)
    ->Args({1920, 1080})->Args({2560, 1440})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SoftwareFrame, stretch, Fullscreen::kStretch, false)
    ->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
// clang-format on

}  // namespace

BENCHMARK_MAIN();
