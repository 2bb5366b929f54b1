// Whole files as byte strings, for the tests that arrange files and check what
// the game left in them.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

/** The bytes of the file at path; "" when there is none. */
inline std::string read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/** Makes the file at path hold exactly bytes. */
inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
