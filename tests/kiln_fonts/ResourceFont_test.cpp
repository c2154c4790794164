/*
 * Loads a font resource from a descriptor, then rewrites the file to show that a reload changes
 * the font already handed out instead of replacing it.
 */
#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/ResourceFont.h"

#include "FontFixtures.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceFont, HoldsTheDescriptorsFontAndReloadsItWhenTheFileChanges)
{
    const auto folder = font_test::TempFolder("resource");
    const auto path = (folder / "font.txt").string();
    test_files::write_file(path, "CreateLayer L; LayerSetCharWidths L ('a') (4);");
    Kiln::ResourceFontLoader loader;
    auto resource = boost::dynamic_pointer_cast<Kiln::ResourceFont>(loader.load(path, ""));
    ASSERT_TRUE(resource);
    ASSERT_FALSE(resource->is_empty());
    // The resource counts as used only once someone outside holds its font.
    EXPECT_FALSE(resource->in_use());
    boost::shared_ptr<Kiln::ImageFont> font = resource->GetFont();
    EXPECT_TRUE(resource->in_use());
    EXPECT_EQ(font->CharWidth(L'a'), 4);
    EXPECT_GT(resource->memory_size(), 537u);

    int reloads = 0;
    resource->add_change_listener(1, [&] { ++reloads; });
    resource->reload_if_changed();
    EXPECT_EQ(reloads, 0);
    test_files::write_file(path, "CreateLayer L; LayerSetCharWidths L ('a') (9);");
    // Both writes may fall within one tick of the file clock, so the time is pushed forward to
    // make the change visible.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    resource->reload_if_changed();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(font->CharWidth(L'a'), 9); // the same font, reloaded in place

    // A failed load still returns a resource, but an empty one.
    auto missing = loader.load((folder / "absent.txt").string(), "");
    EXPECT_TRUE(missing->is_empty());
    EXPECT_EQ(missing->memory_size(), 0u);
    std::filesystem::remove_all(folder);
}

} // namespace
