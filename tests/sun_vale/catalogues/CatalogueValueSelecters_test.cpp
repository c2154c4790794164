// The developer pickers over the running scene's catalogues: group and item
// pickers rebuild at every count from the current scene (edits and group
// choices show without a new picker), value_at reads the latest count and
// throws past it, the skills picker gives the three parameters and the
// hero's skills, and the action language's maker hands out the real pickers.

#include "sun_vale/SunValeTestSupport.h"
#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "game/gui/screens/App.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/core/BaseGameSession.h"
#include "game/logic/CataloguePickers.h"
#include "game/logic/Game.h"
#include "game/logic/GameLayerHooks.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/app/SunValeHooks.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "game/gui/ways/SubjectPoint.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "sun_vale/catalogues/SelectBuildingPropertyValueSelecter.h"
#include "sun_vale/catalogues/SelectSubjectPointPrortyValueSelecter.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"
#include "sun_vale/catalogues/SkillsPropertyValueSelecter.h"
#include "sun_vale/characters/SubjectImageHooksInstall.h"
#include "sun_vale/hud/GameLayerServices.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <gtest/gtest.h>

namespace {

using namespace orvel::kiln_game;
using orvel::properties::StringListPropertyValueSelecter;

// Runs the pickers against a real game whose main scene is built from this text. The list pickers
// gather their values in count() and hand them out through value_at(), so a caller counts first
// and then reads. Tests edit the property tree or add a hero between two counts and expect the
// same picker to follow. The later tests drive the building and point overlays with made-up input
// events and look at focus, cursors, positions and drawn pixels. The last ones use no fixture and
// show what the pickers do with no scene running.
const char* const pickers_main_xml = R"(<root><scenes><main>
    <foods groups="meals; drinks"><meals foods="soup; tea; soup"/><drinks foods="milk"/></foods>
    <goods groups="books"><books goods="atlas"/></goods>
    <furnitures groups="home"><home furnitures="bed; chair"/></furnitures>
    <skill_courses groups="school"><school skill_courses="maths"/></skill_courses>
    <spells groups="global; duel"><global spells="light"/><duel spells="bolt; shield"/></spells>
    <vehicles groups="road"><road vehicles="cart"/></vehicles>
    <pets groups="zoo"><zoo pets="cat"/></pets>
    <clothings groups="atelie"/>
    <performances performances="circus"><circus performances="clowns; lions"/></performances>
    <jobs jobs="baker; smith"/>
    <picker_user food_group="" item_group="books"/>
    <subject_points names="p1; p2; p3"><p1 position="93; 43"/><p2 position="103; 43"/><p3 position="193; 193"/></subject_points>
</main></scenes></root>)";

// Exists to set these fields in its constructor, which puts them in place before the fixture calls
// Init().
class PickersApp : public gui::App
{
public:
    PickersApp()
    {
        mDemoLink = nullptr;
        mProductName = "SunValePickersTest";
    }
};

// A running game whose current scene is "main", built by the layer's real
// builder from the property file above.
class PickersTest : public ::testing::Test
{
protected:
    // The order matters: the data folder and the level file come before Init(), the hooks before
    // the scene builder is taken from them, and the started game before current_scene() is asked
    // for its scene.
    PickersTest()
    {
        const char* home = std::getenv("XDG_DATA_HOME");
        // The text is copied because setenv may invalidate the pointer from getenv. An unset
        // variable is kept as empty text, which the destructor turns back into unset.
        previous_home_ = home ? home : "";
        ::setenv("XDG_DATA_HOME", (std::filesystem::current_path() / "home").c_str(), 1);
        std::filesystem::create_directories("xml/levels");
        test_files::write_file("xml/levels/main.xml", pickers_main_xml);
        app.Init();
        sun_vale::install_game_layer_hooks();
        app.game_screen_system()->session()->start_game(game, false);
        // Taken from the hooks installed two lines above, so the scene is made by the layer's own
        // builder.
        game->set_scene_builder(sun_vale::game_layer_hooks().make_scene_builder());
        game->main_scene();
        scene = sun_vale::current_scene();
    }
    ~PickersTest() override
    {
        sun_vale::game_layer_hooks() = before_;
        // The installed hooks also set this maker, which before_ doesn't cover, so it is emptied
        // separately.
        sun_vale::catalogue_picker_maker() = {};
        // Each pass removes the first scene, so the list shrinks until it is empty, and this
        // happens while the session and the app are still alive.
        while (!game->scenes().empty())
            game->remove_object(game->scenes().front().get());
        app.game_screen_system()->session()->stop_game();
        if (previous_home_.empty())
            ::unsetenv("XDG_DATA_HOME");
        else
            ::setenv("XDG_DATA_HOME", previous_home_.c_str(), 1);
    }

