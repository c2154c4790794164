#pragma once
// Shared pieces of the game GUI tests. For property-bound spots: font and
// image loaders by name, system fonts by their text, a fixture with both
// standing property managers and the text controls' holders switched on,
// a direct property write, and a fixture over property files of
// tests/data/game_gui. For dialogs: a page action dispatcher that records
// what it is handed, dialog resources served from maps, the list form of
// the action-list reader, a loader of small "node | key | value" property
// descriptions, drawn pictures and a 3D animation, and a fixture over the
// dialog property files.

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "a3d/A3dWriter.h"
#include "a3d/Animation.h"
#include "a3d/AnimationLoader.h"
#include "a3d/AnimationLoaderBase.h"
#include "game/gui/dialogs/DialogPageActionDispatcher.h"
#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/common/NamedProperties.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/fonts/SysFont.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/ListText.h"
#include "orvel_kiln/SystemFont.h"
#include "orvel_kiln_gui/skin/FontLoader.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "tests/orvel_kiln_gui/ControlsTestSupport.h"

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace game_gui_test {

// Fonts by name; an unknown name gives none.
class NamedFonts : public orvel::kiln::FontLoader
{
public:
    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override
    {
        const auto found = fonts.find(name);
        font = found == fonts.end() ? boost::shared_ptr<Kiln::Font>() : found->second;
    }
    std::map<std::string, boost::shared_ptr<Kiln::Font>> fonts;
};

// Images by name; an unknown name gives none.
class NamedImages : public orvel::kiln::ImageLoader
{
public:
    boost::shared_ptr<Kiln::Image> load(const std::string& name) override
    {
        const auto found = images.find(name);
        return found == images.end() ? boost::shared_ptr<Kiln::Image>() : found->second;
    }
    std::map<std::string, boost::shared_ptr<Kiln::Image>> images;
};

// Fonts by their system-font text, "sys(face, size)": the system's own
// fonts (DejaVu on the test machines).
class SystemFonts : public orvel::kiln::FontLoader
{
public:
    void load_font(boost::shared_ptr<Kiln::Font>& font, const std::string& name) override
    {
        font = orvel::kiln::create_sys_font(name);
    }
};

// Both standing property managers over files in a fresh folder (never
// written), with the text controls' holders switched on as after the
// application loaded its manifest.
class HolderFixture : public controls_test::PropertyFixture
{
protected:
    void SetUp() override
    {
        controls_test::PropertyFixture::SetUp();
        orvel::kiln::set_property_holders_enabled(true);
    }
    void TearDown() override
    {
        orvel::kiln::set_property_holders_enabled(false);
        controls_test::PropertyFixture::TearDown();
    }
};

// Sets the property of the node, making both when missing.
inline void set_property(orvel::properties::PropertyManager* manager, const std::string& path,
                         const std::string& name, const std::string& value)
{
    auto node = manager->find_properties(path);
    if (!node)
        node = manager->create_properties(path);
    if (auto* property = node->property(name))
        property->set_value(value);
    else
        node->add_property(
            boost::shared_ptr<orvel::properties::Property>(new orvel::properties::Property(name, value)));
}

// Property files and texts of tests/data/game_gui. SetUp makes a fresh
// folder; load copies each named file there (a manager may write its file
// back), registers each copy under its id in a new selecter and closes the
// files, and makes the texts file the skin's (language "en").
class DataFilesFixture : public testing::Test
{
protected:
    using Files = std::vector<std::pair<std::string, std::string>>; // manager id, file name

    void SetUp() override
    {
        namespace fs = std::filesystem;
        data = test_files::test_data_dir() / "game_gui";
        folder = fs::temp_directory_path() / ("game_gui_files_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::system_font_cache().clear();
        orvel::kiln::PropertyManagerSelecter::set_instance({});
        std::filesystem::remove_all(folder);
    }
    void load(const Files& files, const std::string& texts)
    {
        using orvel::kiln::PropertyManagerSelecter;
        PropertyManagerSelecter::set_instance(
            boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        for (const auto& [id, name] : files) {
            std::filesystem::copy_file(data / name, folder / name);
            PropertyManagerSelecter::instance()->register_property_manager(id, (folder / name).string());
        }
        PropertyManagerSelecter::instance()->close_files();
        orvel::kiln::Skin::set_text_file((data / texts).string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
    }

    std::filesystem::path data;
    std::filesystem::path folder;
    Kiln::ResourceManager manifests{nullptr};
};

} // namespace game_gui_test

namespace dialog_test {

using ActionList = std::list<boost::shared_ptr<orvel::kiln_game::NamedProperties>>;

// Records every list handed to it (the action names, and whether the busy
// flag was set during the call) and every conditions node it was asked
// about; the nodes in failing do not hold. on_dispatch, when set, runs
// after the list is recorded, as a scene acting on the actions would.
class RecordingDispatcher : public orvel::kiln_game::gui::DialogPageActionDispatcher
{
public:
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream&) override {}
    void dispatch_actions(const ActionList& actions) override
    {
        std::vector<std::string> names;
        for (const auto& action : actions)
            names.push_back(action->name);
        dispatched.push_back(names);
        busy_seen.push_back(busy);
        if (on_dispatch)
            on_dispatch(actions);
    }
    bool check_conditions(const std::string& path) override
    {
        checked.push_back(path);
        return !failing.count(path);
    }
    // Every action name in the order run, marked when the busy flag was clear.
    std::vector<std::string> ran() const
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < dispatched.size(); ++i)
            for (const std::string& name : dispatched[i])
                names.push_back(name + (busy_seen[i] ? "" : " (not busy)"));
        return names;
    }

    std::set<std::string> failing;
    std::vector<std::string> checked;
    std::vector<std::vector<std::string>> dispatched;
    std::vector<bool> busy_seen;
    std::function<void(const ActionList&)> on_dispatch;
};

// Images, fonts and 3D animations by name. Remembers what was asked
// ("name/common" or "name/scene", fonts as "font name/...", animations
// found as "animation name/...") and released.
class MapResources : public orvel::kiln_game::gui::DialogResources
{
public:
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream&) override {}
    void image(boost::shared_ptr<Kiln::Image>& image, const std::string& name, bool common) override
    {
        asked.push_back(name + (common ? "/common" : "/scene"));
        const auto found = images.find(name);
        image = found == images.end() ? nullptr : found->second;
    }
    void animation(boost::shared_ptr<orvel::kiln::a3d::Animation>& animation, const std::string& name,
                   bool common) override
    {
        const auto found = animations.find(name);
        animation = found == animations.end() ? nullptr : found->second;
        if (animation)
            asked.push_back("animation " + name + (common ? "/common" : "/scene"));
    }
    void font(boost::shared_ptr<Kiln::Font>& font, const std::string& name, bool common) override
    {
        asked.push_back("font " + name + (common ? "/common" : "/scene"));
        const auto found = fonts.find(name);
        font = found == fonts.end() ? nullptr : found->second;
    }
    void release_resource(const std::string& name, bool common) override
    {
        released.push_back(name + (common ? "/common" : "/scene"));
    }

    std::map<std::string, boost::shared_ptr<Kiln::Image>> images;
    std::map<std::string, boost::shared_ptr<Kiln::Font>> fonts;
    std::map<std::string, boost::shared_ptr<orvel::kiln::a3d::Animation>> animations;
    std::vector<std::string> asked;
    std::vector<std::string> released;
};

