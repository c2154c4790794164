// The second layer's spells book in the hero's town with the real spells
// catalogue: design mode makes the missing masks from the spells' way sets
// and writes them as PNGs in the level folder; a drawn triangle is
// recognised among three masks (of two equal ones the earlier); the price
// with a template up is 1.15 times the spell's; the effect waits for the
// template's animation; the use limit and too little mana refuse the spell;
// the exit button lies over the window picture; Escape and Space close, a
// press beside the list does not; moves over the book stay its own;
// spells content hid from the book are left out until shown again; the
// tooltip prices the spell also with a template up.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "ash_hollow/catalogues/AHSpellsSceneObject.h"
#include "ash_hollow/map/TeleportInputHandler.h"
#include "ash_hollow/screens/spells/AHSpellsBookControl.h"
#include "ash_hollow/screens/spells/AHUseSpellControl.h"
#include "ash_hollow/screens/spells/SpellFigureMasks.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/info/SpellHintView.h"
#include "sun_vale/info/SpellsBookControl.h"
#include "sun_vale/tasks/TaskActions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

namespace ah = orvel::kiln_game::ash_hollow;
namespace sv = orvel::kiln_game::sun_vale;

const char* const spells_texts = R"(<root>
    <spell_names tri="Triangle" tri2="Triangle too" square="Square"/>
    <buttons exit="Exit" spells_list="Spells"/>
    <common ok="Ok"/>
    <spell_descs need_mana="Mana %mana%" need_mana_with_hint="With hint %mana%">
        <global square="Four sides"/>
    </spell_descs>
</root>)";

const char* const spells_design = R"(<root><gui>
    <spells_book2 position="0; 0" dimensions="1024; 768">
        <panel position="0; 0" dimensions="300; 400"/>
        <exit position="900; 700" dimensions="50; 30"/>
        <tooltip desc_offset_y="15"/>
    </spells_book2>
    <use_spell2 position="300; 0" dimensions="600; 600">
        <spell_window position="100; 100" dimensions="300; 300"/>
    </use_spell2>
</gui></root>)";

#define TRIANGLE                                                                                             \
    R"(<points names="p1; p2; p3">                                               \
        <p1 position="0; 0" linked_points="p2; p3"/>                             \
        <p2 position="64; 0" linked_points="p3"/>                                \
        <p3 position="0; 64"/></points>)"

const char* const spells_catalogue = R"(<spells groups="global">
    <global spells="square; tri; tri2">
        <square learn_units="10" use_units="20">
            <points names="p1; p2; p3; p4">
                <p1 position="0; 0" linked_points="p2; p4"/>
                <p2 position="64; 0" linked_points="p3"/>
                <p3 position="64; 64" linked_points="p4"/>
                <p4 position="0; 64"/>
            </points>
        </square>
        <tri learn_units="10" use_units="20" max_usage="1">)" TRIANGLE R"(</tri>
        <tri2 learn_units="10" use_units="20">)" TRIANGLE R"(</tri2>
    </global>
</spells>)";

class DesignSwitch
{
public:
    explicit DesignSwitch(bool on) { set(on); }
    ~DesignSwitch() { set(false); }
    static void set(bool on)
    {
        orvel::kiln::detail::config_set(*orvel::kiln::application_config(), "debug/@design_mode", on);
        orvel::kiln::startup_config::design_mode.load();
    }
};

class FakeHint : public sv::SpellHintView
{
public:
    void set_position(const orvel::math::Point2<int>&) override {}
    void activate() override { active = true; }
    bool is_active() const override { return active; }
    bool is_finished() const override { return finished; }
    void update(float) override {}
    void draw(Kiln::Graphics*) override {}
    bool active = false;
    bool finished = false;
};

std::string mask_file(const std::string& spell)
{
    return sv::level_spell_mask_path("main", "global", spell) + ".png";
}

class SpellsBookTest : public ::testing::Test
{
protected:
    SpellsBookTest()
    {
        for (const char* spell : {"square", "tri", "tri2"})
            std::filesystem::remove(mask_file(spell));
        sv::spell_hint_maker() = [this](const boost::shared_ptr<Kiln::Image>&,
                                        float opacity) -> boost::shared_ptr<sv::SpellHintView> {
            hint_opacities.push_back(opacity);
            return boost::make_shared<FakeHint>();
        };
        town.scene->add_object(spells);
        town.update();
        spells->learn_progress["global"] = {{"square", 10}, {"tri", 10}, {"tri2", 10}};
        town.hero->params.magic_units = 100;
        town.running.session->dispatcher().register_handler(
            orvel::kiln_game::logic::ActionId("spell_applied"),
            [this](const orvel::kiln_game::logic::BaseAction& a) {
                const auto& applied = static_cast<const sv::NamePairAction&>(a);
                applied_spells.push_back(applied.group + "/" + applied.name);
            });
        DesignSwitch design_mode(true);
        book = boost::make_shared<ah::AHSpellsBookControl>(town.scene.get(), "global");
    }
    ~SpellsBookTest() override
    {
        book.reset();
        sv::spell_hint_maker() = {};
    }