    // Reads a picker the way a caller has to, count() first and then every index below it. The
    // values are copied into strings so that they don't depend on the picker's list, which the
    // next count may rebuild. Duplicates and order are kept.
    static std::vector<std::string> offered(const StringListPropertyValueSelecter& picker)
    {
        std::vector<std::string> values;
        const std::size_t count = picker.count();
        for (std::size_t i = 0; i < count; ++i)
            values.emplace_back(picker.value_at(i));
        return values;
    }
    static void edit(const std::string& path, const std::string& key, const std::string& text)
    {
        // The manager has to be named, as Town::edit writes to "town" by default.
        catalogue_test::Town::edit(path, key, text, "main");
    }

    // Declared first, so it is set up before the app and the game and is the last member to go.
    sun_vale_test::LevelFolder level{"sun_vale_pickers"};
    std::string previous_home_;
    // Member initialisers run before the constructor's body, so this copy is taken before the
    // layer's hooks are installed.
    sun_vale::GameLayerHooks before_ = sun_vale::game_layer_hooks();
    PickersApp app;
    boost::shared_ptr<sun_vale::Game> game = boost::make_shared<sun_vale::Game>();
    boost::shared_ptr<sun_vale::Scene> scene;
};

using Names = std::vector<std::string>;

TEST_F(PickersTest, GroupPickersFollowTheCurrentCatalogues)
{
    ASSERT_TRUE(scene);
    const auto foods = sun_vale::make_food_groups_pvs();
    EXPECT_EQ(offered(*foods), (Names{"meals", "drinks"}));
    // Only the order changes, and the picker made before the edit has to show it at its next
    // count.
    edit("root/scenes/main/foods", "groups", "drinks; meals");
    EXPECT_EQ(offered(*foods), (Names{"drinks", "meals"}));
    EXPECT_EQ(offered(*sun_vale::make_goods_groups_pvs()), Names{"books"});
    EXPECT_EQ(offered(*sun_vale::make_furniture_groups_pvs()), Names{"home"});
    EXPECT_EQ(offered(*sun_vale::make_skill_course_groups_pvs()), Names{"school"});
    EXPECT_EQ(offered(*sun_vale::make_spell_groups_pvs()), (Names{"global", "duel"}));
    EXPECT_EQ(offered(*sun_vale::make_vehicle_groups_pvs()), Names{"road"});
    EXPECT_EQ(offered(*sun_vale::make_pet_groups_pvs()), Names{"zoo"});
    EXPECT_EQ(offered(*sun_vale::make_clothing_groups_pvs()), Names{"atelie"});
    EXPECT_EQ(offered(*sun_vale::make_performance_groups_pvs()), Names{"circus"});
    EXPECT_EQ(offered(*sun_vale::make_job_names_pvs()), (Names{"baker", "smith"}));
    // This maker takes the group's name directly, where the other item pickers read it from a
    // property.
    EXPECT_EQ(offered(*sun_vale::make_spells_by_group_pvs("duel")), (Names{"bolt", "shield"}));
}

