// The game-layer GUI services: lookups through the owner chain, level
// property files, dialogs and sounds for a scene, wide names, the task-set
// ranking, colour and number texts in any process locale.

#include "sun_vale/SunValeTestSupport.h"

#include "CommaLocale.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/LogicActions.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/screens/App.h"
#include "game/logic/CustomAction.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/characters/SubjectColor.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
using sun_vale::Scene;
using sun_vale::SubjectColor;
using sun_vale::TaskSetStanding;

// Application whose size can be set directly, so the tests that depend on the window's shape need
// neither a window nor Init().
class SizedApp : public gui::App
{
public:
    void size(int width, int height)
    {
        mWidth = width;
        mHeight = height;
    }
};

TEST(GameLayerServices, TheCurrentSceneIsEmptyWhenALinkIsMissing)
{
    // This check has to come before the SizedApp is made: constructing an application is enough
    // for the lookup to find one.
    EXPECT_FALSE(sun_vale::current_scene()); // no application
    SizedApp app;
    EXPECT_FALSE(sun_vale::current_scene()); // no game screen system
}

TEST(GameLayerServices, GameResourcesFollowTheOwnerChain)
{
    Scene loose("town");
    // The scene belongs to no game, so the lookup ends at its first link and returns an empty
    // pointer.
    EXPECT_FALSE(sun_vale::game_resources(loose));
    sun_vale_test::RunningGame running;
    // The game is in a session, but the session has no resources yet.
    EXPECT_FALSE(sun_vale::game_resources_of_game(*running.game));
    auto resources = boost::make_shared<GameResources>("data", "data_en", "fonts", "gui", "sounds");
    running.session->set_game_resources(resources);
    auto scene = boost::make_shared<Scene>("town");
    running.game->add_object(scene);
    // The scene finds them by way of its game and the game's session, so all three links have to
    // be set up first.
    EXPECT_EQ(sun_vale::game_resources(*scene), resources);
    EXPECT_EQ(sun_vale::game_resources_of_game(*running.game), resources);
    logic::BaseGame lonely;
    // A game outside any session has no way to the resources and gets an empty pointer too.
    EXPECT_FALSE(sun_vale::game_resources_of_game(lonely));
}

TEST(GameLayerServices, WideNamesFollowTheWindowsShape)
{
    EXPECT_EQ(sun_vale::wide_resource_name("panel"), "panel"); // no application
    SizedApp app;
    struct Case
    {
        int width, height;
        const char* name;
    };
    // The shape decides, not the size: 1280 / 768 is about 1.67 and counts as wide, while 1024 /
    // 768 and 1600 / 1200 are both 1.33. The largest window therefore still gets the plain name.
    for (const Case& c : {Case{1280, 768, "panel_wide"}, Case{1024, 768, "panel"}, Case{1600, 1200, "panel"}}) {
        app.size(c.width, c.height);
        EXPECT_EQ(sun_vale::wide_resource_name("panel"), c.name) << c.width << "x" << c.height;
    }
}

TEST(GameLayerServices, LevelPropertiesAreRegisteredOnce)
{
    logic_test::WorkingFolder folder("sun_vale_level_properties");
    // This runs before the file and the selecter exist and has to return quietly.
    sun_vale::register_level_properties("main"); // no selecter: nothing
    std::filesystem::create_directories("xml/levels");
    test_files::write_file("xml/levels/main.xml", "<root><a b=\"1\"/></root>");
    auto selecter = boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
    orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
    sun_vale::register_level_properties("main");
    auto* manager = selecter->property_manager("main");
    ASSERT_TRUE(manager);
    sun_vale::register_level_properties("main");
    // A second registration keeps the manager that is there. Replacing it would leave the pointers
    // that others already hold without their object.
    EXPECT_EQ(selecter->property_manager("main"), manager);
    sun_vale::unregister_level_properties("main");
    EXPECT_FALSE(selecter->property_manager("main"));
    // The instance is shared by the whole process, so it is cleared for the tests that follow. The
    // last call shows that unregistering without a selecter is harmless.
    orvel::kiln::PropertyManagerSelecter::set_instance({});
    sun_vale::unregister_level_properties("main");
}

