// What opening one of the game's files makes sure of first, reading and writing
// alike: the system follows the name's links (so its limits apply), but never
// another user's link in a shared folder, and only a regular file is ever read
// or written: nothing else is opened in a way that could wait.
#pragma once

#include <sys/types.h>

#include <string>

/** The folder part of path ("." when it has none) and the name in it. */
void split_path(const std::string& path, std::string& folder, std::string& base);

/** How a report says that the name is another user's link in a shared folder. */
inline constexpr const char* kStrangersLink = "it is another user's link in a shared folder";

/** True when following the links of name passes through a link in a folder with
    the sticky bit that everyone may write (as /tmp) whose owner is neither the
    user nor the folder's owner: the link the system's own protection for such
    folders refuses, refused here whatever the system is set to. */
bool is_strangers_link(const std::string& name);

/** What the file of this mode is when it is not a regular file ("a folder",
    "a named pipe", "a device", "a socket"); "" for a regular file. */
std::string not_a_file(mode_t mode);

/** open(2) of name with flags, following its links, without blocking: a pipe
    without a peer or a device that would wait fails or opens at once. A lease
    held by another program is given a moment to be released. The descriptor,
    or -1 with errno set. */
int open_without_waiting(const std::string& name, int flags, mode_t mode = 0);

/** Why name could not be opened: what is there when it is no regular file
    (a socket or a pipe that refused the open), else the system's cause. */
std::string why_not_opened(const std::string& name, int error);