TEST_F(PickersTest, ItemPickersReadTheirGroupAtEveryCount)
{
    const std::string path = "root/scenes/main/picker_user";
    const auto food = sun_vale::make_food_pvs(path, "food_group", "main");
    // food_group is empty in the level file, so there is no group to list.
    EXPECT_EQ(food->count(), 0u);
    edit(path, "food_group", "meals");
    // The level file names soup twice, and the picker offers it twice.
    EXPECT_EQ(offered(*food), (Names{"soup", "tea", "soup"}));
    // A group that the catalogue doesn't have gives an empty list, not the values of the previous
    // count.
    edit(path, "food_group", "nothing");
    EXPECT_EQ(food->count(), 0u);
    // item_group is "books" in the level file, so this picker needs no edit first.
    EXPECT_EQ(offered(*sun_vale::make_goods_pvs(path, "item_group", "main", false, true)), Names{"atlas"});
    // The same key now names a performance group, and the goods and performance pickers each look
    // the name up in their own catalogue.
    edit(path, "item_group", "circus");
    EXPECT_EQ(offered(*sun_vale::make_performance_pvs(path, "item_group", "main", false, false)),
              (Names{"clowns", "lions"}));
}

TEST_F(PickersTest, ValueAtReadsTheLatestCountAndThrowsPastIt)
{
    const auto foods = sun_vale::make_food_groups_pvs();
    // Nothing has been counted yet, so even index 0 lies past the end.
    EXPECT_THROW(foods->value_at(0), std::out_of_range);
    const std::size_t count = foods->count();
    // There are two groups, so the last valid index is 1, which is "drinks".
    EXPECT_EQ(std::string(foods->value_at(count - 1)), "drinks");
    // Written out by hand because the text of the exception is checked as well as its type.
    try {
        foods->value_at(count);
        ADD_FAILURE() << "no throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
    }
}

