#pragma once
// The hero's town with the interface's common layout (HudTown) for the
// second layer's HUD panels: flat pictures and frame-sequence animations in
// the level, the panels' nodes in the common property file, the texts the
// panels look up, the bonuses object and a tasks object whose list the test
// fills; the bus log keeps "set_cursor" (with the cursor) and
// "add_renderable". Pixels are read from a black memory picture drawn by one
// control.
#include "sun_vale/hud/HudTown.h"

#include "a3d/A3dWriter.h"
#include "ash_hollow/hero/BonusesSceneObject.h"
#include "game/core/SetCursorAction.h"
#include "kiln/app/ResourceManager.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace ash_hollow_test {

// A task whose text the test sets.
class PanelTask : public orvel::kiln_game::sun_vale::BaseTaskSceneObject
{
public:
    explicit PanelTask(const std::string& name, const std::wstring& shown)
        : BaseTaskSceneObject("set1", name), words(shown)
    {
    }
    std::wstring text() const override { return words; }
    std::string target_building() const override { return ""; }
    std::wstring words;
};

class PanelTasks : public orvel::kiln_game::sun_vale::TasksSceneObject
{
public:
    const TaskList& current_tasks() const override { return tasks; }
    TaskList tasks;
};

// Bars: the morale bar 60 wide with a 20 x 100 filling at (10, 10) and a
// full scale of 200, the magic bar only 40 wide (no room for the label),
// the time bar with a 100 x 20 filling at (0, 30). Money at (300, 10),
// the current task over 200 x 30, two exit zones, the bonus icon and the
// waiting animations.
inline std::string panel_layout_xml()
{
    const std::string bar = R"( progress_image="gui/panels/bar" progress_frame_image="gui/panels/none"
        progress_pos="10; 60" max_value_line_color="255; 255; 0; 255" tooltip_zone_dimensions="40; 100")";
    return R"(<root><gui><interface>
        <morale position="100; 50" dimensions="60; 120" max_value="200" tooltip_offset="5; 7")" +
           bar + R"(>
            <max_text><text position="20; 0"/></max_text></morale>
        <magic_units position="200; 50" dimensions="40; 120" max_value="200")" +
           bar + R"(>
            <max_text><text position="20; 0"/></max_text></magic_units>
        <time_units position="0; 0" dimensions="200; 60" max_value="200" progress_image="gui/panels/wide_bar"
            progress_frame_image="gui/panels/none" progress_top_image="gui/panels/none"
            lighting_image="gui/panels/none" progress_pos="0; 30" max_value_line_color="255; 255; 0; 255">
            <max_text><text position="20; 0"/></max_text>
            <tooltip_zone position="0; 0" dimensions="100; 40"/></time_units>
        <money position="300; 10" dimensions="100; 30"/>
        <money-control blink_time="0.1" blink_count="7"/>
        <current_task position="0; 0" dimensions="200; 30">
            <text position="0; 0"/><background_normal path="gui/panels/task_back" position="3; 4"/>
        </current_task>
        <exit-zones n_zones="2"><zone-0 position="0; 0" dimensions="50; 50"/>
            <zone-1 position="100; 0" dimensions="50; 50"/></exit-zones>
        </interface>
        <delay-animation>
            <wait path_tired="anims/tired" speed_tired="2" path_normal="anims/normal" position="5; 6"/>
            <plain depend_on_morale="false" path="anims/plain" speed="3"/>
            <no_threshold threshold="0" path_normal="anims/normal"/>
            <still depend_on_morale="false" path="anims/normal" speed="0"/>
            <backwards depend_on_morale="false" path="anims/normal" speed="-2"/>
            <no_number depend_on_morale="false" path="anims/normal" speed="nan"/>
            <endless depend_on_morale="false" path="anims/normal" speed="inf"/>
        </delay-animation>
        <active-bonus-control position="0; 0" dimensions="40; 40">
            <animation path="anims/bonus"/><tooltip improve_y_offset="25"/>
        </active-bonus-control>
        <game_screens><inventory_item position="0; 0" dimensions="800; 600"/></game_screens>
    </gui></root>)";
}

