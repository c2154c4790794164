/*
 * Checks the built-in module table through the Win32 calls a program would use. One test loads a
 * module, looks up its exports, calls three through typed pointers and then releases it. Its order
 * matters, since the handle stays usable only while loads remain.
 */
#include "win/errors.h"
#include "win/j2k_codec.h"
#include "win/library.h"

#include <gtest/gtest.h>

namespace {

TEST(Library, BuiltInModulesAreFoundByFileName)
{
    EXPECT_EQ(LoadLibraryA("flash.ocx"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));

    HMODULE codec = LoadLibraryA("C:\\Game\\J2K-Codec.DLL");
    ASSERT_NE(codec, nullptr);
    // Matches despite the missing folder and different case, and counts as a second load of the
    // same handle.
    EXPECT_EQ(LoadLibraryA("j2k-codec.dll"), codec);
    for (const char* name :
         {"J2K_getVersion", "J2K_OpenCustom", "J2K_OpenFile", "J2K_GetInfo", "J2K_GetResolutionDimensions",
          "J2K_Decode", "J2K_Close", "J2K_getLastError", "J2K_getErrorStr"})
        EXPECT_NE(GetProcAddress(codec, name), nullptr) << name;
    EXPECT_EQ(GetProcAddress(codec, "J2K_Missing"), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));

    // Garbage is refused with a code and a text, not decoded.
    auto open_file = reinterpret_cast<J2K_OpenFile_fn>(GetProcAddress(codec, "J2K_OpenFile"));
    auto last_error = reinterpret_cast<J2K_getLastError_fn>(GetProcAddress(codec, "J2K_getLastError"));
    auto error_text = reinterpret_cast<J2K_getErrorStr_fn>(GetProcAddress(codec, "J2K_getErrorStr"));
    EXPECT_EQ(open_file("/nonexistent/picture.j2k"), nullptr);
    EXPECT_EQ(last_error(), J2K_ERR_READ);
    EXPECT_STRNE(error_text(J2K_ERR_FORMAT), "");

    // Two loads need two releases; the third must fail, and the handle then resolves no names.
    EXPECT_TRUE(FreeLibrary(codec));
    EXPECT_TRUE(FreeLibrary(codec));
    EXPECT_FALSE(FreeLibrary(codec)) << "no loads left";
    EXPECT_EQ(GetProcAddress(codec, "J2K_Decode"), nullptr);
}

} // namespace