TEST_F(PickersTest, OptionFlags)
{
    struct Case
    {
        boost::shared_ptr<StringListPropertyValueSelecter> picker;
        // The values expected of option1, option2 and option3, in that order.
        bool one, two, three;
    };
    const std::string path = "root/scenes/main/picker_user";
    // The first flag given to a maker comes back as option1 and the second as both option2 and
    // option3: (false, true) gives 0, 1, 1 and (true, false) gives 1, 0, 0. The food and spell
    // pickers made from a path have all three off, while the picker for a named spell group has
    // the last two on.
    const std::vector<Case> cases = {
        {sun_vale::make_food_groups_pvs(), false, false, false},
        {sun_vale::make_goods_pvs(path, "item_group", "main", false, true), false, true, true},
        {sun_vale::make_furniture_pvs(path, "item_group", "main", true, false), true, false, false},
        {sun_vale::make_food_pvs(path, "food_group", "main"), false, false, false},
        {sun_vale::make_spell_pvs(path, "food_group", "main"), false, false, false},
        {sun_vale::make_spells_by_group_pvs("duel"), false, true, true},
        {sun_vale::make_skills_selecter(false, true), false, true, true},
        {sun_vale::make_skills_selecter(true, false), true, false, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(cases[i].picker->option1(), cases[i].one) << i;
        EXPECT_EQ(cases[i].picker->option2(), cases[i].two) << i;
        EXPECT_EQ(cases[i].picker->option3(), cases[i].three) << i;
        EXPECT_TRUE(cases[i].picker->is_valid()) << i;
    }
}

TEST_F(PickersTest, TheSkillsPickerGivesTheParametersThenTheHerosSkills)
{
    const auto skills = sun_vale::make_skills_selecter(false, true);
    // The scene's hero is not built yet: the parameters only.
    EXPECT_EQ(offered(*skills), (Names{"time_units", "magic_units", "morale"}));
    auto hero = boost::make_shared<catalogue_test::RecordingHero>();
    // The hero joins after the picker was made and read once, so the next count has to look at the
    // scene again.
    hero->skills = {"intellect", "charm"};
    scene->add_object(hero);
    // Three parameters and two skills make five values, so the valid indexes are 0 to 4 and 5
    // throws below.
    EXPECT_EQ(skills->count(), 5u);
    EXPECT_EQ(offered(*skills), (Names{"time_units", "magic_units", "morale", "intellect", "charm"}));
    EXPECT_THROW(skills->value_at(5), std::out_of_range);
}

TEST_F(PickersTest, TheActionLanguageGetsTheRealPickersInDesignMode)
{
    // The layer's hooks install the maker and the hero images' clothing set.
    ASSERT_TRUE(sun_vale::catalogue_picker_maker());
    EXPECT_TRUE(sun_vale::clothing_set_callback());
    // The registry has to exist before anything is offered, since the pickers are looked up in it
    // afterwards.
    orvel::properties::create_value_selecters();
    const std::string path = "root/scenes/main/picker_user";
    const struct
    {
        sun_vale::CataloguePicker kind;
        Names values;
    } cases[] = {
        {sun_vale::CataloguePicker::skills, {"time_units", "magic_units", "morale"}},
        {sun_vale::CataloguePicker::goods_groups, {"books"}},
        {sun_vale::CataloguePicker::furniture_groups, {"home"}},
        {sun_vale::CataloguePicker::skill_course_groups, {"school"}},
        {sun_vale::CataloguePicker::job_names, {"baker", "smith"}},
    };
    for (const auto& c : cases) {
        // Every round offers under the same path and key, so the lookup has to find the picker of
        // this round and not that of the one before.
        sun_vale::offer_catalogue_picker(path, "key", c.kind, "main");
        auto* picker =
            dynamic_cast<StringListPropertyValueSelecter*>(orvel::properties::value_selecter(path, "key"));
        ASSERT_TRUE(picker) << int(c.kind);
        EXPECT_EQ(offered(*picker), c.values) << int(c.kind);
    }
    // The offer below isn't told where the group is kept. The picker reads it from group_name on
    // the same node, so writing "home" there gives bed and chair.
    edit(path, "group_name", "home");
    sun_vale::offer_catalogue_picker(path, "key", sun_vale::CataloguePicker::furniture, "main");
    auto* furniture =
        dynamic_cast<StringListPropertyValueSelecter*>(orvel::properties::value_selecter(path, "key"));
    ASSERT_TRUE(furniture);
    EXPECT_EQ(offered(*furniture), (Names{"bed", "chair"}));
    EXPECT_TRUE(furniture->option2());
    // Takes the place of the furniture picker under the same key, this time with one that selects
    // in the scene.
    sun_vale::offer_catalogue_picker(path, "key", sun_vale::CataloguePicker::buildings, "main");
    EXPECT_TRUE(dynamic_cast<sun_vale::SelectBuildingPropertyValueSelecter*>(
        orvel::properties::value_selecter(path, "key")));
    orvel::properties::destroy_value_selecters();
}

TEST_F(PickersTest, TheHerosStartPickersOfferTheRunningScenesValues)
{
    orvel::properties::create_value_selecters();
    // create_hero() returns a more general pointer, and the cast also checks that the builder made
    // a sun_vale hero.
    auto hero = boost::dynamic_pointer_cast<sun_vale::HeroSceneObject>(scene->create_hero());
    ASSERT_TRUE(hero);
    scene->add_object(hero);
    // The hero reads its start-up node, and registers its pickers, at its
    // first update.
    scene->on_update(0.1f);
    const std::string path = "root/scenes/main/params";
    // Looks the picker up anew at each call and gives null if there is none or if it is no list.
    const auto picker = [&path](const char* key) {
        return dynamic_cast<StringListPropertyValueSelecter*>(orvel::properties::value_selecter(path, key));
    };
    ASSERT_TRUE(picker("vehicle_group"));
    EXPECT_EQ(offered(*picker("vehicle_group")), Names{"road"});
    ASSERT_TRUE(picker("vehicle"));
    // No vehicle group has been chosen yet, so there are no vehicles to offer until the edit below
    // writes "road".
    EXPECT_EQ(picker("vehicle")->count(), 0u);
    edit(path, "vehicle_group", "road");
    EXPECT_EQ(offered(*picker("vehicle")), Names{"cart"});
    EXPECT_TRUE(dynamic_cast<sun_vale::SelectSubjectPointPrortyValueSelecter*>(
        orvel::properties::value_selecter(path, "hero_point")));
    EXPECT_TRUE(dynamic_cast<sun_vale::SelectBuildingPropertyValueSelecter*>(
        orvel::properties::value_selecter(path, "hero_home")));

    // The skills picker lists the real hero's skills in its own order.
    hero->skills = sun_vale::HeroSkills{};
    // wit comes before charm, so a picker that sorted the names would give a different list from
    // the one expected.
    hero->set_skill_value("wit", 3);
    hero->set_skill_value("charm", 4);
    EXPECT_EQ(offered(*sun_vale::make_skills_selecter(false, false)),
              (Names{"time_units", "magic_units", "morale", "wit", "charm"}));
    orvel::properties::destroy_value_selecters();
}

// A building picture that keeps where it was put and hits its own box.
class PickTestRenderable : public sun_vale::SceneObjectRenderableInterface
{
public:
    void on_draw(Kiln::Graphics* /*graphics*/) override {}
    void set_position(const orvel::math::Point2<int>& position) override { at = position; }
    orvel::math::Point2<int> position() const override { return at; }
    orvel::math::Dimensions2<int> dimensions() const override { return {40, 30}; }
    bool inside(const orvel::math::Point2<int>& point) const override
    {
        // The right and bottom edges are outside. A box at (10, 10) covers x from 10 to 49 and y
        // from 10 to 39.
        return point.x >= box.x && point.x < box.x + 40 && point.y >= box.y && point.y < box.y + 30;
    }
    // Where the picture was last put. The hit area stays at box, so lifting the picture doesn't
    // move it out from under the cursor.
    orvel::math::Point2<int> at;
    orvel::math::Point2<int> box;
};

// Hands out a picture the test can reach, so that the overlay's changes to position and level can
// be read back from it.
class PickTestBuilding : public sun_vale::BuildingSceneObject
{
public:
    explicit PickTestBuilding(orvel::math::Point2<int> where)
        : picture(boost::make_shared<PickTestRenderable>())
    {
        picture->box = where;
    }
    boost::shared_ptr<sun_vale::SceneObjectRenderableInterface> create_renderable() override
    {
        // The same picture each time, so rebuild_renderable() leaves the test's pointer valid.
        return picture;
    }
    boost::shared_ptr<PickTestRenderable> picture;
};

// The pixel at (x, y) of a black 200 x 100 canvas the overlay drew on.
std::uint32_t pickers_drawn(orvel::kiln::Control& control, int x, int y)
{
    Kiln::MemoryImage canvas;
    canvas.Create(200, 100);
    // Opaque black everywhere, so a pixel the overlay left alone reads 0xFF000000.
    std::fill(canvas.GetBits(), canvas.GetBits() + 200 * 100, 0xFF000000u);
    // The pixels were written directly, so the image has to be told before it is drawn on.
    canvas.MarkBitsChanged();
    {
        // The block ends the graphics object before the pixels are read.
        Kiln::Graphics graphics(&canvas);
        control.on_draw(&graphics);
    }
    // Rows lie one after another, 200 pixels each: (10, 20) is element 20 * 200 + 10 = 4010.
    return canvas.GetBits()[y * 200 + x];
}

// The events the overlay reads, at a cursor position.
struct PickInput
{
    // Kept between events, so the cursor stays where the last call put it.
    orvel::kiln::Input state;
    orvel::kiln::HandleResult move(orvel::kiln::Control& control, int x, int y)
    {
        state.set_cursor_position(x, y);
        return control.handle(orvel::kiln::PositionEvent(state, {0, 0}));
    }
    // Places the cursor but sends no position event, so a test that needs a building hovered calls
    // move() first.
    void click(orvel::kiln::Control& control, int x, int y)
    {
        state.set_cursor_position(x, y);
        control.handle(orvel::kiln::SelectPressEvent(state));
    }
    void key(orvel::kiln::Control& control, int code)
    {
        control.handle(orvel::kiln::KeyPressEvent(state, code));
    }
};

TEST_F(PickersTest, TheBuildingOverlayLiftsTheHoveredBuildingAndAddsTheClickedOne)
{
    // With pictures 40 wide, the first covers x 10 to 49 and the second x 30 to 69. The third lies
    // apart and is hidden further down.
    auto first = boost::make_shared<PickTestBuilding>(orvel::math::Point2<int>(10, 10));
    auto second = boost::make_shared<PickTestBuilding>(orvel::math::Point2<int>(30, 10));
    auto hidden = boost::make_shared<PickTestBuilding>(orvel::math::Point2<int>(200, 200));
    for (const auto& building : {first, second, hidden}) {
        scene->add_object(building);
        // Has the building take its picture from create_renderable() before a position and a level
        // are set on it.
        building->rebuild_renderable();
    }
    first->set_position({10, 10});
    // The two levels differ from each other and from the lifted one, so putting back the wrong
    // level would show.
    first->set_deep_level(4);
    second->set_position({30, 10});
    second->set_deep_level(6);
    hidden->set_visible(false);

    Kiln::KilnAppBase& base = app;
    // Switched on first, so that the overlay turning them off and stop_selection() turning them on
    // again can both be seen.
    base.SetCustomCursorsEnabled(true);
    const auto picker = sun_vale::make_select_building_selecter();
    EXPECT_STREQ(picker->selected_value(), "");
    EXPECT_TRUE(picker->is_cancelled());
    picker->start_selection("");
    const auto control = picker->control();
    ASSERT_TRUE(control);
    EXPECT_EQ(base.mWidgetManager->mFocusWidget, control->widget());
    EXPECT_EQ(base.GetCursorKind(), 0);
    EXPECT_FALSE(base.mCustomCursors);

    PickInput input;
    // The buildings overlap at x 30..49: the first in the scene's list is lifted.
    EXPECT_TRUE(static_cast<bool>(input.move(*control, 35, 15)));
    // A lifted picture moves 3 pixels left and up, from (10, 10) to (7, 7), and gets the largest
    // level there is.
    EXPECT_EQ(first->picture->at, orvel::math::Point2<int>(7, 7));
    EXPECT_EQ(first->picture->deep_level(), INT_MAX);
    // The hovered building is framed in green at its own place.
    EXPECT_EQ(pickers_drawn(*control, 10, 20), 0xFF00FF00u);
    // x = 60 is past the first building's last column, 49, so the lift passes to the second, and
    // the first gets back its place and its level of 4.
    input.move(*control, 60, 15);
    EXPECT_EQ(second->picture->at, orvel::math::Point2<int>(27, 7));
    EXPECT_EQ(first->picture->at, orvel::math::Point2<int>(10, 10));
    EXPECT_EQ(first->picture->deep_level(), 4);
    // Inside the hidden building's box, which must not be hovered. Leaving the second building
    // puts it back too.
    input.move(*control, 205, 205);
    EXPECT_EQ(second->picture->at, orvel::math::Point2<int>(30, 10));
    EXPECT_EQ(second->picture->deep_level(), 6);
    EXPECT_FALSE(control->hovered());

    // A click with nothing hovered must not end the selection.
    input.click(*control, 0, 0);
    EXPECT_FALSE(picker->is_selected());
    input.move(*control, 60, 15);
    input.click(*control, 60, 15);
    EXPECT_TRUE(picker->is_selected());
    EXPECT_EQ(control->selection().count(second), 1u);
    // The click also ends the lift, so the chosen building is back in its own place.
    EXPECT_EQ(second->picture->at, orvel::math::Point2<int>(30, 10));
    // Done: moves lift nothing any more.
    input.move(*control, 15, 15);
    EXPECT_EQ(first->picture->at, orvel::math::Point2<int>(10, 10));
    // The chosen building is framed in white, the other not at all.
    EXPECT_EQ(pickers_drawn(*control, 30, 20), 0xFFFFFFFFu);
    EXPECT_EQ(pickers_drawn(*control, 10, 20), 0xFF000000u);
    EXPECT_FALSE(picker->is_cancelled());
    // This key cancels even after a building has been chosen.
    input.key(*control, 27);
    EXPECT_TRUE(picker->is_cancelled());

    picker->stop_selection();
    EXPECT_FALSE(picker->control());
    // The local pointer keeps the overlay alive after the picker has let go of it, so its widget
    // can still be compared.
    EXPECT_NE(base.mWidgetManager->mFocusWidget, control->widget());
    EXPECT_TRUE(base.mCustomCursors);
    // The chosen buildings are in the overlay's selection(), and the picker's own text stays empty
    // throughout.
    EXPECT_STREQ(picker->selected_value(), "");
}

TEST_F(PickersTest, ThePointOverlayHitsItsMarkersAndPicksTheClickedPoint)
{
    Kiln::KilnAppBase& base = app;
    base.SetCustomCursorsEnabled(true);
    const auto picker = sun_vale::make_select_subject_point_selecter();
    // The name given here is selected in the overlay from the start, yet selected_value() stays
    // empty until a point is clicked.
    picker->start_selection("p1");
    const auto control = picker->control();
    ASSERT_TRUE(control);
    EXPECT_EQ(base.mWidgetManager->mFocusWidget, control->widget());
    EXPECT_FALSE(base.mCustomCursors);
    ASSERT_TRUE(control->selected());
    EXPECT_EQ(control->selected()->name(), "p1");
    EXPECT_STREQ(picker->selected_value(), "");

    // p1's marker is [90, 110) x [40, 60), p2's [100, 120) x [40, 60).
    const struct
    {
        int x, y;
        const char* point;
    } hits[] = {{90, 40, "p1"},  {89, 50, ""},  {105, 50, "p1"}, {109, 59, "p1"}, {110, 50, "p2"},
                {119, 50, "p2"}, {120, 50, ""}, {100, 60, ""},   {200, 200, "p3"}};
    for (const auto& hit : hits) {
        const auto point = control->point_at({hit.x, hit.y});
        // No hit gives a null pointer, which is compared as an empty name.
        EXPECT_EQ(point ? point->name() : std::string(), hit.point) << hit.x << "," << hit.y;
    }

    PickInput input;
    input.move(*control, 112, 50);
    ASSERT_TRUE(control->hovered());
    EXPECT_EQ(control->hovered()->name(), "p2");
    input.click(*control, 112, 50);
    EXPECT_TRUE(picker->is_selected());
    EXPECT_STREQ(picker->selected_value(), "p2");
    // Unlike the building overlay, this one goes on after a choice, and a later click replaces the
    // point.
    input.click(*control, 200, 200);
    EXPECT_STREQ(picker->selected_value(), "p3");
    // A click beside every marker clears the overlay's selection, but the picker keeps the last
    // point that was clicked.
    input.click(*control, 400, 400);
    EXPECT_FALSE(control->selected());
    EXPECT_TRUE(picker->is_selected());
    EXPECT_STREQ(picker->selected_value(), "p3");
    input.key(*control, 27);
    EXPECT_TRUE(picker->is_cancelled());
    picker->stop_selection();
    EXPECT_TRUE(base.mCustomCursors);
    // Stopping doesn't clear the cancelled state, so a caller can still ask for it afterwards.
    EXPECT_TRUE(picker->is_cancelled());
}

TEST(ScreenNamePickers, OfferTheFixedLists)
{
    const auto screens = sun_vale::make_screen_names_selecter();
    ASSERT_EQ(screens->count(), 4u);
    // Indexes start at 0, so this is the last of the four names.
    EXPECT_STREQ(screens->value_at(3), "task_progress");
    const auto buildings = sun_vale::make_building_screen_names_selecter();
    ASSERT_EQ(buildings->count(), 15u);
    EXPECT_STREQ(buildings->value_at(0), "jobs");
    EXPECT_STREQ(buildings->value_at(14), "home");
    EXPECT_FALSE(buildings->option1() || buildings->option2() || buildings->option3());
}

TEST(CataloguePickersWithoutScene, OfferNothing)
{
    // A plain TEST without the fixture: no app, session or scene is set up, and the lists have to
    // come out empty instead of failing.
    EXPECT_EQ(sun_vale::make_food_groups_pvs()->count(), 0u);
    EXPECT_EQ(sun_vale::make_skills_selecter(false, false)->count(), 0u);
    EXPECT_EQ(sun_vale::make_goods_pvs("root/x", "g", "none", false, false)->count(), 0u);
    const auto building = sun_vale::make_select_building_selecter();
    // With no scene to select in, no overlay is made and the selection counts as cancelled at
    // once.
    building->start_selection("a");
    EXPECT_FALSE(building->control());
    EXPECT_TRUE(building->is_cancelled());
    const auto point = sun_vale::make_select_subject_point_selecter();
    point->start_selection("a");
    EXPECT_FALSE(point->control());
    // The name passed to start_selection() isn't handed back as a result when nothing could be
    // chosen.
    EXPECT_STREQ(point->selected_value(), "");
}

} // namespace