// The list form of the action reader: one record per entry, nothing run.
inline void read_actions(const std::string& text, const std::string&, const std::string&, ActionList& list)
{
    list.clear();
    std::vector<std::string> names;
    orvel::split_list(text, names);
    for (const auto& name : names)
        if (!name.empty())
            list.push_back(boost::make_shared<orvel::kiln_game::NamedProperties>(name));
}

// Writes "node | key | value" lines below the base path (an empty node is
// the base itself) into the manager of the id; other lines are skipped.
inline void load_description(const std::string& base, const std::string& text, const std::string& manager_id)
{
    std::istringstream lines(text);
    std::string line;
    auto trim = [](std::string piece) {
        piece.erase(0, piece.find_first_not_of(' '));
        piece.erase(piece.find_last_not_of(' ') + 1);
        return piece;
    };
    while (std::getline(lines, line)) {
        const auto first = line.find('|');
        const auto second = line.find('|', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        const std::string node = trim(line.substr(0, first));
        orvel::kiln::KilnPropertyHolder holder(node.empty() ? base : base + "/" + node, manager_id);
        holder.write(trim(line.substr(first + 1, second - first - 1)), trim(line.substr(second + 1)));
    }
}

// A picture drawn pixel by pixel: f(x, y) gives 0xAARRGGBB.
template <class F> boost::shared_ptr<Kiln::MemoryImage> drawn_image(int width, int height, F f)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(width, height);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[y * width + x] = f(x, y);
    image->MarkBitsChanged();
    return image;
}