TEST(GameLayerServices, ShowDialogSendsOneActionWithItsDelay)
{
    sun_vale_test::LevelFolder level("sun_vale_show_dialog");
    sun_vale_test::RunningGame running;
    auto scene = boost::make_shared<Scene>("town");
    running.game->add_object(scene);
    // This dialog has no delay and is sent at once, before the handler below is registered. It
    // also never enters the delayed list, which is why one entry is expected there later.
    sun_vale::show_dialog("hello", *scene, 0.0f);
    std::vector<NamedProperties> sent;
    running.session->dispatcher().register_handler(logic::custom_action_action, [&](const logic::BaseAction& a) {
        sent.push_back(static_cast<const sun_vale::CustomAction&>(a).properties);
    });
    sun_vale::show_dialog("bye", *scene, 0.5f);
    // The delay puts it among the scene's delayed actions.
    ASSERT_EQ(scene->delayed_actions().entries().size(), 1u);
    const NamedProperties& record = scene->delayed_actions().entries().front().second;
    EXPECT_EQ(record.name, "show_dialog");
    std::string text;
    EXPECT_TRUE(record.get_value("name", text));
    EXPECT_EQ(text, "bye");
    EXPECT_TRUE(record.get_value("action_delay", text));
    // The delay travels as text with two decimals, so 0.5 becomes "0.50".
    EXPECT_EQ(text, "0.50");
}

// Knows the sounds whose files exist.
class RecordingSound : public app_test::FakeSound
{
public:
    // Names arrive without an extension, so ".wav" is added for the check on the disk. A result of
    // -1 stands for a sound that could not be loaded; 5 is just some valid number.
    int LoadSound(const std::string& name) override
    {
        loaded.push_back(name);
        return std::filesystem::exists(name + ".wav") ? 5 : -1;
    }
    std::vector<std::string> loaded;
};

TEST(GameLayerServices, SoundsComeFromTheResourcesThenTheLevelsSoundFolder)
{
    sun_vale_test::LevelFolder level("sun_vale_play_sound");
    // Both path functions only put names together: no sound file exists yet, and the scene's own
    // name supplies the level folder.
    EXPECT_EQ(sun_vale::sound_path("bell"), "sounds/bell");
    auto scene = boost::make_shared<Scene>("town");
    EXPECT_EQ(sun_vale::scene_sound_path(*scene, "bell"), "data/game/levels/town/sounds/bell");
    sun_vale_test::LevelFolder::level("town");
    // The object is added without any sound in it, so the lookup among the resources has to fail
    // and the level's folder is tried next.
    auto resources = boost::make_shared<sun_vale::SceneResourcesObject>();
    scene->add_object(resources);
    auto sounds = std::make_unique<RecordingSound>();
    // The reference stays valid after the move below, because only the ownership changes hands and
    // the object itself stays where it is.
    RecordingSound& recorded = *sounds;
    level.app.mSoundManager = std::move(sounds);
    // Not among the resources: the level's file; its silent placeholder
    // goes to the sound cache, which this manager has none of, and never
    // beside the program.
    sun_vale::play_sound("gong.wav", *scene, false);
    EXPECT_FALSE(std::filesystem::exists("data/game/levels/town/sounds/gong.wav"));
    ASSERT_FALSE(recorded.loaded.empty());
    std::string last = recorded.loaded.back();
    // The recorded path may contain backslashes, so they are turned round before the comparison.
    std::replace(last.begin(), last.end(), '\\', '/');
    // The extension of "gong.wav" was removed before the manager was asked.
    EXPECT_EQ(last, "data/game/levels/town/sounds/gong");
    // This destroys the manager, and `recorded` refers to nothing afterwards, so all checks on it
    // have to come first.
    level.app.mSoundManager.reset();
}

