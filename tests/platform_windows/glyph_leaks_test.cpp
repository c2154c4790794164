// The leak check of the test and fuzz runs: fontconfig's own leaks in its
// configuration parser (256 bytes and 32 more, reported by a check in the
// middle of a run) are left out, and every leak of ours is still reported,
// one that goes through fontconfig too. A child run of this program finds a
// face (which loads fontconfig's configuration), leaks a block of an odd
// size and a fontconfig pattern it never destroys, and asks for a leak check
// while it runs, as libFuzzer does after an input, under the suppressions
// the runs name (tests/lsan.supp); this test reads the child's report.
#include "win/glyphs.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
// and a fontconfig pattern made unreachable, then the check a fuzzer makes
// after an input.
TEST(GlyphLeaksChild, DISABLED_FindsAFaceAndLeaksOneBlockAndOnePattern)
{
    const HGLYPHFONT font = CreateGlyphFont("Arial", 12, 400, FALSE);
    if (font)
        DeleteGlyphFont(font);
    kept = std::malloc(ours);
    kept = nullptr;
    // The library the glyph code opened, as it opened it.
    void* library = ::dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    const auto create = reinterpret_cast<decltype(&::FcPatternCreate)>(::dlsym(library, "FcPatternCreate"));
    ASSERT_NE(create, nullptr);
    kept = create();
    kept = nullptr;
#ifdef GLYPH_LEAKS_CHECKED
    __lsan_do_recoverable_leak_check();
#endif
}

TEST(GlyphLeaks, FontconfigsOwnBlocksAreLeftOutAndOursReportedThroughItToo)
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
    // The child's own end reports the blocks again and fails; its report is what counts.
    (void)std::system(command.c_str());
    std::ostringstream text;
    text << std::ifstream(report).rdbuf();
    fs::remove(report);
    // The leaks of the check in the middle of the run (the first report),
    // each up to the blank line after its stack.
    std::vector<std::string> leaks;
    const std::string report_text = text.str().substr(0, text.str().find("SUMMARY:"));
    for (std::size_t at = report_text.find("leak of "); at != std::string::npos;
         at = report_text.find("leak of ", at + 1)) {
        const std::size_t begin = report_text.rfind('\n', at) + 1;
        leaks.push_back(report_text.substr(begin, report_text.find("\n\n", at) - begin));
    }
    std::size_t direct = 0, ours_reported = 0, through_fontconfig = 0;
    for (const std::string& leak : leaks) {
        if (leak.rfind("Direct leak", 0) != 0)
            continue;
        ++direct;
        ours_reported += leak.find("Direct leak of " + std::to_string(ours) + " byte(s)") == 0;
        // A stack through the library names its frames "libfontconfig.so.1+0x...".
        through_fontconfig += leak.find("libfontconfig.so.1+") != std::string::npos;
    }
    EXPECT_EQ(ours_reported, 1u) << report_text;
    EXPECT_EQ(through_fontconfig, 1u) << "the pattern we leaked, and none of the configuration's blocks\n"
                                      << report_text;
    EXPECT_EQ(direct, 2u) << report_text;
#endif
}

} // namespace
