// The second layer's scene on a live town: what its builder adds and in
// which order, the objects its factories and creator make, the lookups,
// the scripted custom actions through the action bus (scroll items, blood
// rain, cut-scenes and the outro with its game-over box, full morale and
// mana), the developer toggles, the hidden town and the saved block.

#include "ash_hollow/scene/AHTown.h"

#include "ash_hollow/AshHollowTestSupport.h"
#include "ash_hollow/catalogues/AHPerformancesSceneObject.h"
#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/duel/AHDuelOpponentsSceneObject.h"
#include "ash_hollow/characters/AHPopulationSceneObject.h"
#include "ash_hollow/hero/AHHeroSceneObject.h"
#include "ash_hollow/hero/AHHomeUpgradeSceneObject.h"
#include "ash_hollow/hero/BonusesSceneObject.h"
#include "ash_hollow/awards/AwardsSceneObject.h"
#include "ash_hollow/hero/HeroVehicleSoundSceneObject.h"
#include "ash_hollow/home/AHHomeSceneObject.h"
#include "ash_hollow/home/AHInventorySceneObject.h"
#include "ash_hollow/map/BloodDuskSceneObject.h"
#include "ash_hollow/map/BloodRainSceneObject.h"
#include "ash_hollow/map/RainSceneObject.h"
#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "ash_hollow/scene/DuskSceneObject.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "ash_hollow/scene/ScrollItemsSceneObject.h"
#include "ash_hollow/statistics/HeroParamsStatistics.h"
#include "ash_hollow/statistics/WebStatisticsSceneObject.h"
#include "ash_hollow/tasks/AHTasksMarkersSceneObject.h"
#include "ash_hollow/tasks/AHTasksSceneObject.h"
#include "ash_hollow/tasks/AHTutorialSceneObject.h"

#include "game/gui/screens/AppSize.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/logic/GameScreenActions.h"
#include "orvel/Exception.h"
#include "orvel/SharedPtrIo.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/SceneObject.h"
#include "sun_vale/tasks/QuestsSceneObject.h"

#include <gtest/gtest.h>

#include <typeinfo>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace ah_scene_test {

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;
namespace logic = orvel::kiln_game::logic;
using ash_hollow_test::AHTown;
using Names = std::vector<std::string>;

// Stands in for a cut-scene view whose end the test decides: the scene asks finished() during its
// updates, so setting done to true ends the cut-scene at the next update. The face handed over is
// only stored.
class FakeCutScene : public ah::CutSceneView
{
public:
    bool finished() const override { return done; }
    void set_hero_face(const boost::shared_ptr<Kiln::Image>& image) override { face = image; }
    bool done = false;
    boost::shared_ptr<Kiln::Image> face;
};

// Installs the fake cut-scene maker and puts the previous one back.
struct CutScenes
{
    // The old maker is copied before the body replaces it, so the destructor has something to put
    // back. The new maker captures this object, which therefore has to stay in place for as long
    // as the maker is installed.
    CutScenes() : previous(ah::cut_scene_maker())
    {
        ah::cut_scene_maker() = [this](const std::string& path, bool can_skip, sv::Scene&) {
            made.push_back(boost::make_shared<FakeCutScene>());
            // The flag is folded into the path so one list checks both: "intro" with can_skip true
            // is kept as "intro+skip", and with false as plain "intro".
            paths.push_back(path + (can_skip ? "+skip" : ""));
            return made.back();
        };
    }
    ~CutScenes() { ah::cut_scene_maker() = previous; }
    // A copy would restore the maker a second time, while the installed lambda would still point
    // at the first object.
    CutScenes(const CutScenes&) = delete;
    CutScenes& operator=(const CutScenes&) = delete;
    ah::CutSceneMaker previous;
    std::vector<boost::shared_ptr<FakeCutScene>> made;
    Names paths;
};

// The classes the builder adds after the first layer's objects, in order.
template <class... T> std::vector<bool (*)(const logic::BaseScene::Entry&)> layer_classes()
{
    // The pack expands to one captureless lambda per class, each turned into a plain function
    // pointer, so place i of the result tests for the i-th template argument. The cast also
    // accepts classes derived from T.
    return {
        [](const logic::BaseScene::Entry& entry) { return bool(boost::dynamic_pointer_cast<T>(entry)); }...};
}

