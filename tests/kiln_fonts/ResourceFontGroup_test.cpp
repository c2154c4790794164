// Image fonts as resources of the group manager: cached and shared, loaded
// by its loader threads for a waiting screen, and reloaded in place when the
// descriptor changes.

#include "kiln/fonts/ImageFont.h"
#include "kiln/fonts/ResourceFont.h"

#include "resources/GroupResourceManager.h"

#include "FontFixtures.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using orvel::resources::GroupResourceManager;

boost::shared_ptr<Kiln::ImageFont> font_of(const boost::shared_ptr<orvel::resources::Resource>& resource)
{
    auto font = boost::dynamic_pointer_cast<Kiln::ResourceFont>(resource);
    return font ? font->GetFont() : boost::shared_ptr<Kiln::ImageFont>();
}

TEST(ResourceFontGroup, FontsAreSharedPreloadedAndReloaded)
{
    const auto folder = font_test::TempFolder("resource_group");
    const auto path = (folder / "menu.txt").string();
    const auto other = (folder / "hud.txt").string();
    test_files::write_file(path, "CreateLayer L; LayerSetCharWidths L ('a') (4);");
    test_files::write_file(other, "CreateLayer L; LayerSetCharWidths L ('b') (6);");

    GroupResourceManager manager;
    manager.register_loader(orvel::kiln::font_resource_kind(), boost::make_shared<Kiln::ResourceFontLoader>());
    manager.set_loader_thread_count(2);
    manager.start("", "", 0);

    boost::shared_ptr<Kiln::ImageFont> first = font_of(manager.load("kiln::font", path, ""));
    ASSERT_TRUE(first);
    EXPECT_EQ(font_of(manager.load("kiln::font", path, "")), first);
    EXPECT_TRUE(manager.find_cached(orvel::resources::GroupResourceDesc::make_key("kiln::font", path, ""))
                    ->in_use());
    EXPECT_FALSE(font_of(manager.load("kiln::font", (folder / "absent.txt").string(), "")));

    // A loading screen's font comes from a loader thread.
    manager.get_group("hud")->add_resource("kiln::font", other, "");
    manager.wait_group("hud");
    manager.begin_wait(nullptr);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!manager.is_wait_done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(manager.is_group_loaded("hud"));
    EXPECT_EQ(font_of(manager.load("kiln::font", other, ""))->CharWidth(L'b'), 6);

    // A new write time reloads the same font object at the next check.
    test_files::write_file(path, "CreateLayer L; LayerSetCharWidths L ('a') (9);");
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    manager.check_and_reload();
    EXPECT_EQ(first->CharWidth(L'a'), 9);
    EXPECT_EQ(font_of(manager.load("kiln::font", path, "")), first);
    manager.shutdown();
    std::filesystem::remove_all(folder);
}

} // namespace
