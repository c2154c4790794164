// The leak check of the test and fuzz runs: fontconfig's own leaks in its
// configuration parser (256 bytes and 32 more, reported by a check in the
// middle of a run) are suppressed by the suppressions file that the runs name
// (tests/lsan.supp), and a leak of ours is still reported. A child run
// of this program finds a face (which loads fontconfig's configuration),
// leaks a block of an odd size and asks for a leak check while it runs, as
// libFuzzer does after an input; this test reads the child's report.
#include "win/glyphs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLYPH_LEAKS_CHECKED 1
#include <sanitizer/lsan_interface.h>
#endif
#endif

namespace {

namespace fs = std::filesystem;

// A size no allocation of the run makes by chance.
constexpr std::size_t ours = 12345;

void* volatile kept = nullptr;

// In the child only: a face found through fontconfig, then a block of ours
// made unreachable, then the check a fuzzer makes after an input.
TEST(GlyphLeaksChild, DISABLED_FindsAFaceAndLeaksOneBlock)
{
    const HGLYPHFONT font = CreateGlyphFont("Arial", 12, 400, FALSE);
    if (font)
        DeleteGlyphFont(font);
    kept = std::malloc(ours);
    kept = nullptr;
#ifdef GLYPH_LEAKS_CHECKED
    __lsan_do_recoverable_leak_check();
#endif
}

TEST(GlyphLeaks, FontconfigsOwnAreSuppressedAndOursReported)
{
#ifndef GLYPH_LEAKS_CHECKED
    GTEST_SKIP() << "built without the leak sanitizer";
#else
    const char* options = std::getenv("LSAN_OPTIONS");
    ASSERT_NE(options, nullptr) << "the test run names no leak suppressions";
    EXPECT_NE(std::string(options).find("suppressions="), std::string::npos) << options;
    const fs::path report = fs::temp_directory_path() / ("glyph_leaks_" + std::to_string(::getpid()) + ".txt");
    const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() +
                                "' --gtest_also_run_disabled_tests --gtest_filter=GlyphLeaksChild.* >/dev/null 2>'" +
                                report.string() + "'";
    // The child's own end reports the block again and fails; its report is what counts.
    (void)std::system(command.c_str());
    std::ostringstream text;
    text << std::ifstream(report).rdbuf();
    fs::remove(report);
    EXPECT_NE(text.str().find("Direct leak of " + std::to_string(ours) + " byte(s)"), std::string::npos)
        << text.str();
    // A reported stack names the library's frames "libfontconfig.so.1+0x...".
    EXPECT_EQ(text.str().find("libfontconfig.so.1+"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Suppressions used:"), std::string::npos)
        << "fontconfig's own blocks were met and suppressed\n"
        << text.str();
#endif
}

} // namespace