TEST(AHScene, TheBuilderAddsTheLayersObjectsInOrderAfterTheFirstLayers)
{
    AHTown town;
    // Fourteen classes, places 0 to 13. The lookups further down use these places as offsets: the
    // home object is 8, the bonuses 10 and the task marks 13, so a class added in the middle
    // shifts those numbers too.
    const auto expected =
        layer_classes<ah::AHMessagesSceneObject, ah::HeroParamsStatistics, ah::AHTutorialSceneObject,
                      ah::DuskSceneObject,
                      ah::BloodDuskSceneObject, ah::HeroVehicleSoundSceneObject, ah::AwardsSceneObject,
                      ah::WebStatisticsSceneObject,
                      ah::AHHomeSceneObject, ah::ScrollItemsSceneObject, ah::BonusesSceneObject,
                      ah::RainSceneObject,
                      ah::AHPopulationSceneObject, ah::AHTasksMarkersSceneObject>();
    // A scene as the builder leaves it, before any activation adds more.
    const auto built = AHTown::build();
    ASSERT_TRUE(built);
    const auto& list = built->objects();
    // Guards the unsigned subtraction below, which would wrap round to a huge index if the list
    // were shorter than the expected classes.
    ASSERT_GE(list.size(), expected.size());
    // Both the index of the layer's first object and the number of objects before it. With 20
    // objects and 14 expected classes it is 6, so places 6 to 19 are checked by class and places 0
    // to 5 must match none of them.
    const std::size_t last = list.size() - expected.size();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // A reference to the object itself lets typeid name its dynamic class in the failure
        // message; the pointer's type would only name the base.
        const logic::BaseSceneObject& object = *list[last + i];
        EXPECT_TRUE(expected[i](list[last + i])) << "place " << i << ": " << typeid(object).name();
    }
    // The first layer's objects come first: its resources and its hero.
    EXPECT_EQ(list.front(), built->scene_resources);
    // A hero missing from the list fails here as well: find then returns the end, whose distance
    // is the full list size and not below last.
    EXPECT_LT(std::find(list.begin(), list.end(), built->hero) - list.begin(), std::ptrdiff_t(last));
    for (std::size_t i = 0; i < last; ++i)
        for (const auto& is : expected)
            EXPECT_FALSE(is(list[i])) << "a layer's object among the first layer's at " << i;

    // The lookups find each named object of the town's own scene.
    const auto& objects = town.scene->objects();
    // The town's scene is already running and may hold more objects than the fresh one. The same
    // offset still applies because whatever was added later has to stand after the builder's
    // objects.
    const std::size_t first = last;
    ASSERT_GE(objects.size(), list.size());
    EXPECT_EQ(town.scene->messages(), objects[first]);
    EXPECT_EQ(ah::HeroParamsStatistics::find(town.scene.get()), objects[first + 1]);
    EXPECT_EQ(ah::AHTutorialSceneObject::find(town.scene.get()), objects[first + 2]);
    // Two ways to the same object, the scene's own accessor and the static find, have to agree on
    // place 8.
    EXPECT_EQ(town.scene->home_object(), objects[first + 8]);
    EXPECT_EQ(ah::AHHomeSceneObject::find(town.scene.get()), objects[first + 8]);
    EXPECT_EQ(town.scene->bonuses_object(), objects[first + 10]);
    // The task marks over the buildings: without this object a new game
    // never shows them.
    EXPECT_EQ(ah::AHTasksMarkersSceneObject::find(town.scene.get()), objects[first + 13]);
    // The blood rain is not part of the build. It comes only with its custom action, and until
    // then the lookup gives an empty pointer.
    EXPECT_FALSE(ah::BloodRainSceneObject::find(town.scene.get()));

    // The layer's own classes through the factories and the creator.
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHHeroSceneObject>(town.scene->hero));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHHeroSceneObject>(built->hero));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHTasksSceneObject>(town.scene->tasks));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHSpellsSceneObject>(town.scene->spells));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHInventorySceneObject>(town.scene->inventory));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHDuelOpponentsSceneObject>(town.scene->duel_opponents));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHPerformancesSceneObject>(town.scene->performances));
    EXPECT_TRUE(boost::dynamic_pointer_cast<ah::AHHomeUpgradeSceneObject>(town.scene->home_upgrade));
    EXPECT_TRUE(town.scene->quests);
    // The scene's tutorial member stays empty in this layer, although the layer's own tutorial
    // object is in the list at place 2 and is found through its static lookup.
    EXPECT_FALSE(town.scene->tutorial);

    // Another build makes another set: no object is shared.
    const auto again = AHTown::build();
    ASSERT_TRUE(again);
    ASSERT_EQ(again->objects().size(), list.size());
    // Same classes at the same places, yet different pointers: this would catch a builder or
    // factory that keeps an object and hands it out again.
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(expected[i](again->objects()[last + i])) << "place " << i;
        EXPECT_NE(again->objects()[last + i], list[last + i]) << "place " << i;
    }
    EXPECT_NE(again->bonuses_object(), built->bonuses_object());
    EXPECT_NE(again->hero, built->hero);
}

