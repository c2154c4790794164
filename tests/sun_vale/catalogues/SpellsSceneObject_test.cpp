// The spells catalogue: records and presets, learning and casts, the spells
// book's hidden spells, the use-spell window with its slide and its one
// location push and pop, duel spells in design mode, and its saved block.

#include "sun_vale/catalogues/CatalogueTestSupport.h"

#include "game/gui/screens/GameActions.h"
#include "game/gui/screens/GameGuiActions.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/catalogues/SpellScreenServices.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "webstats/LocationTracker.h"
#include <gtest/gtest.h>

namespace {

using namespace catalogue_test;
using sun_vale::SpellsSceneObject;

// Drives a spells catalogue, built from the small town below, through its own methods and the
// town's actions, with fakes behind the screen services. An open action leads from the catalogue
// to the window maker, the mover and the location stack; later updates move the window, and a
// close takes the same path back. The fakes write what they are asked to lists that the tests
// compare. The services, the location stack and the design-mode flag are global, so the fixture
// resets the first two for each test and the test that changes the flag puts it back.
const char* const spells_town_xml = R"(<root><scenes><town>
    <spells groups="global; duel" slowdown_k="0.6">
        <global spells="light; fire">
            <light price="10" learn_time="2" learn_units="20" use_time="1" use_units="3"
                   spend_magic_units="4" spend_morale="5" quest_required="q1; q2" max_usage="2"/>
        </global>
        <duel spells="bolt"><bolt><battle spells="attack; unknown; heal"/></bolt></duel>
    </spells>
</town></scenes></root>)";

// Moves a control at once to where it was sent.
class SpellsRecordingMover : public sun_vale::ControlsMover
{
public:
    void add_control(const std::string& name, const boost::weak_ptr<orvel::kiln::Control>& control,
                     const orvel::math::Point2<int>& shown, const orvel::math::Point2<int>& hidden) override
    {
        log.push_back("add " + name + " " + std::to_string(shown.y) + " " + std::to_string(hidden.y));
        // The target starts at the hidden place, and the control itself is not moved here. Adding
        // a name again overwrites its entry, so the mover then follows the new control and forgets
        // the old one.
        entries[name] = {control, shown, hidden, hidden};
    }
    void show(const std::string& name) override
    {
        log.push_back("show " + name);
        // Only the target changes; the control stays where it is until the next on_update.
        entries[name].target = entries[name].shown;
    }
    void hide(const std::string& name) override
    {
        log.push_back("hide " + name);
        entries[name].target = entries[name].hidden;
    }
    // An unknown name and a control that has been destroyed both count as hidden. Otherwise the
    // real position is compared, not the target, so after hide() this stays false until on_update
    // has moved the control.
    bool is_hidden(const std::string& name) const override
    {
        const auto found = entries.find(name);
        if (found == entries.end())
            return true;
        const auto control = found->second.control.lock();
        return !control || control->position() == found->second.hidden;
    }
    // Jumps each living control straight to its target whatever the time step, so one update is a
    // whole slide. Expired controls are skipped.
    void on_update(float /*seconds*/) override
    {
        for (auto& [name, entry] : entries)
            if (const auto control = entry.control.lock())
                control->set_position(entry.target);
    }

    struct Entry
    {
        // Weak, so the mover never keeps a window alive; its lifetime is up to whoever holds the
        // shared pointer.
        boost::weak_ptr<orvel::kiln::Control> control;
        orvel::math::Point2<int> shown{0, 0};
        orvel::math::Point2<int> hidden{0, 0};
        orvel::math::Point2<int> target{0, 0};
    };
    std::map<std::string, Entry> entries;
    // The calls in order; an add is written with the y of the shown and then of the hidden place.
    std::vector<std::string> log;
};

// The duel's spell class is the duel's own; the catalogue only holds the
// pointers its maker gives. The fake maker hands out its type name under the
// duel spell's pointer type, and the test reads the name back.
boost::shared_ptr<sun_vale::BaseDuelSpell> spells_fake_duel_spell(const std::string& type)
{
    const auto name = boost::make_shared<std::string>(type);
    // The aliasing constructor shares ownership of the string while get() returns its address
    // under the spell type. The last release therefore destroys a std::string, and no spell
    // destructor runs on it. The pointer must not be used as a real spell.
    return boost::shared_ptr<sun_vale::BaseDuelSpell>(name,
                                                      reinterpret_cast<sun_vale::BaseDuelSpell*>(name.get()));
}

