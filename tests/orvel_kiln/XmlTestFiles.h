/*
 * Gives a running test a folder of its own below the system's temporary one and writes and reads
 * files there byte for byte. The folder's name joins process id, suite and test, so a second
 * object in the same test would empty and share the first one's folder.
 */
#pragma once
// Scratch files for the tests of this library, removed with the fixture.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace orvel_kiln_test {

class ScratchDir
{
public:
    ScratchDir()
    {
        // This is null outside a running test, so the object must be made inside one.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() / ("orvel_kiln_" + std::to_string(::getpid()) + "_" +
                                                          info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::string write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of this statement, before the path is returned.
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return file(name);
    }
    std::string read(const std::string& name) const
    {
        std::ifstream stream(path_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path path_;
};

} // namespace orvel_kiln_test