TEST(AHScene, ScrollItemsAreEnabledAndDisabledByTrimmedLists)
{
    AHTown town;
    // A reference to the scene's own table, group name to set of disabled items, so each later
    // check sees the effect of the action just sent.
    auto& table = town.scene->disabled_scroll_items();
    // The list is split at semicolons and each name loses its outer spaces, so "red; blue ;green"
    // disables exactly blue, green and red. Untrimmed names would not match when an item is
    // enabled again.
    town.custom("enable_scroll_item", {{"group_name", "books"}, {"item_name", "red; blue ;green"}, {"enable", "false"}});
    EXPECT_EQ(table["books"], (std::set<std::string>{"blue", "green", "red"}));
    // Enabling takes names out of the set. Red goes, and gold, which was not disabled, is passed
    // over without an entry being made for it.
    town.custom("enable_scroll_item", {{"group_name", "books"}, {"item_name", "red;gold"}, {"enable", "true"}});
    EXPECT_EQ(table.at("books"), (std::set<std::string>{"blue", "green"}));
    town.custom("enable_scroll_item", {{"group_name", "hats"}, {"item_name", "cap"}, {"enable", "true"}});
    // Uses count because indexing the table would itself add the group. Enabling an item in a
    // group that has no entry must not leave an empty one behind.
    EXPECT_EQ(table.count("hats"), 0u);
    // These are the last two names of the group, so the whole group goes from the table and not
    // just its contents.
    town.custom("enable_scroll_item", {{"group_name", "books"}, {"item_name", " blue; green "}, {"enable", "true"}});
    EXPECT_TRUE(table.empty());
    // Without "enable" nothing changes.
    town.custom("enable_scroll_item", {{"group_name", "books"}, {"item_name", "red"}});
    EXPECT_TRUE(table.empty());
}

TEST(AHScene, BloodRainIsMadeOnce)
{
    AHTown town;
    // Counts afresh from the live object list at each call, so a second blood rain would show as 2
    // where the lookup alone would still find just one.
    const auto count = [&] {
        return std::count_if(town.scene->objects().begin(), town.scene->objects().end(),
                             [](const auto& entry) {
                                 return bool(boost::dynamic_pointer_cast<ah::BloodRainSceneObject>(entry));
                             });
    };
    // Neither an explicit false nor a missing "enable" creates the object.
    town.custom("enable_blood_rain", {{"enable", "false"}});
    town.custom("enable_blood_rain", {});
    EXPECT_EQ(count(), 0);
    town.custom("enable_blood_rain", {{"enable", "true"}});
    // The repeated request has to notice the object already there and add nothing.
    town.custom("enable_blood_rain", {{"enable", "true"}});
    EXPECT_EQ(count(), 1);
    const auto rain = ah::BloodRainSceneObject::find(town.scene.get());
    ASSERT_TRUE(rain);
    EXPECT_EQ(rain, town.scene->objects().back());
}

