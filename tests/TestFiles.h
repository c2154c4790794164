#pragma once
// Whole-file reads and writes for tests: bytes in, bytes out, no text mode.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace test_files {

// Empty when the file cannot be read.
inline std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the file's folder first.
inline void write_file(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace test_files