TEST(GameLayerServices, RankingOrdersOpponentsAndHeroByProgress)
{
    TaskSetStanding standing;
    standing.now = 3.0f;
    standing.start = 1.0f;
    standing.day_limits = {4.0f, 2.0f};
    // The number beside each name is the opponent's current place in the task list, counted from
    // 1. It selects the entry of day_limits: 1 means 4 days and 2 means 2 days.
    standing.opponents = {{"ann", 1}, {"bob", 2}, {"cid", 5}};
    standing.tasks = {true, false};
    // Two days have passed since the start (3 - 1), so ann has done 2 / 4 of her time.
    EXPECT_FLOAT_EQ(sun_vale::opponent_task_progress(standing, "ann"), 0.5f);
    EXPECT_FLOAT_EQ(sun_vale::opponent_task_progress(standing, "bob"), 1.0f); // limit reached
    EXPECT_FLOAT_EQ(sun_vale::opponent_task_progress(standing, "cid"), 1.0f); // no limit for its place
    // The hero is measured by tasks and not by days: one of two is done.
    EXPECT_FLOAT_EQ(sun_vale::hero_task_progress(standing), 0.5f);
    // The old entry shows that task_places() replaces the list instead of adding to it.
    std::vector<std::string> places{"stale"};
    sun_vale::task_places(standing, places);
    // bob and cid are equal at 1.0 and keep the order in which they were listed. ann and the hero
    // are equal at 0.5, and the hero comes after her.
    EXPECT_EQ(places, (std::vector<std::string>{"bob", "cid", "ann", "hero"}));
    // Places count from 0, so 3 is the last of four.
    EXPECT_EQ(sun_vale::hero_place(standing), 3);

    // No tasks: the hero is at 1, after the opponents at 1.
    standing.tasks.clear();
    sun_vale::task_places(standing, places);
    // With an empty task list the hero counts as finished. He now ties with bob and cid, stands
    // behind them and passes ann at 0.5.
    EXPECT_EQ(places, (std::vector<std::string>{"bob", "cid", "hero", "ann"}));

    // No set activated: measured from 0.
    TaskSetStanding fresh;
    fresh.now = 1.0f;
    fresh.day_limits = {4.0f};
    fresh.opponents = {{"ann", 1}};
    // The start keeps its default of 0, which gives 1 / 4 = 0.25.
    EXPECT_FLOAT_EQ(sun_vale::opponent_task_progress(fresh, "ann"), 0.25f);

    // A scene without hero, tasks or opponents: the hero alone, first.
    Scene scene("town");
    EXPECT_EQ(sun_vale::hero_place(scene), 0);
    EXPECT_FLOAT_EQ(sun_vale::hero_task_progress(scene), 1.0f);
}

