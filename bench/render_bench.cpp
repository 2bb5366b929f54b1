// The cost of drawing the text screen: all 4,000 cells of the 80x50 screen
// (every cell changed), and a frame in which nothing changed.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/sdl/text_renderer.h"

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

BENCHMARK(BM_FullRedraw80x50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRedraw80x25)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnchangedFrame80x50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