    ah::AHUseSpellControl& page() { return book->use_spell_control(); }
    FakeHint* hint() { return static_cast<FakeHint*>(page().hint().get()); }
    // A triangle twice the masks' size, drawn in the spell window.
    void draw_triangle()
    {
        page().set_stroke({{10, 10}, {138, 10}, {10, 138}, {10, 10}});
        page().apply();
    }
    std::size_t closes()
    {
        town.update();
        return town.count("custom:close_screen");
    }

    sun_vale_test::HeroTown town{"", "", spells_catalogue};
    sun_vale_test::ScreensDesign design{spells_design, spells_texts};
    boost::shared_ptr<ah::AHSpellsSceneObject> spells = boost::make_shared<ah::AHSpellsSceneObject>();
    std::vector<float> hint_opacities;
    std::vector<std::string> applied_spells;
    boost::shared_ptr<ah::AHSpellsBookControl> book;
};

TEST_F(SpellsBookTest, DesignModeWritesTheMissingMasksOfTheWaySets)
{
    const std::vector<sv::SpellCandidate> entries = book->spell_entries();
    ASSERT_EQ(entries.size(), 3u);
    for (const sv::SpellCandidate& entry : entries) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(entry.mask);
        EXPECT_EQ(entry.mask->GetWidth(), 72);
        EXPECT_EQ(entry.mask->GetHeight(), 72);
        EXPECT_TRUE(std::filesystem::exists(mask_file(entry.name)));
        EXPECT_FALSE(std::filesystem::exists(mask_file(entry.name) + ".tmp"));
    }
}

TEST_F(SpellsBookTest, ADrawnTriangleIsTheEarlierTriangleAtTheHintedPriceAppliedAfterTheTemplate)
{
    // The book opens on the first learned spell's faint template.
    EXPECT_EQ(page().hint_name(), "square");
    EXPECT_EQ(hint_opacities, std::vector<float>{0.5f});
    draw_triangle();
    EXPECT_EQ(page().pending_spell(), "tri");
    EXPECT_EQ(page().hint_name(), "tri");
    EXPECT_FLOAT_EQ(town.hero->params.magic_units, 100 - 20 * 1.15f);
    page().on_update(0.1f);
    EXPECT_TRUE(applied_spells.empty());
    ASSERT_TRUE(hint());
    hint()->finished = true;
    page().on_update(0.1f);
    EXPECT_EQ(applied_spells, std::vector<std::string>{"global/tri"});
    EXPECT_TRUE(spells->spell_applied);
    EXPECT_EQ(closes(), 1u);
}

TEST_F(SpellsBookTest, TheUseLimitAndTooLittleManaRefuseTheSpell)
{
    // Without a template the plain price is paid and the effect waits for
    // nothing.
    sv::spell_hint_maker() = {};
    page().select_spell("square");
    draw_triangle();
    EXPECT_FLOAT_EQ(town.hero->params.magic_units, 80);
    page().on_update(0.1f);
    EXPECT_EQ(applied_spells, std::vector<std::string>{"global/tri"});
    // Used once of "max_usage" 1.
    draw_triangle();
    EXPECT_EQ(page().pending_spell(), "");
    EXPECT_FLOAT_EQ(town.hero->params.magic_units, 80);
    // The second triangle has no limit but costs more than is left.
    spells->use_counts.clear();
    town.hero->params.magic_units = 19.5f;
    draw_triangle();
    EXPECT_EQ(page().pending_spell(), "");
    EXPECT_FLOAT_EQ(town.hero->params.magic_units, 19.5f);
    town.hero->params.magic_units = 20;
    draw_triangle();
    EXPECT_EQ(page().pending_spell(), "tri");
}

TEST_F(SpellsBookTest, AStrokeOutsideEveryMaskIsNoSpell)
{
    page().set_stroke({{10, 10}, {138, 138}, {10, 138}, {138, 10}});
    page().apply();
    EXPECT_EQ(page().pending_spell(), "");
    EXPECT_FLOAT_EQ(town.hero->params.magic_units, 100);
    page().set_stroke({{10, 10}, {138, 10}});
    page().apply();
    EXPECT_EQ(page().pending_spell(), "");
}