TEST(GameLayerServices, ColourAndNumberTextsIgnoreTheProcessLocale)
{
    // While this object lives, the process locale writes decimals with a comma. Formatting that
    // followed it would give "0,50" and break both the text and its reading back.
    test_locale::CommaDecimalLocale comma;
    const std::string text = sun_vale::format_color_channels(SubjectColor(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(text, "0.50; 0.25; 1.00");
    const SubjectColor back = sun_vale::parse_color_channels(text);
    // The three channels come back in the fields hue, whiteness and blackness, in the order they
    // were written.
    EXPECT_FLOAT_EQ(back.hue, 0.5f);
    EXPECT_FLOAT_EQ(back.whiteness, 0.25f);
    EXPECT_FLOAT_EQ(back.blackness, 1.0f);
    struct Case
    {
        const char* text;
        float red, green, blue;
    };
    // Values outside 0 to 1 are clamped, so 2 becomes 1 and -1 becomes 0. Two or four numbers, a
    // word or an empty text give black; the numbers that could be read are not kept.
    for (const Case& c : {Case{"2 0.5 -1", 1.0f, 0.5f, 0.0f}, Case{"0.1 0.2", 0, 0, 0},
                          Case{"0.1 0.2 0.3 0.4", 0, 0, 0}, Case{"x 1 2", 0, 0, 0}, Case{"", 0, 0, 0}}) {
        const SubjectColor colour = sun_vale::parse_color_channels(c.text);
        EXPECT_FLOAT_EQ(colour.hue, c.red) << c.text;
        EXPECT_FLOAT_EQ(colour.whiteness, c.green) << c.text;
        EXPECT_FLOAT_EQ(colour.blackness, c.blue) << c.text;
        // The flag stays off, so the three fields hold red, green and blue here despite their
        // names.
        EXPECT_FALSE(colour.use_hsb) << c.text;
    }
    // The comma is part of this format and does not come from the locale.
    EXPECT_EQ(sun_vale::format_decimal_comma(3.25f), "3,25");
    EXPECT_EQ(sun_vale::format_decimal_comma(1.5f), "1,5");
    EXPECT_EQ(sun_vale::format_decimal_comma(100.0f), "100");
    // Six significant digits are kept, so a large number changes to exponent form, while 100 above
    // has no decimals at all.
    EXPECT_EQ(sun_vale::format_decimal_comma(1234567.0f), "1,23457e+06");
}

} // namespace

#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/widgets/ImagePushButton.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"

namespace {

// The game-wide resources of a fresh "data" folder with the scroll bar
// pictures named by `suffixes` ("scroll_up_normal" ...).
boost::shared_ptr<GameResources> scroll_bar_resources(const std::vector<std::string>& suffixes)
{
    // The folders are created even where they stay empty, so that fill() meets a complete "data"
    // tree.
    std::filesystem::create_directories("data/gui/buttons/scroll_bar");
    std::filesystem::create_directories("data/fonts");
    std::filesystem::create_directories("data/sounds");
    for (const std::string& suffix : suffixes)
        fixtures::write_png("data/gui/buttons/scroll_bar/" + suffix + ".png", sun_vale_test::solid(6, 9), 6);
    // "data_none" is never created, so there is no language folder to override the pictures in
    // "data".
    auto resources = boost::make_shared<GameResources>("data", "data_none", "fonts", "gui", "sounds");
    // The pictures have to be on the disk before this call, because the resources are collected
    // here.
    resources->fill();
    return resources;
}

TEST(GameLayerServicesScrollBar, TheNormalImagesDecideTheLook)
{
    sun_vale_test::LevelFolder level("sun_vale_scroll_bar");
    {
        // All three normal pictures are present, which is what switches the bar to pictures. Of
        // the other states only two exist, so both a found and a missing one can be checked.
        auto resources = scroll_bar_resources({"scroll_up_normal", "scroll_down_normal", "scroll_normal",
                                               "scroll_up_active", "scroll_disabled"});
        // The argument is the orientation; init_scroll_bar() gives pictures to 1 and leaves 0
        // alone.
        orvel::kiln::ScrollBarControl bar(1);
        // The bar draws its own thumb when it is made. That image is kept here, since "not empty"
        // would not prove later that it was replaced.
        const auto drawn = bar.thumb().normal_image();
        sun_vale::init_scroll_bar(bar, *resources);
        ASSERT_TRUE(bar.first_arrow().normal_image());
        // The pictures are 6 pixels wide, so the width shows that the arrow took its image from
        // the file.
        EXPECT_EQ(bar.first_arrow().normal_image()->GetWidth(), 6);
        EXPECT_TRUE(bar.first_arrow().active_image());
        EXPECT_FALSE(bar.first_arrow().selected_image()); // missing: set empty
        EXPECT_TRUE(bar.second_arrow().normal_image());
        EXPECT_NE(bar.thumb().normal_image(), drawn);
        EXPECT_TRUE(bar.thumb().disabled_image());
        EXPECT_FALSE(bar.thumb().active_image());

        // Another orientation is left alone.
        orvel::kiln::ScrollBarControl across(0);
        const auto own = across.thumb().normal_image();
        sun_vale::init_scroll_bar(across, *resources);
        EXPECT_EQ(across.thumb().normal_image(), own);
    }
    // Without this the thumb's picture from the first block would still be there, and the second
    // block would test nothing new.
    std::filesystem::remove_all("data");
    {
        // Without the thumb's normal picture the bar keeps its drawn look.
        auto resources = scroll_bar_resources({"scroll_up_normal", "scroll_down_normal"});
        orvel::kiln::ScrollBarControl bar(1);
        sun_vale::init_scroll_bar(bar, *resources);
        ASSERT_TRUE(bar.first_arrow().normal_image());
        // The up arrow has a picture of its own but does not use it: one missing normal image
        // keeps the whole bar as drawn, so the two styles are never mixed.
        EXPECT_NE(bar.first_arrow().normal_image()->GetWidth(), 6);
    }
}

} // namespace

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/WayWalkController.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/text/StaticText.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "orvel_kiln_sound/ResourceSoundLoader.h"
#include "orvel_kiln_sound/SoundResources.h"
#include "sun_vale/app/SunValeHooks.h"

#include <cstdlib>

namespace {

// The property managers of the designs ("common_property_manager_id") and
// their language values ("lang_property_manager_id") while the object
// lives.
class ServicesDesigns
{
public:
    ServicesDesigns(const std::string& common, const std::string& language)
    {
        auto selecter = boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        // The selecter is installed for the whole process, so only one such object should live at
        // a time.
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        for (const auto& [id, xml] : {std::pair<std::string, std::string>{"common_property_manager_id", common},
                                      std::pair<std::string, std::string>{"lang_property_manager_id", language}}) {
            // The path is made absolute, so the file can still be found if the working folder
            // changes later.
            const std::string file = std::filesystem::absolute(id + ".xml").string();
            test_files::write_file(file, xml);
            selecter->register_property_manager(id, file);
        }
        selecter->close_files();
    }
    // Clearing the instance keeps a test's designs from being seen by the next test.
    ~ServicesDesigns() { orvel::kiln::PropertyManagerSelecter::set_instance({}); }
    // A copy would clear the shared instance in its destructor while the first object is still in
    // use.
    ServicesDesigns(const ServicesDesigns&) = delete;
    ServicesDesigns& operator=(const ServicesDesigns&) = delete;
};

TEST(GameLayerServicesGui, AMessageBoxIsBuiltFromItsDesignWithTheListedButtons)
{
    sun_vale_test::LevelFolder level("sun_vale_message_box");
    // The picture is stored in the level "town", the same name as the scene below, so the scene's
    // resources can find it.
    sun_vale_test::LevelFolder::picture("town", "frame", sun_vale_test::solid(30, 20));
    ServicesDesigns designs(R"(<root><gui><message_box><ask>
        <back_panel spots="image">
            <image image="frame" position="0; 0"/>
        </back_panel>
        <buttons><yes position="0; 0" dimensions="10; 10"/><no position="20; 0" dimensions="10; 10"/>
            <ok position="40; 0" dimensions="10; 10"/></buttons>
    </ask></message_box></gui></root>)",
                            "<root/>");
    auto scene = boost::make_shared<Scene>("town");
    auto resources = boost::make_shared<sun_vale::SceneResourcesObject>();
    scene->add_object(resources);
    // The list picks buttons from the design by name. The design describes three, and only the two
    // listed here are made.
    auto box = sun_vale::create_message_box("yes; no", *scene, "ask", L"", {});
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->button("yes"));
    EXPECT_TRUE(box->button("no"));
    EXPECT_FALSE(box->button("ok")); // designed, not listed
    EXPECT_FALSE(box->is_closed());
    // The back panel's picture came from the scene's resources.
    EXPECT_EQ(box->panel().spot_count(), 1u);
    // The box has to be at least as large as its back picture of 30 x 20; text or borders may make
    // it larger, so no exact size is checked.
    EXPECT_GE(box->content_size().width, 30);
    EXPECT_GE(box->content_size().height, 20);
}