TEST(AHScene, TheOutroFaceFollowsTheHeadsPartSet)
{
    // The same part number gives a different picture in each set: 5 becomes 2 for girl_set and 6
    // for boy_set. The number -1 still gives a usable name, ending in 0 for boy_set.
    EXPECT_EQ(ah::hero_face_name("girl_set", 5), "faces/girl_set/2");
    EXPECT_EQ(ah::hero_face_name("boy_set", 5), "faces/boy_set/6");
    EXPECT_EQ(ah::hero_face_name("girl_set", 0), "faces/girl_set/1");
    EXPECT_EQ(ah::hero_face_name("boy_set", -1), "faces/boy_set/0");
}

TEST(AHScene, ACutSceneIsAttachedAnnouncedAndReleasedWhenFinished)
{
    // Declared before the town so that it is destroyed after it: the fake maker stays installed
    // for the town's whole life, and no real cut-scene can be made in between.
    CutScenes cut_scenes;
    AHTown town;
    town.update();
    // Drops whatever start-up attached, so the exact comparison below sees the cut-scene's control
    // alone.
    town.attached.clear();
    // Without "can_skip" the action is ignored: the maker is not even called.
    town.custom("play_animation3d", {{"path", "intro"}});
    EXPECT_TRUE(cut_scenes.made.empty());
    town.custom("play_animation3d", {{"path", "intro"}, {"can_skip", "true"}});
    ASSERT_EQ(cut_scenes.made.size(), 1u);
    EXPECT_EQ(cut_scenes.paths, Names{"intro+skip"});
    EXPECT_EQ(town.scene->cut_scene(), cut_scenes.made[0]);
    EXPECT_EQ(cut_scenes.made[0]->dimensions(), orvel::kiln_game::gui::app_effective_size());
    // The pair is the container layer, 2, and the order within it, 9. An item screen uses the same
    // pair, while the game-over box goes to order 1.
    EXPECT_EQ(town.attached, (std::vector<std::pair<int, int>>{{2, 9}}));
    // The scene announces the start by a custom action of its own, which the town logs as name,
    // equals sign and the "active" value.
    EXPECT_EQ(std::count(town.log.begin(), town.log.end(), "animation3d_control_activated=true"), 1);
    cut_scenes.made[0]->done = true;
    town.update();
    EXPECT_FALSE(town.scene->cut_scene());
    EXPECT_EQ(std::count(town.log.begin(), town.log.end(), "animation3d_control_activated=false"), 1);
    // The end of an ordinary cut-scene brings no game-over box; that belongs to the outro.
    EXPECT_FALSE(town.scene->game_over_box());
}

TEST(AHScene, AfterTheOutroTheGameOverBoxSlidesInAndAwayOnceAnswered)
{
    CutScenes cut_scenes;
    AHTown town;
    town.custom("play_outro", {{"path", "outro"}, {"can_skip", "false"}});
    // The second outro takes the place of the first, and the scene then watches just the newer
    // one.
    town.custom("play_outro", {{"path", "outro2"}, {"can_skip", "false"}});
    ASSERT_EQ(cut_scenes.made.size(), 2u);
    EXPECT_EQ(town.scene->outro(), cut_scenes.made[1]);
    // Only the held outro's end counts.
    cut_scenes.made[0]->done = true;
    town.update();
    EXPECT_FALSE(town.scene->game_over_box());
    // Both outros attached their controls, so the list is emptied before the box is expected to be
    // its only entry.
    town.attached.clear();
    cut_scenes.made[1]->done = true;
    town.update();
    EXPECT_FALSE(town.scene->outro());
    // This local pointer keeps the box alive after the scene lets it go, which the position check
    // at the end relies on.
    const auto box = town.scene->game_over_box();
    ASSERT_TRUE(box);
    EXPECT_EQ(town.attached, (std::vector<std::pair<int, int>>{{2, 1}}));
    const auto app = orvel::kiln_game::gui::app_effective_size();
    // Integer halves, as positions are whole pixels: a window 1000 wide and a box 401 wide give x
    // = 299. The loop below waits for an exact match, so this rounding has to equal the scene's.
    const orvel::math::Point2<int> centre((app.width - box->dimensions().width) / 2,
                                          (app.height - box->dimensions().height) / 2);
    // Sliding down from above the window.
    EXPECT_LT(box->position().y, centre.y);
    // At the town's default step of 0.1 seconds, 400 updates are 40 seconds of scene time. The
    // bound turns a box that never arrives into a failed check instead of an endless loop.
    for (int i = 0; i < 400 && box->position() != centre; ++i)
        town.update();
    EXPECT_EQ(box->position(), centre);

    ASSERT_TRUE(box->button("ok"));
    // Calls the button's handler directly, as a press would. The box is not dropped at once: the
    // scene holds it until it has slid away.
    box->button("ok")->callback()();
    for (int i = 0; i < 400 && town.scene->game_over_box(); ++i)
        town.update();
    EXPECT_FALSE(town.scene->game_over_box());
    // At a y of minus its own height the box lies just wholly above the window, and x has not
    // moved from the centre.
    EXPECT_EQ(box->position(), (orvel::math::Point2<int>(centre.x, -box->dimensions().height)));
}

