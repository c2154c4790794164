// The design and texts a screens test registers (ScreensDesign), and what a
// test saves over them, lie in a folder of their own that goes with the
// design, never in the working folder: a test program run by hand from the
// checkout's root once left them in the tree, where they were committed.
#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

TEST(ScreensDesignFiles, LieInAFolderOfTheirOwnThatGoesWithTheDesign)
{
    const logic_test::WorkingFolder here("sun_vale_screens_design_files");
    fs::path folder;
    {
        const sun_vale_test::ScreensDesign design("<root><gui/></root>", "<root/>");
        folder = design.folder;
        EXPECT_TRUE(fs::exists(design.design_file));
        EXPECT_TRUE(fs::exists(design.text_file));
        // A test that changes the design saves it, with its backup.
        orvel::properties::PropertyManager* manager = orvel::kiln::property_manager("common_property_manager_id");
        ASSERT_NE(manager, nullptr);
        manager->create_properties("gui/changed");
        manager->save();
        EXPECT_TRUE(fs::exists(design.design_file + ".bak"));
    }
    EXPECT_TRUE(fs::is_empty(fs::current_path())) << "the working folder holds a design's file";
    EXPECT_FALSE(fs::exists(folder));
}

} // namespace