// A 3D animation of one square of `size` units centred on its origin,
// textured with a 32 x 32 checker, written by the test writer into the
// folder and loaded back.
inline boost::shared_ptr<orvel::kiln::a3d::Animation> checker_quad(const std::filesystem::path& folder,
                                                                   float size)
{
    class Checker : public orvel::kiln::a3d::AnimationLoaderBase
    {
    public:
        boost::shared_ptr<Kiln::Image> load_image(const std::string&) override
        {
            auto image = drawn_image(32, 32, [](int x, int y) -> uint32_t {
                return ((x / 8 + y / 8) % 2) ? 0xFFE03020u : 0xFF2040D0u;
            });
            image->mPurgeWanted = false;
            return image;
        }
    };
    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::textured_quad("quad", "checker.png", size));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    const std::string path = (folder / "checker_quad.a3d").string();
    a3dwriter::write_file(path, bytes.str());
    Checker textures;
    return orvel::kiln::a3d::load_animation(path, 2, textures);
}

// The balloons' frame: a cream box with a dark 2-pixel edge and cut corners.
inline boost::shared_ptr<Kiln::MemoryImage> balloon_frame()
{
    return drawn_image(24, 24, [](int x, int y) -> uint32_t {
        const int dx = std::min(x, 23 - x), dy = std::min(y, 23 - y);
        if (dx + dy < 3)
            return 0;
        return dx < 2 || dy < 2 || dx + dy < 5 ? 0xFF403020u : 0xFFFFF4D8u;
    });
}

// The dialog property files of tests/data/game_gui: the common file, the
// language file and the scene file under the scene's name "village"; texts
// from "dialog_texts.xml". The resources give the font
// "dialog" (the system's DejaVu Sans, 12 points), the balloon frame, a
// portrait, an animation strip, a button face and a 3D animation (a
// checker square); the dispatcher records.
class DialogFiles : public game_gui_test::DataFilesFixture
{
protected:
    static constexpr const char* kScene = "village";

    void SetUp() override
    {
        game_gui_test::DataFilesFixture::SetUp();
        load({{orvel::kiln::kCommonPropertyManagerId, "dialog_common.xml"},
              {orvel::kiln::kLangPropertyManagerId, "dialog_lang.xml"},
              {kScene, "village.xml"}},
             "dialog_texts.xml");
        resources->fonts["dialog"] = orvel::kiln::system_font("DejaVu Sans", 12);
        resources->images["baloon_frame"] = balloon_frame();
        resources->images["portrait"] = drawn_image(48, 56, [](int x, int y) -> uint32_t {
            const int dx = x - 24, dy = y - 24;
            if (dx * dx + dy * dy < 15 * 15)
                return 0xFFE0B090u; // the face
            return 0xFF000000u | uint32_t(40 + x * 3) << 16 | uint32_t(60 + y * 2) << 8 | 0x90u;
        });
        resources->animations["merchant_face"] = checker_quad(folder, 40.0f);
        // Four frames of a frame animation side by side.
        resources->images["strip"] = drawn_image(64, 16, [](int x, int) -> uint32_t {
            return 0xFF000000u | uint32_t(60 * (x / 16) + 40) << 16 | 0x8040u;
        });
        resources->images["button_face"] = drawn_image(100, 26, [](int x, int y) -> uint32_t {
            if (x == 0 || y == 0 || x == 99 || y == 25)
                return 0xFF102040u;
            return 0xFF000000u | uint32_t(30 + y * 4) << 8 | uint32_t(120 + y * 4);
        });
    }
    static std::string dialog_path(const std::string& name)
    {
        return std::string("root/scenes/") + kScene + "/dialogs/" + name;
    }

    boost::shared_ptr<MapResources> resources = boost::make_shared<MapResources>();
    boost::shared_ptr<RecordingDispatcher> dispatcher = boost::make_shared<RecordingDispatcher>();
};

} // namespace dialog_test
