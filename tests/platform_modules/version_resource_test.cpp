// Version information: only the program's own executable has any, and only
// once its product version was set.

#include "windows.h"
#include "win/library.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The buffer starts zeroed and one byte is held back from the call, so the path ends in a null
// even if it is cut at 1023 characters.
std::string own_path()
{
    char path[1024] = {};
    GetModuleFileNameA(nullptr, path, sizeof path - 1);
    return path;
}

struct VersionResource : ::testing::Test
{
    // The version is process-wide state. TearDown runs even when an ASSERT leaves a test early, so
    // the next test does not inherit it.
    void TearDown() override { platform::set_product_version(L""); }
};

TEST_F(VersionResource, TheOwnExecutableServesTheSetProductVersion)
{
    const std::string exe = own_path();
    // Starts nonzero so that the later check for 0 proves a call wrote it.
    DWORD handle = 7;
    EXPECT_EQ(GetFileVersionInfoSizeA(exe.c_str(), &handle), 0u);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_TYPE_NOT_FOUND));

    platform::set_product_version(L"1.0.0.1");
    const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<char> block(size);
    // One byte less than the reported size must be refused.
    EXPECT_FALSE(GetFileVersionInfoA(exe.c_str(), 0, size - 1, block.data()));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, block.data()));

    LPVOID value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\ProductVersion", &value, &length));
    EXPECT_EQ(std::string(static_cast<const char*>(value)), "1.0.0.1");
    EXPECT_EQ(length, 8u);
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &value, &length));
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904B0\\FileVersion", &value, &length));

    // A damaged block (its size claims more text than it holds ends) ends
    // the search rather than reading past it.
    std::vector<char> cut(block.begin(), block.begin() + 12);
    // VerQueryValueA is given no buffer size, so the block's own contents are its only bound. The
    // first four bytes are overwritten with 12, the number of bytes kept.
    const DWORD shortSize = DWORD(cut.size());
    std::memcpy(cut.data(), &shortSize, sizeof shortSize);
    EXPECT_FALSE(VerQueryValueA(cut.data(), "\\StringFileInfo\\040904B0\\ProductVersion", &value, &length));

    // Other files have none; neither has the program once the setting goes.
    EXPECT_EQ(GetFileVersionInfoSizeA("/bin/sh", &handle), 0u);
    EXPECT_EQ(GetFileVersionInfoSizeA("no such file", &handle), 0u);
    platform::set_product_version(L"");
    EXPECT_EQ(GetFileVersionInfoSizeA(exe.c_str(), &handle), 0u);
}

TEST_F(VersionResource, TheBuiltInVersionLibraryExportsTheThreeFunctions)
{
    HMODULE dll = LoadLibraryA("VERSION.DLL");
    ASSERT_NE(dll, nullptr);
    // The exports must be the very functions the program links to, so looking them up by name and
    // calling them directly behave alike.
    EXPECT_EQ(GetProcAddress(dll, "GetFileVersionInfoSizeA"), reinterpret_cast<FARPROC>(&GetFileVersionInfoSizeA));
    EXPECT_EQ(GetProcAddress(dll, "GetFileVersionInfoA"), reinterpret_cast<FARPROC>(&GetFileVersionInfoA));
    EXPECT_EQ(GetProcAddress(dll, "VerQueryValueA"), reinterpret_cast<FARPROC>(&VerQueryValueA));
    EXPECT_EQ(GetProcAddress(dll, "VerQueryValueW"), nullptr);
    EXPECT_TRUE(FreeLibrary(dll));
}

} // namespace
