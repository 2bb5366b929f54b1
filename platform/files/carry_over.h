// What a new file must carry of the old one it is to replace, so that nobody can
// tell them apart but by their content: owner and group, mode, extended
// attributes (ACLs among them) and the flags an owner may set.
#pragma once

#include <sys/stat.h>

/** Gives the new file open at to what the old file open at from has, as old
    describes it. False when anything differs after, or cannot be known. */
bool carry_over(int from, const struct stat& old, int to);
