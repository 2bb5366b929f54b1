// The configuration record's start: the ten colour schemes, the defaults, the
// file quorble2022.ini in the current folder, and the word list.
#pragma once

#include <string_view>

/** The configuration file, looked up and created in the current folder. */
inline constexpr std::string_view kConfigFileName = "quorble2022.ini";

/** Writes the six fields of CFG, one line each, to the open output file number;
    a scheme holding a comma or a line end, or with a blank at an end (and no
    double quote), in double quotes. */
void write_config_lines(int number);

/** Schemes, turn state, CFG from defaults and file (created when missing), words. */
void INIT_CONFIG();