// Valid only for pointers made by spells_fake_duel_spell: casting back to the string's own type is
// what makes the read correct.
const std::string& spells_fake_duel_type(const boost::shared_ptr<sun_vale::BaseDuelSpell>& spell)
{
    return *reinterpret_cast<const std::string*>(spell.get());
}

// Members are built before SetUp runs, so the catalogue has joined the town before the fake
// services are installed and can reach them only in what it does afterwards.
class SpellsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sun_vale::SpellScreenServices& services = sun_vale::spell_screen_services();
        // Hands out the same mover each time, so a test can read its log and positions directly.
        services.make_mover = [this](const std::string& path, const std::string& manager) {
            mover_paths.push_back(path + "|" + manager);
            return mover;
        };
        services.make_use_spell_screen = [this](sun_vale::Scene* scene, const std::string& group) {
            windows.push_back(group);
            EXPECT_EQ(scene, town.scene.get());
            auto control = boost::make_shared<orvel::kiln::Control>();
            // The slide test's figures come from here: the shown y is 30, and the hidden y of -120
            // is minus the height.
            control->set_position({40, 30});
            control->set_dimensions({200, 120});
            return control;
        };
        town.session->dispatcher().register_handler(
            gui::attach_control_action, [this](const logic::BaseAction& a) {
                // The cast relies on events under this action name being AttachControlEvent.
                const auto& event = static_cast<const AttachControlEvent&>(a);
                attached.push_back(std::to_string(event.container) + "/" + std::to_string(event.order));
            });
        // The stack outlives a test, so entries left by an earlier one would spoil the exact
        // comparisons below.
        orvel::web_location_stack().clear();
    }
    // The installed makers capture the fixture, so they must be gone before it is destroyed. The
    // town's own destruction comes later and runs with empty services.
    void TearDown() override { sun_vale::spell_screen_services() = {}; }

    Town town{spells_town_xml};
    // Must stay below town, which its initialiser uses.
    boost::shared_ptr<SpellsSceneObject> spells = town.add<SpellsSceneObject>();
    boost::shared_ptr<SpellsRecordingMover> mover = boost::make_shared<SpellsRecordingMover>();
    std::vector<std::string> mover_paths;
    std::vector<std::string> windows;
    std::vector<std::string> attached;
};

TEST_F(SpellsTest, RecordsParametersAndPresets)
{
    const auto light = spells->find_item("global", "light");
    ASSERT_TRUE(light);
    EXPECT_FLOAT_EQ(light->price, 10.0f);
    EXPECT_FLOAT_EQ(light->learn_time, 2.0f);
    EXPECT_FLOAT_EQ(light->learn_units, 20.0f);
    EXPECT_FLOAT_EQ(light->use_time, 1.0f);
    EXPECT_FLOAT_EQ(light->use_units, 3.0f);
    EXPECT_FLOAT_EQ(light->spend_magic_units, 4.0f);
    EXPECT_FLOAT_EQ(light->spend_morale, 5.0f);
    // The text is kept as written and not split at the semicolon.
    EXPECT_EQ(light->quest_required, "q1; q2");
    EXPECT_EQ(light->max_usage, 2);
    // The group lists fire but there is no fire element, so each value below is the preset for a
    // missing attribute.
    const auto fire = spells->find_item("global", "fire");
    ASSERT_TRUE(fire);
    EXPECT_FLOAT_EQ(fire->price, 100.0f);
    EXPECT_FLOAT_EQ(fire->learn_time, 5.0f);
    EXPECT_FLOAT_EQ(fire->learn_units, 100.0f);
    EXPECT_FLOAT_EQ(fire->use_time, 0.0f);
    EXPECT_FLOAT_EQ(fire->use_units, 5.0f);
    EXPECT_EQ(fire->max_usage, -1);
    EXPECT_TRUE(fire->quest_required.empty());
    EXPECT_EQ(spells->groups().at("duel")->name, "duel");
    // The XML gives only slowdown_k; the two thresholds are presets.
    EXPECT_FLOAT_EQ(spells->slowdown_threshold, 0.5f);
    EXPECT_FLOAT_EQ(spells->disable_threshold, 0.2f);
    EXPECT_FLOAT_EQ(spells->slowdown_k, 0.6f);
    // Outside design mode the duel group has no battle lists.
    EXPECT_FALSE(spells->find_item("duel", "bolt")->battle_holder);
    EXPECT_TRUE(spells->find_item("duel", "bolt")->duel_spells.empty());
}