// An animation of `frames` one-colour frames of `frame_time` seconds each,
// a 10 x 10 quad at its origin.
inline void write_panel_animation(const std::string& name, int frames, float frame_time)
{
    const std::string folder = sun_vale_test::LevelFolder::level("main") + "/anims";
    std::vector<std::string> names;
    for (int i = 0; i < frames; ++i) {
        const std::string picture = name + "_" + std::to_string(i);
        names.push_back(picture + ".png");
        fixtures::write_png(
            folder + "/" + picture + ".png",
            sun_vale_test::solid(4, 4, 0xff000000u | static_cast<std::uint32_t>(20 + i * 20) << 8), 6);
    }
    a3dwriter::Scene scene;
    scene.objects.push_back(a3dwriter::frame_sequence_quad("body", names, frame_time, 0, 0, 10, 10));
    std::ostringstream bytes;
    a3dwriter::write_a3d(bytes, scene);
    a3dwriter::write_file(folder + "/" + name + ".a3d", bytes.str());
}

inline void write_panel_files()
{
    using sun_vale_test::LevelFolder;
    LevelFolder::picture("main", "gui/panels/bar", sun_vale_test::solid(20, 100, 0xff2040c0u));
    LevelFolder::picture("main", "gui/panels/wide_bar", sun_vale_test::solid(100, 20, 0xff2040c0u));
    LevelFolder::picture("main", "gui/panels/none", sun_vale_test::solid(1, 1, 0x00000000u));
    LevelFolder::picture("main", "gui/panels/task_back", sun_vale_test::solid(8, 6, 0xff808080u));
    LevelFolder::picture("main", "gui/windows/galka", sun_vale_test::solid(6, 6, 0xff00ff00u));
    write_panel_animation("bonus", 10, 0.1f);
    write_panel_animation("tired", 4, 0.25f);
    write_panel_animation("normal", 4, 0.25f);
    write_panel_animation("plain", 4, 0.25f);
}

class PanelTown : public sun_vale_test::HudTown
{
public:
    explicit PanelTown(const std::string& bonuses = "")
        : HudTown(panel_layout_xml(), write_panel_files, bonuses)
    {
        test_files::write_file("texts_en.xml", R"(<root><common stat_panel_max="max"/>
            <tasks all_complete="All done"/><interface><tooltips money="Money"/></interface>
            <bonus_skill_names hero_speed_k="Speed" work_mana_k="Mana"/>
            <common_info_tooltip improve_bonus_param="%sign%%count% %param_name%"/></root>)");
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&manifests);
        scene->add_object(tasks);
        scene->add_object(bonuses_object);
        auto& bus = running.session->dispatcher();
        bus.register_handler(orvel::kiln_game::logic::ActionId("set_cursor"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 cursors.push_back(
                                     static_cast<const orvel::kiln_game::SetCursorEvent&>(a).cursor);
                             });
        bus.register_handler(orvel::kiln_game::logic::ActionId("add_renderable"),
                             [this](const orvel::kiln_game::logic::BaseAction&) { ++renderables_added; });
    }
    ~PanelTown() { orvel::kiln::Skin::destroy_instances(); }

    boost::shared_ptr<PanelTask> add_task(const std::string& name, const std::wstring& text)
    {
        auto task = boost::make_shared<PanelTask>(name, text);
        tasks->tasks.push_back(task);
        scene->add_object(task);
        return task;
    }

    Kiln::ResourceManager manifests{nullptr};
    boost::shared_ptr<PanelTasks> tasks = boost::make_shared<PanelTasks>();
    boost::shared_ptr<orvel::kiln_game::ash_hollow::BonusesSceneObject> bonuses_object =
        boost::make_shared<orvel::kiln_game::ash_hollow::BonusesSceneObject>();
    std::vector<std::string> cursors;
    int renderables_added = 0;
};

// A control drawn on a black picture of the size given.
class Drawn
{
public:
    Drawn(orvel::kiln::Control& control, int width, int height)
    {
        image.Create(width, height);
        image.FillRect(Kiln::Rect(0, 0, width, height), Kiln::Color(0, 0, 0, 255), 0);
        Kiln::Graphics graphics(&image);
        control.on_draw(&graphics);
    }
    std::uint32_t at(int x, int y) const
    {
        return image.GetBits()[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.GetWidth()) +
                               static_cast<std::size_t>(x)] &
               0xffffffu;
    }
    mutable Kiln::MemoryImage image;
};

// Whether two colours differ by at most `slack` in every channel (pictures
// pass through the loader's colour conversion).
inline bool near_colour(std::uint32_t a, std::uint32_t b, int slack = 4)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 255u) - static_cast<int>((b >> shift) & 255u);
        if (d > slack || d < -slack)
            return false;
    }
    return true;
}

} // namespace ash_hollow_test