TEST_F(SpellsBookTest, TheExitButtonIsDrawnOverTheWindowPictureAndEscapeAndSpaceClose)
{
    // Children draw in their list's order: the later one lies on top.
    const auto& children = book->widget()->Children();
    const auto place = [&](orvel::kiln::Control& control) {
        return std::distance(children.begin(), std::find(children.begin(), children.end(), control.widget()));
    };
    ASSERT_LT(place(book->window_picture()), static_cast<long>(children.size()));
    ASSERT_LT(place(book->exit_button()), static_cast<long>(children.size()));
    EXPECT_LT(place(book->window_picture()), place(book->exit_button()));
    orvel::kiln::Input input;
    EXPECT_FALSE(book->handle(orvel::kiln::KeyPressEvent(input, 65)).value);
    EXPECT_TRUE(book->handle(orvel::kiln::KeyPressEvent(input, 27)).value);
    EXPECT_EQ(closes(), 1u);
    EXPECT_TRUE(book->handle(orvel::kiln::KeyPressEvent(input, 32)).value);
    EXPECT_EQ(closes(), 2u);
    // The list has no close button of its own, and a press beside it
    // closes nothing.
    EXPECT_FALSE(book->list().close_button());
    input.set_cursor_position(2000, 2000);
    book->list().handle(orvel::kiln::SelectPressEvent(input));
    book->on_update(0.1f);
    EXPECT_EQ(closes(), 2u);
}

// The book is modal: a move over it is its own, so the town beneath (whose
// input handler hears only moves no control took) lights no building.
TEST_F(SpellsBookTest, MovesOverTheBookDoNotReachTheTown)
{
    orvel::kiln::Input input;
    input.set_cursor_position(640, 300);
    EXPECT_TRUE(book->handle(orvel::kiln::PositionEvent(input, {4, 0})).value);
    EXPECT_TRUE(book->handle(orvel::kiln::SelectPressEvent(input)).value);
}

std::vector<std::string> listed(const std::vector<sv::SpellCandidate>& entries)
{
    std::vector<std::string> names;
    for (const sv::SpellCandidate& entry : entries)
        names.push_back(entry.name);
    return names;
}

TEST_F(SpellsBookTest, SpellsHiddenFromTheBookAreLeftOutUntilShownAgain)
{
    const auto hide = [&](const char* spell, const char* show) {
        town.custom("show_spell_in_spells_book", {{"group_name", "global"}, {"spell_name", spell}, {"show", show}});
    };
    hide("tri", "false");
    ASSERT_EQ(spells->hidden_in_book["global"], std::set<std::string>{"tri"});
    // The open book keeps its list; the next one leaves the spell out.
    EXPECT_EQ(listed(book->spell_entries()), (std::vector<std::string>{"square", "tri", "tri2"}));
    {
        // Design mode makes the masks the level lacks.
        DesignSwitch design_mode(true);
        book = boost::make_shared<ah::AHSpellsBookControl>(town.scene.get(), "global");
    }
    EXPECT_EQ(listed(book->spell_entries()), (std::vector<std::string>{"square", "tri2"}));
    // The drawn triangle is now the second one.
    draw_triangle();
    EXPECT_EQ(page().pending_spell(), "tri2");
    // The first layer's own book still lists every learned spell.
    const sv::SpellsBookControl plain(town.scene.get(), true, "common_property_manager_id",
                                      "root/gui/spells_book2", "global", book->brush());
    EXPECT_EQ(listed(plain.spell_entries()), (std::vector<std::string>{"square", "tri", "tri2"}));
    hide("tri", "true");
    book = boost::make_shared<ah::AHSpellsBookControl>(town.scene.get(), "global");
    EXPECT_EQ(listed(book->spell_entries()), (std::vector<std::string>{"square", "tri", "tri2"}));
}

