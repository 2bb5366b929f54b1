// Test seams of the file functions: answers of the system that a test may choose,
// and moments at which a test may change the file system while a save or a read
// is under way. Each is off until a test sets it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/** The system calls whose answer a test may choose. */
enum class FileCall {
    kRename,           // the rename of a new file over the old one
    kRenameNoReplace,  // the rename that gives a new file a name only while it is free
    kLink,             // the second name that stands in for that rename where it is missing
    kWriteNewFile,     // every write into a new file
    kWriteInPlace,     // the write of a file in place
    kRemove,           // the removal of a new file's own name
    kCount
};

/** Test seam: call fails with error from now on (0: the system answers again). */
void files_fail_call(FileCall call, int error);
/** Test seam: output writes fail after this many bytes, as on a disk where
    nothing more may be written (a negative limit: never). */
void files_fail_writes_after(int64_t bytes);
/** Test seam: the names the next saves try first for their temporary files, in
    the saved file's folder, before names of their own. */
void files_next_temp_names(std::vector<std::string> names);
/** Test seam: runs as every file_open starts, before anything is looked at. */
void files_before_open(std::function<void()> hook);
/** Test seam: runs when a saved new file is complete, before it takes its name. */
void files_before_naming(std::function<void()> hook);
/** Test seam: runs each time the walk along a name has looked at an entry,
    before its next step (the next entry, or the open of the file at the end). */
void files_between_walk_steps(std::function<void()> hook);

// For the file functions themselves.
namespace seam {
/** The error a test chose for call, or 0. */
int error_of(FileCall call);
/** Bytes that may still be written, or -1 without a limit. */
int64_t& write_limit();
/** The next planned temporary name, or "" when there is none. */
std::string next_temp_name();
void before_open();
void before_naming();
void between_walk_steps();
}  // namespace seam
