/*
 * Sets up a running town on which the hidden-object and gather-items controls can be tried with
 * real loaders: the data, pictures and animations are written as files first and then read by a
 * freshly built scene. The text functions supply the tasks, the design and the wording, and the
 * tests' expected numbers follow from them, so a change there shows up in the tests. A test names
 * its tasks in the constructor, calls start_tasks, and only then fetches them by name. While it
 * runs, loaded sounds, cursor changes and added renderables are recorded for it to check.
 */
#pragma once
// The town of the hidden-object and gather-items tests: the building town
// of the building screen's tests with tasks for "taverna", the interior
// "hos_room" written by tools/a3d (no camera: screen quads in a row, 40
// pixels square, coin_1 at x 100, coin_2 at 200, coin_3 at 300, key at 400
// with "key_shadow" and "key_cover" below it, the plain "cup" at 500, the
// blink mark "key_blink" at 600, "glass" at 700 of alpha 199 and "glass_2"
// at 800 of alpha 200), the after-complete interior "hos_room_after", the
// character "owl" of taverna, the panel's design and texts, the hint
// button's state animations (the disabled one 30 seconds long) and a record
// of the sounds loaded for playing.
#include "../../scene/AHTown.h"
#include "../building/BuildingScreenTown.h"
#include "../../home/screen/HomeTown.h"

#include "a3d/A3dWriter.h"
#include "game/core/SetCursorAction.h"
#include "game/gui/resources/GameResources.h"
#include "kiln_app/KilnAppTestSupport.h"
#include "sun_vale/screens/ScreensTestSupport.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/QuestsSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace ash_hollow_test {

// The argument goes into the set's list as it stands, names separated by semicolons, while the
// definitions of all the tasks are written each time. With "hos; hos_5" the other tasks are
// defined but not listed. The result has two elements side by side and no root of its own, as it
// is appended to the building town's text.
inline std::string hidden_tasks_xml(const std::string& tasks)
{
    return R"(
    <quests quests_count="0" characters="owl"><quests/><characters>
        <owl building="taverna" character="boy"><actions actions="show_dialog"><show_dialog name="owl_talk"/></actions></owl>
    </characters></quests>
    <tasks><set_h><tasks tasks=")" +
           tasks + R"(">
        <hos building_name="taverna" interior_name="hos_room" after_interior_name="hos_room_after"
             after_complete_character="owl" items="coin_1; coin_2; coin_3; key"/>
        <hos_2 building_name="taverna" interior_name="hos_room" items="cup" active_after="hos_3"/>
        <hos_3 building_name="bakery" items="cup"/>
        <hos_4 building_name="taverna" interior_name="hos_room" items="key"/>
        <hos_5 building_name="taverna" items="apple; Zed_2"/>
        <gather_items building="taverna" items_name="coin_1; key" marked_buildings=""/>
        <gather_items_2 building="taverna" items_name="glass; glass_2" marked_buildings=""/>
    </tasks></set_h></tasks>)";
}

// The panel starts at y 600 and is 168 high, so it ends at 768, the height the town gives the app.
// The exit zone's position and the tooltip's offset are relative values, which the tests add to
// the panel's corner and to the blink mark.
inline const char* hidden_design()
{
    return R"(<root><gui>
        <game_screens><hos_panel position="0; 600" dimensions="1024; 168" content_position="100; 10"
            content_dimensions="800; 100" columns="4" hint_recharged_sound_time="10"
            exit_bounds_position="950; 0" exit_bounds_dimensions="74; 168" font="">
            <hint position="10; 10" dimensions="60; 60" animation_normal="hos/hint_on" animation_active="hos/hint_on"
                  animation_selected="hos/hint_on" animation_disabled="hos/hint_off"/>
        </hos_panel></game_screens>
        <gather-items-control><tooltip offset="5; -20"><title position="0; 0" dimensions="80; 20"/></tooltip></gather-items-control>
    </gui></root>)";
}

// The two screens look up names differently: the hidden-object panel by kind, so one "coin" serves
// coin_1 to coin_3, and the gather tooltip by the item's full name, so coin_1 needs its own entry.
inline const char* hidden_texts()
{
    return R"(<root><hos text_with_count="%name% x%count%"><item_names coin="Coin" key="Key" Zed="Zed" apple="Apple"/></hos>
        <gather_items coin_1="A coin" key="The key"/><common read_only_mode="Only looking"/>
        <interface exit="Exit"/></root>)";
}

