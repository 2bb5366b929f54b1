// Following a file's name to what it leads to, one entry at a time on open
// descriptors, as programs that must not be led into another user's files do:
// every link on the way, folder links too, is looked at where it stands and read
// from there, so that nothing can be swapped between a check and its use; the
// file at the end is opened from its folder without following anything.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

#include "platform/files/unique_fd.h"

/** Errors of a walk besides the system's: a link in a folder with the sticky bit
    that everyone may write (as /tmp) whose owner is neither the user nor the
    folder's owner; the system's own protection refuses to follow those, and the
    walk refuses them whatever the system is set to. */
inline constexpr int kStrangersLinkAtTheName = -1;  // the name itself is such a link
inline constexpr int kStrangersLinkOnTheWay = -2;   // a later link of the name is
inline constexpr int kMostLinks = 40;               // as many as the system follows in a name

/** Where a name leads. */
struct Place {
    int error = 0;    // why the walk stopped: an errno value or one of the above; 0 when it did not
    UniqueFd folder;  // the folder that holds the last entry (opened only to reach it)
    std::string base;     // that entry's name in the folder
    bool found = false;   // something other than a link stands there; false: the name is free
    struct stat info {};  // what stands there, when found
    UniqueFd file;        // the regular file there, when open_name opened it
};

/** Follows name from the current folder (or the root, for a name starting with
    "/") entry by entry, links included, to the folder and name of its last entry. */
Place walk_name(const std::string& name);

/** Walks name and opens the regular file it leads to with flags: never through a
    link, without waiting (a lease held by another program is given a moment to
    be released). When the entry changed after the walk looked at it (a link or
    another file came), the walk starts again. place.file is open when this
    succeeded; else place.error says why, or place tells what is there instead
    (nothing, or something other than a regular file). */
Place open_name(const std::string& name, int flags);

/** Why a walk or an open stopped, for a report. */
std::string walk_failure(int error);

/** What the file of this mode is when it is not a regular file ("a folder",
    "a named pipe", "a device", "a socket"); "" for a regular file. */
std::string not_a_file(mode_t mode);