TEST_F(SpellsTest, LearningHoldsAtEqualityAndCastsCount)
{
    float progress = -1.0f;
    // With no entry the call returns false and leaves the argument alone, which the starting value
    // of -1 makes visible.
    EXPECT_FALSE(spells->get_learn_progress("global", "light", progress));
    EXPECT_FLOAT_EQ(progress, -1.0f);
    spells->learn_progress["global"]["light"] = 19.0f;
    EXPECT_TRUE(spells->get_learn_progress("global", "light", progress));
    EXPECT_FLOAT_EQ(progress, 19.0f);
    // light has learn_units of 20, so 19 falls short, while exactly 20 below is enough.
    EXPECT_FALSE(spells->is_learned("global", "light"));
    spells->learn_progress["global"]["light"] = 20.0f;
    EXPECT_TRUE(spells->is_learned("global", "light"));
    // ghost has progress but no record, so there are no learn_units to reach and even 500 does not
    // make it learned.
    spells->learn_progress["global"]["ghost"] = 500.0f;
    EXPECT_FALSE(spells->is_learned("global", "ghost"));

    std::int32_t count = -1;
    EXPECT_FALSE(spells->use_count("global", "light", count));
    EXPECT_EQ(count, -1);
    // The first cast creates the entry, so the count goes from absent to 1.
    spells->add_use("global", "light");
    EXPECT_TRUE(spells->use_count("global", "light", count));
    EXPECT_EQ(count, 1);
    spells->add_use("global", "light");
    EXPECT_TRUE(spells->use_count("global", "light", count));
    EXPECT_EQ(count, 2);
}

TEST_F(SpellsTest, TheSpellsBookShowsAndHides)
{
    struct Case
    {
        std::map<std::string, std::string> values;
        std::set<std::string> hidden;
    };
    // The cases run in order on one catalogue, so each expected set includes what the earlier ones
    // left: hiding light gives {light}, "no" for fire adds it, the case without "show" changes
    // nothing, and the two "true" cases take out light and then fire.
    const std::vector<Case> cases = {
        {{{"group_name", "global"}, {"spell_name", "light"}, {"show", "false"}}, {"light"}},
        {{{"group_name", "global"}, {"spell_name", "fire"}, {"show", "no"}}, {"fire", "light"}},
        {{{"group_name", "global"}, {"spell_name", "fire"}}, {"fire", "light"}},
        {{{"group_name", "global"}, {"spell_name", "light"}, {"show", "true"}}, {"fire"}},
        {{{"group_name", "global"}, {"spell_name", "fire"}, {"show", "true"}}, {}},
    };
    for (const Case& c : cases) {
        town.send(action("show_spell_in_spells_book", c.values));
        EXPECT_EQ(spells->hidden_in_book["global"], c.hidden);
    }
    // Showing in a group without an entry leaves an empty entry.
    town.send(action("show_spell_in_spells_book",
                     {{"group_name", "other"}, {"spell_name", "x"}, {"show", "true"}}));
    // Counted before operator[] is used, because operator[] would itself create the entry being
    // checked.
    ASSERT_EQ(spells->hidden_in_book.count("other"), 1u);
    EXPECT_TRUE(spells->hidden_in_book["other"].empty());
}

