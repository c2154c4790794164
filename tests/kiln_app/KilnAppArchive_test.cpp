// The application's own archive: a damaged "main.pak" in the program folder
// is reported in the log and the start goes on.

#include "kiln_app/KilnAppTestSupport.h"

#include "kiln/base/PakFile.h"
#include "kiln/base/PakInterface.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/LogCapture.h"
#include "tests/TestFiles.h"

#include "windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(AppArchive, ADamagedMainArchiveIsLoggedAndTheStartGoesOn)
{
    const fs::path folder = fs::temp_directory_path() / ("kiln_main_pak_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // A right header, then a directory record cut off in its name.
    std::vector<uint8_t> plain = {0xC0, 0x4A, 0xC0, 0xBA, 0, 0, 0, 0, 0, 40, 'a', 'b'};
    for (uint8_t& b : plain)
        b ^= paklib::default_scramble_key;
    std::ofstream(folder / "main.pak", std::ios::binary)
        .write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));

    paklib::PakInterface pak;
    ASSERT_EQ(Kiln::find_pak_interface(), &pak);
    const fs::path previousFolder = fs::current_path();
    orvel::LogCapture refused("paklib.PakInterface");
    {
        app_test::ClockApp app;
        app.mProductName = "KilnArchiveProduct";
        app.mProgramFolder = folder.string();
        app.Init();
        EXPECT_TRUE(app.mInitialized);
        EXPECT_NE(app.mMainWindow, nullptr);
        app.mWidgetManager->RemoveAllChildren(false, false);
    }
    fs::current_path(previousFolder);
    const std::string log = refused.text();
    EXPECT_NE(log.find("pack archive \"main.pak\" not mounted: directory record 1 is cut off in its name"),
              std::string::npos)
        << log;
    fs::remove_all(folder);
}

} // namespace