// A screen quad of the 8 x 8 texture "t.png" of the interiors' folder.
inline a3dwriter::Object hidden_quad(const std::string& name, float x, float y, float w = 40, float h = 40)
{
    return a3dwriter::screen_quad(name, "t.png", x, y, w, h);
}

// Writes the pictures and both rooms into the level's interiors folder. It has to run before the
// scene's resources are loaded, as the tests ask the loaded scene for
// "buildings/interiors/hos_room".
inline void write_hidden_interiors()
{
    const std::string folder = sun_vale_test::LevelFolder::level("main") + "/buildings/interiors";
    std::filesystem::create_directories(folder);
    sun_vale_test::LevelFolder::picture("main", "buildings/interiors/t", sun_vale_test::solid(8, 8));
    // The top byte of the colour is the alpha: 0xc7 is 199 and 0xc8 is 200, with the same colour
    // otherwise, so the two glass quads lie just on either side of the picking limit.
    sun_vale_test::LevelFolder::picture("main", "buildings/interiors/half", sun_vale_test::solid(8, 8, 0xc7336699u));
    sun_vale_test::LevelFolder::picture("main", "buildings/interiors/firm", sun_vale_test::solid(8, 8, 0xc8336699u));
    a3dwriter::Scene room;
    for (int i = 1; i <= 3; ++i)
        room.objects.push_back(hidden_quad("coin_" + std::to_string(i), 100.0f * i, 100));
    room.objects.push_back(hidden_quad("key", 400, 100));
    // The key ends at y 140, the shadow takes 150 to 160 and the cover 170 to 180. The three do
    // not overlap, so a press at (410, 110) can only meet the key itself.
    room.objects.push_back(hidden_quad("key_shadow", 400, 150, 40, 10));
    room.objects.push_back(hidden_quad("key_cover", 400, 170, 40, 10));
    room.objects.push_back(hidden_quad("cup", 500, 100));
    room.objects.push_back(hidden_quad("key_blink", 600, 100, 10, 10));
    room.objects.push_back(a3dwriter::screen_quad("glass", "half.png", 700, 100, 40, 40));
    room.objects.push_back(a3dwriter::screen_quad("glass_2", "firm.png", 800, 100, 40, 40));
    a3dwriter::Scene after;
    after.objects.push_back(hidden_quad("bench", 100, 300));
    for (const auto& [name, scene] : {std::pair{"hos_room", room}, std::pair{"hos_room_after", after}}) {
        std::ostringstream bytes;
        a3dwriter::write_a3d(bytes, scene);
        a3dwriter::write_file(folder + "/" + name + ".a3d", bytes.str());
    }
}

// The hint button's animations under "data/gui/hos": the disabled one plays
// `recharge` seconds.
inline void write_hint_button_animations(float recharge)
{
    std::filesystem::create_directories("data/gui/hos");
    for (const char* name : {"hint_on", "hint_off"}) {
        a3dwriter::Scene scene;
        a3dwriter::Object star = a3dwriter::textured_quad("star", "", 10);
        if (std::string(name) == "hint_off") {
            a3dwriter::Track track;
            // Both keys hold the same value, so the star's visibility does not change; the second
            // key is there for its time. With a recharge of 8 the keys lie at 0 and 8, which makes
            // the animation 8 seconds long.
            track.keys = {{0.0f, {1, 0, 0, 0}}, {recharge, {1, 0, 0, 0}}};
            scene.tracks.push_back(track);
            a3dwriter::Controller visibility;
            visibility.kind = a3dwriter::Controller::visibility;
            // This is an index into the scene's tracks. The track was pushed just above into a new
            // scene, so it is number 0.
            visibility.track = 0;
            star.controllers.push_back(visibility);
        }
        scene.objects.push_back(star);
        std::ostringstream bytes;
        a3dwriter::write_a3d(bytes, scene);
        a3dwriter::write_file(std::string("data/gui/hos/") + name + ".a3d", bytes.str());
    }
}