// An item screen that reports itself closed when the test sets done; the scene learns of it by
// asking in its update.
class FakeItemScreen : public ah::ItemScreenView
{
public:
    bool closed() const override { return done; }
    bool done = false;
};

TEST(AHScene, AnItemScreenIsAttachedAndReleasedOnceClosed)
{
    AHTown town;
    town.update();
    town.attached.clear();
    Names paths;
    // Kept by hand because the fake maker captures this test's locals by reference. It is put back
    // right after the two actions, with no check in between that could leave the test early.
    const ah::ItemScreenMaker previous = ah::item_screen_maker();
    const auto screen = boost::make_shared<FakeItemScreen>();
    ah::item_screen_maker() = [&](const std::string& path, sv::Scene&) {
        paths.push_back(path);
        return screen;
    };
    // Without a path there is nothing to show, so the maker is not called and the list of paths
    // gets just the second request.
    town.custom("show_inventory_item_screen", {});
    town.custom("show_inventory_item_screen", {{"path", "items/ring"}});
    ah::item_screen_maker() = previous;
    EXPECT_EQ(paths, Names{"items/ring"});
    EXPECT_EQ(town.scene->item_screen(), screen);
    EXPECT_EQ(town.attached, (std::vector<std::pair<int, int>>{{2, 9}}));
    // An update with the screen still open must keep it; only the closed() answer releases it.
    town.update();
    EXPECT_EQ(town.scene->item_screen(), screen);
    screen->done = true;
    town.update();
    EXPECT_FALSE(town.scene->item_screen());
}

TEST(AHScene, FullMoraleAndManaAreAnnounced)
{
    AHTown town;
    sv::HeroSceneObject& hero = *town.scene->hero;
    // Known values first, so that the mana still being 5 after set_max_morale shows that the two
    // are filled separately.
    hero.params.morale = 10.0f;
    hero.params.magic_units = 5.0f;
    town.custom("set_max_morale");
    EXPECT_FLOAT_EQ(hero.params.morale, hero.effective_max_morale());
    EXPECT_FLOAT_EQ(hero.params.magic_units, 5.0f);
    town.custom("set_max_mana");
    EXPECT_FLOAT_EQ(hero.params.magic_units, hero.effective_max_magic_units());
    hero.params.morale = 1.0f;
    hero.params.magic_units = 1.0f;
    // The next check compares the whole log, so entries from the earlier actions have to go.
    town.log.clear();
    town.custom("set_max_morale_mana");
    EXPECT_FLOAT_EQ(hero.params.morale, hero.effective_max_morale());
    EXPECT_FLOAT_EQ(hero.params.magic_units, hero.effective_max_magic_units());
    // The combined action logs its own name, then one effect for each stat, morale before mana.
    EXPECT_EQ(town.log, (Names{"set_max_morale_mana", "effect:morale", "effect:magic_units"}));
}