TEST_F(SpellsBookTest, TheTooltipPricesTheSpellAlsoWithATemplateUp)
{
    // 10 x 1.15 is 11.5 in single precision, rounded away from zero.
    town.scene->spells->find_item("global", "square")->use_units = 10;
    const std::vector<sv::SpellsBookControl::TooltipLine> lines = book->list().tooltip_lines("square");
    ASSERT_EQ(lines.size(), 4u);
    const struct
    {
        const char* path;
        const wchar_t* text;
        int offset_y;
    } expected[] = {{"/title", L"Square", 0},
                    {"/desc", L"Four sides", 0},
                    {"/need_mana", L"Mana 10", 15},
                    {"/need_mana_with_hint", L"With hint 12", 30}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(expected[i].path);
        EXPECT_EQ(lines[i].path, expected[i].path);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].offset_y, expected[i].offset_y);
    }
    EXPECT_EQ(book->list().tooltip_lines("tri").back().text, L"With hint 23");
    EXPECT_TRUE(book->list().tooltip_lines("nothing").empty());
    // The first layer's own book has no price with a template.
    const sv::SpellsBookControl plain(town.scene.get(), true, "common_property_manager_id",
                                      "root/gui/spells_book2", "global", book->brush());
    EXPECT_EQ(plain.tooltip_lines("square").back().path, "/need_mana");
}

TEST_F(SpellsBookTest, TheTeleportSpellPutsItsInputModeOnTheSceneAndWaitsForIt)
{
    const auto teleports = [&] {
        return std::count_if(town.scene->objects().begin(), town.scene->objects().end(), [](const auto& object) {
            return boost::dynamic_pointer_cast<ah::TeleportInputHandler>(object) != nullptr;
        });
    };
    EXPECT_EQ(teleports(), 0);
    // The mode completes the spell itself, once a building is picked.
    EXPECT_FALSE(page().apply_spell_effect("teleport"));
    EXPECT_EQ(teleports(), 1);
}

TEST_F(SpellsBookTest, AReleaseWithoutAStrokeIsNoAttempt)
{
    orvel::kiln::Input input;
    struct Case
    {
        int press_x, press_y;
        const char* what;
    };
    // The spell window lies at (400, 100) to (700, 400) on the screen.
    for (const Case c : {Case{310, 20, "pressed outside the spell window"}, Case{500, 200, "a click inside"}}) {
        input.set_cursor_position(c.press_x, c.press_y);
        page().handle(orvel::kiln::SelectPressEvent(input));
        page().handle(orvel::kiln::SelectReleaseEvent(input));
        EXPECT_TRUE(page().stroke().empty()) << c.what;
        EXPECT_EQ(page().pending_spell(), "") << c.what;
        EXPECT_FALSE(page().message_box()) << c.what;
        EXPECT_FLOAT_EQ(town.hero->params.magic_units, 100) << c.what;
    }
}

TEST_F(SpellsBookTest, TheStarCountFollowsItsPropertyWhileThePageIsOpen)
{
    EXPECT_EQ(page().star_animations_count(), 0u) << "the design gives none";
    orvel::properties::PropertyManager* manager = orvel::kiln::common_property_manager();
    ASSERT_TRUE(manager);
    const boost::shared_ptr<orvel::properties::Properties> node = manager->find_properties("root/gui/use_spell2");
    ASSERT_TRUE(node);
    if (!node->property("star_animations_count"))
        node->add_property(boost::shared_ptr<orvel::properties::Property>(
            new orvel::properties::Property("star_animations_count", "0")));
    orvel::properties::Property* count = node->property("star_animations_count");
    ASSERT_TRUE(count);
    count->set_value("4");
    EXPECT_EQ(page().star_animations_count(), 4u);
    count->set_value("2");
    EXPECT_EQ(page().star_animations_count(), 2u);
}

TEST(SpellQuest, EitherNamedQuestAndNoOther)
{
    const struct
    {
        const char* required;
        const char* quest;
        bool allows;
    } cases[] = {{"", "", true},           {"", "q9", true},           {"q1; q2", "q1", true},
                 {"q1; q2", "q2", true},   {"q1; q2", "q3", false},    {"q1; q2", "", false},
                 {" q1 ;q2 ", "q2", true}, {"q1; q2", "q1; q2", false}};
    for (const auto& c : cases)
        EXPECT_EQ(ah::spell_quest_allows(c.required, c.quest), c.allows) << c.required << " / " << c.quest;
}

TEST(SpellFigureMasks, WaySetsWalkIntoPointListsAndNormaliseTo64)
{
    const ah::FigurePath triangle{{0, 0}, {30, 0}, {0, 15}, {0, 0}};
    const auto brush = sv::make_solid_image(8, 8, 0xff000000u);
    const auto mask = ah::make_normalised_mask(triangle, brush);
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->GetWidth(), 72);
    EXPECT_EQ(mask->GetHeight(), 72);
    EXPECT_FALSE(ah::make_normalised_mask({{5, 0}, {5, 40}}, brush));
    EXPECT_FALSE(ah::make_normalised_mask(triangle, nullptr));
}

} // namespace