TEST(GameLayerServicesGui, ATooltipWrapsItsTextInTheDesignsFrame)
{
    sun_vale_test::LevelFolder level("sun_vale_tooltip");
    sun_vale_test::LevelFolder::picture("town", "balloon", sun_vale_test::solid(24, 24));
    // The tooltip's design is split: the frame picture comes from the common properties and the
    // colour from the language ones.
    ServicesDesigns designs(R"(<root><common><tooltips><tooltip frame_image="balloon"/></tooltips></common></root>)",
                            R"(<root><common><tooltips><tooltip color="10; 20; 30; 255"/></tooltips></common></root>)");
    auto scene = boost::make_shared<Scene>("town");
    auto resources = boost::make_shared<sun_vale::SceneResourcesObject>();
    scene->add_object(resources);
    const auto tooltip = sun_vale::create_tooltip(L"Hello there", 120, *scene);
    ASSERT_TRUE(tooltip);
    auto* text = dynamic_cast<orvel::kiln::StaticText*>(tooltip->content());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), L"Hello there");
    // 120 is the wrap width passed above; a short text may take less.
    EXPECT_LE(text->dimensions().width, 120);
    EXPECT_TRUE(tooltip->frame()); // the frame picture from the scene's resources

    // Without resources or game the tooltip has no frame and no font.
    Scene bare("town");
    const auto plain = sun_vale::create_tooltip(L"x", 50, bare);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->frame());
}