TEST_F(SpellsTest, TheUseSpellWindowSlidesInAndOutWithOnePushAndOnePop)
{
    // Another screen's name makes no window, and closing it leaves the location stack alone.
    town.send(action("open_screen", {{"name", "inventory"}}));
    EXPECT_TRUE(windows.empty());
    town.send(action("close_screen", {}));
    EXPECT_TRUE(orvel::web_location_stack().empty());

    town.send(action("open_screen", {{"name", "use_spell"}}));
    ASSERT_TRUE(spells->screen_control());
    EXPECT_EQ(windows, (std::vector<std::string>{"global"}));
    EXPECT_EQ(attached, (std::vector<std::string>{"0/6"}));
    EXPECT_EQ(mover_paths,
              (std::vector<std::string>{
                  "root/common/arrive_controllers/interface_screens|common_property_manager_id"}));
    EXPECT_EQ(mover->log, (std::vector<std::string>{"add use_spell_screen_control 30 -120",
                                                    "show use_spell_screen_control"}));
    // The fake's add_control and show move nothing, so it is the catalogue that puts the window at
    // its hidden place before the slide.
    EXPECT_EQ(spells->screen_control()->position().y, -120);
    // The location is pushed on opening, before the window has slid in.
    EXPECT_EQ(orvel::web_location_stack(), (std::list<std::string>{"spells"}));

    // The catalogue passes its update on to the mover, which takes the window from -120 to 30.
    spells->on_update(0.1f);
    EXPECT_EQ(spells->screen_control()->position().y, 30);

    town.send(action("close_screen", {}));
    // This second close arrives while the window is still on its way out.
    town.send(action("close_screen", {}));
    EXPECT_TRUE(orvel::web_location_stack().empty());
    // Still sliding out until the mover has it hidden.
    ASSERT_TRUE(spells->screen_control());
    // One update both moves the control to -120 and lets the catalogue see it as hidden, so the
    // window is released in the same call.
    spells->on_update(0.1f);
    EXPECT_FALSE(spells->screen_control());
    town.send(action("close_screen", {}));
    EXPECT_TRUE(orvel::web_location_stack().empty());
}

TEST_F(SpellsTest, AReplacedWindowKeepsItsLocationAndDeactivateDropsTheWindowWithItsPop)
{
    // An entry below the window's own shows the balance: a second push would leave "spells" twice,
    // and a second pop would take "town" as well. The newest entry is at the front.
    orvel::web_location_push("town");
    town.send(action("open_screen", {{"name", "use_spell"}}));
    // Holding the first window keeps its address in use, so the comparison with the second cannot
    // match by chance.
    const auto first = spells->screen_control();
    town.send(action("open_screen", {{"name", "use_spell"}}));
    EXPECT_NE(spells->screen_control(), first);
    EXPECT_EQ(orvel::web_location_stack(), (std::list<std::string>{"spells", "town"}));
    // Leaving the scene drops the window at once, with no slide to wait for, and takes off only
    // its own location.
    town.scene->remove_object(spells.get());
    EXPECT_FALSE(spells->screen_control());
    EXPECT_EQ(orvel::web_location_stack(), (std::list<std::string>{"town"}));
}

TEST_F(SpellsTest, WithoutAMoverTheWindowGoesAtOnce)
{
    sun_vale::spell_screen_services().make_mover = {};
    auto other = town.add<SpellsSceneObject>();
    // The fixture's catalogue is taken out so that only the new one is in the scene to answer the
    // actions.
    town.scene->remove_object(spells.get());
    town.send(action("open_screen", {{"name", "use_spell"}}));
    ASSERT_TRUE(other->screen_control());
    // With no mover there is no slide to wait for, so the window is released without an update.
    town.send(action("close_screen", {}));
    EXPECT_FALSE(other->screen_control());
    EXPECT_TRUE(orvel::web_location_stack().empty());
}

TEST_F(SpellsTest, DuelSpellsAreMadeInDesignModeForTheDuelGroup)
{
    auto& config = *orvel::kiln::application_config();
    orvel::kiln::detail::config_set(config, "debug/@design_mode", true);
    // Setting the config alone is not enough; load() copies the value into the startup flag.
    orvel::kiln::startup_config::design_mode.load();
    std::vector<std::string> asked;
    sun_vale::spell_screen_services().make_duel_spell = [&](const std::string& type, const std::string& scene,
                                                            const std::string& path) {
        asked.push_back(type + "|" + scene + "|" + path);
        // A null result stands for a type the maker does not know, and the catalogue must leave it
        // out of the list.
        return type == "unknown" ? boost::shared_ptr<sun_vale::BaseDuelSpell>()
                                 : spells_fake_duel_spell(type);
    };
    // Removing and adding the same object activates it again, now with design mode on.
    town.scene->remove_object(spells.get());
    town.scene->add_object(spells);
    // The flag is put back before the first ASSERT, which could end the test early and leave it on
    // for later tests.
    orvel::kiln::detail::config_set(config, "debug/@design_mode", false);
    orvel::kiln::startup_config::design_mode.load();

    const auto bolt = spells->find_item("duel", "bolt");
    ASSERT_TRUE(bolt && bolt->battle_holder);
    // Three types are asked for, attack, unknown and heal, but only the two that were made are
    // held.
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.front(), "attack|town|root/scenes/town/spells/duel/bolt/battle");
    ASSERT_EQ(bolt->duel_spells.size(), 2u);
    EXPECT_EQ(spells_fake_duel_type(bolt->duel_spells.back()), "heal");
    EXPECT_FALSE(spells->find_item("global", "light")->battle_holder);
    // An edit rebuilds the list rather than adding to it, and does so although the flag is off
    // again by now.
    Town::edit("root/scenes/town/spells/duel/bolt/battle", "spells", "defence");
    ASSERT_EQ(bolt->duel_spells.size(), 1u);
    EXPECT_EQ(spells_fake_duel_type(bolt->duel_spells.front()), "defence");
}

