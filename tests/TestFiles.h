#pragma once
// Whole-file reads and writes for tests: bytes in, bytes out, no text mode.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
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

// The checkout's root, which ctest passes in the environment rather than on the compile
// line: an absolute path there would make every test compile miss the shared cache in
// another clone. Run a test program by hand with ORVEL_SOURCE_DIR set.
inline std::filesystem::path source_dir()
{
    const char* dir = std::getenv("ORVEL_SOURCE_DIR");
    if (dir == nullptr || *dir == '\0')
        throw std::runtime_error("ORVEL_SOURCE_DIR is not set: run the tests through ctest");
    return dir;
}

inline std::filesystem::path test_data_dir()
{
    return source_dir() / "tests" / "data";
}

} // namespace test_files