// Knows only the bell, by its lower-case name.
class ServicesSound : public app_test::FakeSound
{
public:
    int LoadSound(const std::string& name) override
    {
        loaded.push_back(name);
        std::replace(loaded.back().begin(), loaded.back().end(), '\\', '/');
        // The comparison is case-sensitive: a path ending in "/Bell" or "/BELL" gets -1. The test
        // can therefore tell the resource's own lower-case name from the name as it was asked for.
        return loaded.back().ends_with("/bell") ? 3 : -1;
    }
    std::vector<std::string> loaded;
};

TEST(GameLayerServicesSound, TheScenesResourcesComeBeforeTheLevelsFile)
{
    sun_vale_test::LevelFolder level("sun_vale_sound_order");
    const std::string folder = sun_vale_test::LevelFolder::level("town") + "/sounds";
    std::filesystem::create_directories(folder);
    // The content is only a stub. The sound manager of this test answers by name and never opens
    // the file.
    test_files::write_file(folder + "/Bell.wav", "RIFF");
    auto sounds = std::make_unique<ServicesSound>();
    // The manager is about to be moved into the application; this reference reaches it until the
    // reset at the end of the test.
    ServicesSound& recorded = *sounds;
    level.app.mSoundManager = std::move(sounds);
    // The scene's resources load their sounds through the resource manager, which needs a loader
    // for this kind before anything is played.
    level.app.mResourceManager->register_loader(
        orvel::kiln::sound_resource_kind(),
        boost::shared_ptr<orvel::resources::ResourceLoader>(new orvel::kiln::ResourceSoundLoader));
    {
        // The inner block ends the life of the scene and its resources while the sound manager
        // still exists.
        auto scene = boost::make_shared<Scene>("town");
        auto resources = boost::make_shared<sun_vale::SceneResourcesObject>();
        scene->add_object(resources);
        // The resources know "sounds/bell" in any letter case and load it by
        // their own name; the level's file would be looked for as asked.
        sun_vale::play_sound("BELL", *scene, false);
        // There is exactly one entry: once the resources have found the sound, the level's file
        // under the name "BELL" is not tried.
        EXPECT_EQ(recorded.loaded, (std::vector<std::string>{folder + "/bell"}));
        recorded.loaded.clear();
        sun_vale::play_sound("gong", *scene, true);
        ASSERT_FALSE(recorded.loaded.empty());
        // "gong" is not among the resources, so the last attempt is the level's file. The fake
        // refuses it as well, and play_sound() has to accept that.
        EXPECT_EQ(recorded.loaded.back(), folder + "/gong");
    }
    level.app.mSoundManager.reset();
}

// A link is written at one end only but can be walked both ways. The points have no size, so the
// distances follow from the positions: s to b is 10, s to c2 is 10 and b to c is 40.
const char* const services_ways_xml = R"(<root><ways names="s; b; c; c2; hub; z">
    <s position="0; 0" dimensions="0; 0" linked_points="b; c2"/>
    <b position="10; 0" dimensions="0; 0" linked_points="c; hub"/>
    <c position="50; 0" dimensions="0; 0" linked_points="hub"/>
    <c2 position="-10; 0" dimensions="0; 0" linked_points="hub"/>
    <hub position="30; 30" dimensions="0; 0" linked_points="z"/>
    <z position="200; 200" dimensions="0; 0"/>
</ways></root>)";

