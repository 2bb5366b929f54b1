// The cost of the configuration file's two moments: the start (INIT_CONFIG with
// the file there, which walks the name and reads it), the first start (no file:
// it is made) and the setup page's save (S: the file replaced by a new one).
// QUORBLE_BENCH_FOLDER chooses where (default: the system's temporary folder);
// a save's syncs cost what that folder's disk makes them cost.
#include <benchmark/benchmark.h>
#include <stdlib.h>  // mkdtemp
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/api.h"
#include "platform/headless/headless_backend.h"
#include "screens/config.h"
#include "state/shared_state.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder, the current one while the benchmark runs.
class BenchFolder {
public:
    BenchFolder() : old_(fs::current_path()) {
        const char* where = std::getenv("QUORBLE_BENCH_FOLDER");
        std::string pattern = ((where != nullptr ? fs::path(where) : fs::temp_directory_path()) /
                               "quorble-bench-XXXXXX")
                                  .string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        fs::current_path(path_);
    }
    ~BenchFolder() {
        fs::current_path(old_);
        fs::remove_all(path_);
    }

private:
    fs::path old_, path_;
};

void BM_Start(benchmark::State& state) {
    BenchFolder folder;
    HeadlessBackend backend;
    platform_start(backend);
    shared() = SharedState{};
    INIT_CONFIG();  // makes the file
    for (auto _ : state) INIT_CONFIG();
}

void BM_FirstStart(benchmark::State& state) {
    BenchFolder folder;
    HeadlessBackend backend;
    platform_start(backend);
    shared() = SharedState{};
    for (auto _ : state) {
        INIT_CONFIG();
        state.PauseTiming();
        fs::remove(std::string(kConfigFileName));
        state.ResumeTiming();
    }
}

void BM_Save(benchmark::State& state) {
    BenchFolder folder;
    HeadlessBackend backend;
    platform_start(backend);
    shared() = SharedState{};
    INIT_CONFIG();
    for (auto _ : state) {
        file_open(kConfigFileName, FileMode::kOutput, 1);
        write_config_lines(1);
        file_close(1);
    }
}

}  // namespace

BENCHMARK(BM_Start)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