// Stands in for the app's sound manager and notes each request to load a sound. What it counts is
// loads, not plays, so the tests ask for more than zero or for an unchanged count and not for an
// exact number.
class RecordingSounds : public app_test::FakeSound
{
public:
    int LoadSound(const std::string& name) override
    {
        // Keeps what follows the last slash of either kind, so "sounds/hint_recharged" is noted as
        // "hint_recharged". Without a slash the search gives npos, adding 1 wraps it to 0, and the
        // whole name is kept.
        loaded.push_back(name.substr(name.find_last_of("/\\") + 1));
        return -1;
    }
    int count(const std::string& name) const { return static_cast<int>(std::count(loaded.begin(), loaded.end(), name)); }
    std::vector<std::string> loaded;
};

// Owns everything a control under test reaches for, so it has to outlive that control. The test
// fixtures declare it as their first member for this reason.
struct HiddenTown
{
    explicit HiddenTown(const std::string& tasks = "hos", float recharge = 30.0f)
        : messages(), town(building_town_xml() + hidden_tasks_xml(tasks))
    {
        // The size matches the design's coordinates, whose panel reaches to (1024, 768).
        town.level.app.mWidth = 1024;
        town.level.app.mHeight = 768;
        write_interior_scene("taverna", plain_interior(false));
        write_hidden_interiors();
        write_hint_button_animations(recharge);
        // The town built its first scene in the initialiser list, before any of the files above
        // were written. That scene is taken out and a new one built and loaded, so that the rooms
        // and the button's animations can be found.
        town.running.game->remove_object(town.scene.get());
        town.scene = AHTown::build();
        sun_vale_test::load_all(*town.scene->scene_resources);
        town.running.game->add_object(town.scene);
        for (const char* name : {"house", "taverna", "bakery", "cityhall"})
            town.scene->add_object(boost::make_shared<orvel::kiln_game::sun_vale::BuildingSceneObject>(name));
        // Added only when the new scene has no quests object yet, so there is never a second one.
        if (!town.scene->quests)
            town.scene->add_object(boost::make_shared<orvel::kiln_game::sun_vale::QuestsSceneObject>());
        game_resources->fill();
        town.running.session->set_game_resources(game_resources);
        auto recording = std::make_unique<RecordingSounds>();
        // The plain pointer is taken before the recorder is moved into the app, which owns it from
        // then on. It is for looking at the record only and must not be deleted.
        sounds = recording.get();
        town.level.app.mSoundManager = std::move(recording);
        auto& bus = town.running.session->dispatcher();
        bus.register_handler(orvel::kiln_game::logic::ActionId("add_renderable"),
                             [this](const orvel::kiln_game::logic::BaseAction&) { ++renderables_added; });
        bus.register_handler(orvel::kiln_game::logic::ActionId("set_cursor"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 // The cast is unchecked and relies on every action sent under the
                                 // id "set_cursor" being a SetCursorEvent.
                                 cursors.push_back(static_cast<const orvel::kiln_game::SetCursorEvent&>(a).cursor);
                             });
    }
    // Undoes the constructor's changes while the town still exists: the session lets go of the
    // resources, and the plain pointer is cleared before the recorder it points to is destroyed
    // with the app's sound manager.
    ~HiddenTown()
    {
        town.running.session->set_game_resources({});
        sounds = nullptr;
        town.level.app.mSoundManager.reset();
    }
    // The handlers registered on the bus hold this object's address, so it must stay where it was
    // built. Deleting the copies also keeps the compiler from supplying moves.
    HiddenTown(const HiddenTown&) = delete;
    HiddenTown& operator=(const HiddenTown&) = delete;

    void start_tasks() { town.scene->tasks->activate_task_set("set_h"); }
    // Searches the current tasks only, so it finds nothing before start_tasks. Null means either
    // that no current task has the name or that the one found is not of the type asked for.
    template <class Task> boost::shared_ptr<Task> task(const std::string& name) const
    {
        for (const auto& task : town.scene->tasks->current_tasks())
            if (task && task->task_name() == name)
                return boost::dynamic_pointer_cast<Task>(task);
        return nullptr;
    }

    // Before the town: the scene's messages object makes its text at once.
    RecordedTextMaker messages;
    AHTown town;
    sun_vale_test::ScreensDesign design{hidden_design(), hidden_texts()};
    boost::shared_ptr<orvel::kiln_game::GameResources> game_resources =
        boost::make_shared<orvel::kiln_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
    RecordingSounds* sounds = nullptr;
    int renderables_added = 0;
    std::vector<std::string> cursors;
};

} // namespace ash_hollow_test