TEST(AHScene, DeveloperTogglesAndTheHiddenTown)
{
    AHTown town;
    const logic::ActionId scroll("debug_enable_scroll_items");
    // The same action switches on and off by turns. The accessor and the scroll_items_forced field
    // have to change together.
    town.send(logic::BaseAction(scroll));
    EXPECT_TRUE(town.scene->force_enable_scroll_items());
    EXPECT_TRUE(town.scene->scroll_items_forced);
    town.send(logic::BaseAction(scroll));
    EXPECT_FALSE(town.scene->force_enable_scroll_items());
    EXPECT_FALSE(town.scene->scroll_items_forced);
    town.send(logic::BaseAction(logic::ActionId("debug_enable_buildings")));
    EXPECT_TRUE(town.scene->force_enable_buildings());

    town.log.clear();
    // The action carries a flag: with false it must cause no custom action and no stat effect, the
    // two kinds of entry the log holds.
    town.send(sv::HideCityAction(logic::ActionId("hide_city"), false));
    EXPECT_TRUE(town.log.empty());
    town.send(sv::HideCityAction(logic::ActionId("hide_city"), true));
    // The request to close the screen is looked for after an update and has to have come exactly
    // once.
    town.update();
    EXPECT_EQ(std::count(town.log.begin(), town.log.end(), "close_screen"), 1);

    // A deactivated scene no longer answers the bus. The town's own handler still does, so the log
    // shows the action's name but no effect behind it.
    town.scene->deactivate();
    town.log.clear();
    town.custom("set_max_morale");
    EXPECT_EQ(town.log, Names{"set_max_morale"});
    // Active again before the town's destructor takes the scene out of the game.
    town.scene->activate();
}

TEST(AHScene, TheBlockRoundTripsThroughAFileAndANewerOneIsRefused)
{
    AHTown town;
    town.scene->days = 6;
    town.scene->marks.insert("met_the_mayor");
    const auto file = std::filesystem::absolute("scene.sav");
    // The helper both writes the file and returns its bytes, which are kept for comparison with
    // the second save.
    const std::string bytes = ash_hollow_test::saved_file(
        file, [&](orvel::io::OStream& out) { orvel::io::write_shared_ptr(out, town.scene); });
    boost::shared_ptr<logic::BaseScene> read;
    {
        ash_hollow_test::FileLoad load(file);
        // Read through a base pointer, so the stored class decides what is made; the cast below
        // confirms that it comes back as this layer's scene.
        orvel::io::read_shared_ptr(load.in, read);
    }
    const auto back = boost::dynamic_pointer_cast<ah::AHScene>(read);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->days, 6);
    EXPECT_EQ(back->marks, std::set<std::string>{"met_the_mayor"});
    EXPECT_EQ(back->objects().size(), town.scene->objects().size());
    EXPECT_TRUE(ah::AHMessagesSceneObject::find(back.get()));
    EXPECT_TRUE(ah::AHTasksMarkersSceneObject::find(back.get())) << "a loaded game marks its tasks too";
    // Saving the loaded scene must give the same bytes as the first save. This covers every saved
    // value at once, including those not checked by name above.
    EXPECT_EQ(ash_hollow_test::saved_file(std::filesystem::absolute("again.sav"),
                                          [&](orvel::io::OStream& out) { orvel::io::write_shared_ptr(out, back); }),
              bytes);

    ah::AHScene newer;
    // A block begins with its version, so this single word is enough: 5 is one above the highest
    // supported 4, and the read has to throw before it asks for more data.
    logic_test::LoadStream load(logic_test::saved([](orvel::io::OStream& out) { out.write_raw32(std::int32_t{5}); }));
    try {
        newer.read(load.in);
        // Reached only if the read accepted the version; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "read a newer block";
    } catch (const orvel::io::IOVersionException& e) {
        EXPECT_STREQ(e.what(),
                     "Attempt to load a newer version (5) of io-block IO. The maximum supported loadable version: 4");
    }
}

} // namespace

} // namespace ah_scene_test