TEST_F(SpellsTest, TheStateRoundTripsAndOlderBlocksReadAsFarAsTheyGo)
{
    spells->learn_progress = {{"global", {{"light", 12.5f}}}};
    spells->use_counts = {{"global", {{"light", 3}}}};
    spells->selected_items = {{"global", "fire"}};
    // A group with an empty set must come back as an entry too, not vanish.
    spells->hidden_in_book = {{"global", {"fire"}}, {"empty", {}}};
    const std::string bytes = logic_test::saved([&](orvel::io::OStream& out) { spells->write(out); });
    // This catalogue is in no town, so the tables load without any spell records.
    SpellsSceneObject back;
    EXPECT_EQ(load_into(back, bytes), "");
    EXPECT_EQ(back.learn_progress, spells->learn_progress);
    EXPECT_EQ(back.use_counts, spells->use_counts);
    EXPECT_EQ(back.selected_items, spells->selected_items);
    EXPECT_EQ(back.hidden_in_book, spells->hidden_in_book);

    // Each version adds one table at the end: version 0 has only learn_progress, 1 adds
    // use_counts, 2 selected_items and 3 hidden_in_book.
    for (int version = 0; version <= 3; ++version) {
        const std::string old = logic_test::saved([&](orvel::io::OStream& out) {
            out.write_raw32(std::int32_t(version));
            out.write_raw32(std::int32_t{0});
            out.write_raw32(std::int32_t{1}); // learn_progress: one group
            out.write_string("g");
            out.write_raw32(std::int32_t{1});
            out.write_string("s");
            out.write_float(7.0f);
            if (version >= 1) { // use_counts
                out.write_raw32(std::int32_t{1});
                out.write_string("g");
                out.write_raw32(std::int32_t{1});
                out.write_string("s");
                out.write_raw32(std::int32_t{4});
            }
            if (version >= 2) { // selected_items
                // This table is flat, one item for each group, so no inner count follows the group
                // name.
                out.write_raw32(std::int32_t{1});
                out.write_string("g");
                out.write_string("s");
            }
            if (version >= 3) { // hidden_in_book
                out.write_raw32(std::int32_t{1});
                out.write_string("g");
                out.write_raw32(std::int32_t{1});
                out.write_string("s");
            }
        });
        SpellsSceneObject target;
        // Marks the tables beforehand, so one missing from the block shows by keeping "before".
        // For version 1, use_counts holds "g" while the other two still hold "before".
        target.use_counts = {{"before", {}}};
        target.selected_items = {{"before", "x"}};
        target.hidden_in_book = {{"before", {}}};
        EXPECT_EQ(load_into(target, old), "") << version;
        EXPECT_EQ(target.learn_progress, (sun_vale::FloatTable{{"g", {{"s", 7.0f}}}})) << version;
        EXPECT_EQ(target.use_counts.count(version >= 1 ? "g" : "before"), 1u) << version;
        EXPECT_EQ(target.selected_items.count(version >= 2 ? "g" : "before"), 1u) << version;
        EXPECT_EQ(target.hidden_in_book.count(version >= 3 ? "g" : "before"), 1u) << version;
    }
    SpellsSceneObject newer;
    // Version 3 is the newest that can be read, so a header with 4 is refused.
    EXPECT_EQ(load_into(newer, header_only(4)), newer_text(4, 3));
}

} // namespace