TEST(GameLayerServicesWays, TheNearestLinkedPointIsTheShortestReachableRoute)
{
    logic_test::WorkingFolder folder("sun_vale_nearest_point");
    sun_vale_test::SceneProperties properties("town", services_ways_xml);
    auto ways = boost::make_shared<gui::SubjectPointsHolder>("root/ways", "town");
    // Routes avoid the hub, so z cannot be reached.
    const std::set<std::string> blocked{"hub"};
    gui::WayWalkController walker(ways, &blocked);
    walker.go_to_point("s", true);
    // b and c2 are both 10 away; the first in name order wins.
    EXPECT_EQ(sun_vale::nearest_point("hub", *ways, walker), "b");
    EXPECT_EQ(sun_vale::nearest_point("c", *ways, walker), "b");
    // The only point linked to z is the hub, and it is blocked. The answer is then an empty name,
    // the same as for an unknown point in the next line.
    EXPECT_EQ(sun_vale::nearest_point("z", *ways, walker), "");
    EXPECT_EQ(sun_vale::nearest_point("nowhere", *ways, walker), "");
    // From c2 the way to b (20) is shorter than to c (60); the point the
    // walker stands on has no route to itself.
    walker.go_to_point("c2", true);
    EXPECT_EQ(sun_vale::nearest_point("hub", *ways, walker), "b");
    // Of b's links from c: c itself and the blocked hub have no route.
    walker.go_to_point("c", true);
    // s remains, reached from c by way of b for 40 + 10 = 50. The link is written at s, so this
    // also shows that links work in both directions.
    EXPECT_EQ(sun_vale::nearest_point("b", *ways, walker), "s");
}

// An application that starts headless with a game screen system.
class ServicesApp : public gui::App
{
public:
    ServicesApp()
    {
        mDemoLink = nullptr;
        mProductName = "SunValeServicesTest";
    }
};

TEST(GameLayerServicesChain, TheCurrentSceneFollowsEveryLink)
{
    sun_vale_test::LevelFolder level("sun_vale_current_scene");
    const char* home = std::getenv("XDG_DATA_HOME");
    // The value is copied at once, because the pointer from getenv() may no longer be valid after
    // setenv().
    const std::string previous_home = home ? home : "";
    ::setenv("XDG_DATA_HOME", (std::filesystem::current_path() / "home").c_str(), 1);
    std::filesystem::create_directories("xml/levels");
    // The inner block destroys the application before the environment variable is put back, so
    // whatever it writes at its end still goes to the test's folder.
    test_files::write_file("xml/levels/main.xml", "<root/>");
    {
        ServicesApp app;
        EXPECT_FALSE(sun_vale::current_scene()); // no screen system yet
        // Init() makes the game screen system and its session; until then the lookup stops at the
        // application.
        app.Init();
        gui::GameScreenSystem* system = app.game_screen_system();
        ASSERT_TRUE(system);
        ASSERT_TRUE(system->session());
        EXPECT_FALSE(sun_vale::current_scene()); // no game

        // A plain BaseGame is a running game, but it has no current scene in the sense of this
        // layer, so the lookup has to check the game's type.
        system->session()->start_game(boost::make_shared<logic::BaseGame>(), false);
        EXPECT_FALSE(sun_vale::current_scene()); // not a first-layer game
        system->session()->stop_game();

        auto game = boost::make_shared<sun_vale::Game>();
        system->session()->start_game(game, false);
        EXPECT_FALSE(sun_vale::current_scene()); // no current scene

        // The hooks are one shared object. The copy keeps their earlier state, as the install call
        // below overwrites them, and they are put back before the block ends.
        const sun_vale::GameLayerHooks before = sun_vale::game_layer_hooks();
        sun_vale::install_game_layer_hooks();
        // The builder has to be set before main_scene(), which uses it to make the scene "main"
        // and leaves it as the current one.
        game->set_scene_builder(sun_vale::game_layer_hooks().make_scene_builder());
        game->main_scene();
        const boost::shared_ptr<Scene> scene = sun_vale::current_scene();
        ASSERT_TRUE(scene);
        EXPECT_EQ(scene, game->current_scene());
        EXPECT_EQ(scene->name(), "main");
        sun_vale::game_layer_hooks() = before;
        // Each removal changes the list, so the loop takes the front again every time instead of
        // walking it with an iterator. The local `scene` pointer keeps that scene alive during its
        // removal.
        while (!game->scenes().empty())
            game->remove_object(game->scenes().front().get());
        system->session()->stop_game();
    }
    // A variable that was unset and one that was set but empty look the same here, and both end up
    // unset.
    if (previous_home.empty())
        ::unsetenv("XDG_DATA_HOME");
    else
        ::setenv("XDG_DATA_HOME", previous_home.c_str(), 1);
}

} // namespace
