// The per-load file probe answers every existence question exactly as the
// pack-archive file system does, once per path, and with one folder listing
// instead of a scan of the folder for every missing name once a folder is
// asked about many.

#include "kiln_sound/SoundTestFiles.h"
#include "a3d/FileProbe.h"
#include "kiln/base/PakFile.h"
#include "kiln/base/PakInterface.h"
#include "pak/PakWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

using orvel::kiln::a3d::FileProbe;
using orvel::kiln::a3d::FileProbeScope;
namespace fs = std::filesystem;

TEST(FileProbe, AnswersAsThePackArchiveFileSystem)
{
    sound_test::WorkFolder work; // the current folder while it lives
    for (const char* name : {"anims/Glass.OGV", "anims/fire_loop.ivf", "anims/plain.png",
                             "anims/sub/deep.ivf", "accents/caf\xc3\xa9.ogv", "other/x.ivf", "top.ogv"})
        work.write(name, "x");
    fs::create_directories("anims/Folder.ivf");
    fs::create_directories("empty");
    const std::string archive = (work.path() / "data.pak").string();
    paktool::write_pak_file(archive, paktool::build_pak({{"packed\\Inside.ogv", {1, 2, 3}, 0}}));

    const char* const paths[] = {"anims/glass.ogv",
                                 "anims/Glass.OGV",
                                 "anims/GLASS.ogv",
                                 "anims/glass.ivf",
                                 "anims/fire_loop.ivf",
                                 "anims/Fire_Loop.IVF",
                                 "anims/fire_loop.ogv",
                                 "anims/plain.ogv",
                                 "anims/sub/deep.ivf",
                                 "anims/SUB/Deep.ivf",
                                 "anims/sub/none.ivf",
                                 "anims/folder.ivf",
                                 "accents/caf\xc3\xa9.ogv",
                                 "accents/CAF\xc3\xa9.ogv",
                                 "accents/cafe.ogv",
                                 "other/x.ivf",
                                 "other/y.ivf",
                                 "missing/x.ivf",
                                 "empty/x.ivf",
                                 "top.ogv",
                                 "TOP.ogv",
                                 "nothing.ogv",
                                 "anims\\glass.ogv",
                                 "anims/./glass.ogv",
                                 "anims/../top.ogv",
                                 "packed/inside.ogv",
                                 "packed\\INSIDE.ogv",
                                 "packed/outside.ogv"};
    for (bool mounted : {false, true}) {
        SCOPED_TRACE(mounted);
        std::unique_ptr<paklib::PakInterface> pak;
        if (mounted) {
            pak = std::make_unique<paklib::PakInterface>();
            ASSERT_TRUE(pak->MountArchive(archive));
        }
        FileProbe probe;
        int found = 0;
        // Twice: the second round answers from the listings made in the first.
        for (int round = 0; round < 2; ++round)
            for (const char* path : paths) {
                const bool expected = Kiln::pak_file_exists(path);
                EXPECT_EQ(probe.exists(path), expected) << path;
                found += expected;
            }
        EXPECT_GE(found, 2 * (mounted ? 14 : 12));
        // The scope hands the probe to the loader's existence tests.
        {
            FileProbeScope scope(probe);
            EXPECT_TRUE(orvel::kiln::a3d::file_exists("anims/glass.ogv"));
        }
        EXPECT_TRUE(orvel::kiln::a3d::file_exists("anims/glass.ogv"));
        EXPECT_FALSE(orvel::kiln::a3d::file_exists("anims/glass.ivf"));
    }
}
