/*
 * Gives file tests a fixture whose root folder is made in SetUp and deleted in TearDown; derived
 * tests reach their files through root or path(). It also brings the shared read_file and
 * write_file helpers into core_test.
 */
#pragma once
// A fresh folder per test under the system's temporary folder, removed afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/TestFiles.h"
#include "windows.h"

namespace core_test {

namespace fs = std::filesystem;

using test_files::read_file;
using test_files::write_file;

class TempFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps simultaneous runs apart, and the suite and test names keep tests of
        // one run apart.
        root = fs::temp_directory_path() / ("orvel_core_" + std::to_string(GetCurrentProcessId()) + "_" +
                                            info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Owner rights are added back first, because remove_all cannot empty a folder that a test
        // has made read-only.
        for (auto& entry : fs::recursive_directory_iterator(root, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    std::string path(const std::string& name) const { return (root / name).string(); }

    fs::path root;
};

} // namespace core_test
