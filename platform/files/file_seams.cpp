// The state of the file functions' test seams.
#include "platform/files/file_seams.h"

#include <array>

namespace {

// One chosen errno per FileCall, indexed by its value with kCount as the size; 0 leaves the call
// to the system.
std::array<int, static_cast<size_t>(FileCall::kCount)> failed_calls{};
// Handed out by reference through seam::write_limit, so a caller can change it in place; -1 means
// no limit.
int64_t limit = -1;
std::vector<std::string> planned_temp_names;
std::function<void()> at_open, at_naming, at_walk_step;

// An unset hook is skipped, so a seam that no test set does nothing.
void run(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

void files_fail_call(FileCall call, int error) { failed_calls[static_cast<size_t>(call)] = error; }
void files_fail_writes_after(int64_t bytes) { limit = bytes; }
void files_next_temp_names(std::vector<std::string> names) {
    planned_temp_names = std::move(names);
}
void files_before_open(std::function<void()> hook) { at_open = std::move(hook); }
void files_before_naming(std::function<void()> hook) { at_naming = std::move(hook); }
void files_between_walk_steps(std::function<void()> hook) { at_walk_step = std::move(hook); }

namespace seam {

int error_of(FileCall call) { return failed_calls[static_cast<size_t>(call)]; }
int64_t& write_limit() { return limit; }
// Hands out the planned names front first, each once; "" when none are left.
std::string next_temp_name() {
    if (planned_temp_names.empty()) return "";
    std::string name = planned_temp_names.front();
    planned_temp_names.erase(planned_temp_names.begin());
    return name;
}
void before_open() { run(at_open); }
void before_naming() { run(at_naming); }
void between_walk_steps() { run(at_walk_step); }

}  // namespace seam
