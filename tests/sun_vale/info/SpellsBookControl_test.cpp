// The spells book: the column of castable spells with their masks and
// pictures, the tooltip of the hovered spell, the close request, the
// selection report, and the design-mode masks written below the level
// folder only under plain file names.
#include "sun_vale/hero/HeroTown.h"
#include "sun_vale/screens/ScreensTestSupport.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/ways/DesignSubjectWaysControl.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln/ConfigValue.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/info/SpellsBookControl.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace sv = orvel::kiln_game::sun_vale;
namespace fs = std::filesystem;

// The %mana% mark is replaced by the rounded need of magic, giving for example "Mana 13". Only
// fire has a description, and the spell "..\esc" has no name here.
const char* const book_texts = R"(<root>
    <spell_names fire="Fire" ice="Ice" wind="Wind"/>
    <spell_descs need_mana="Mana %mana%"><global fire="Burns"/></spell_descs>
    <buttons close="Close"/>
</root>)";

// The numbers here fix the expectations below: the column starts at 10; 20 with a gap of 5, and
// the tooltip's bottom centre belongs at 500; 300. The 30 x 40 size of a button comes from its
// picture, not from this text.
const char* const book_design = R"(<root><gui><spells_book position="100; 50" dimensions="300; 400">
    <panel position="0; 0" dimensions="300; 400" first_position="10; 20" y_offset="5"/>
    <button><back normal_image="book_button" active_image="book_button" selected_image="book_button"/></button>
    <button_deny><back normal_image="book_button"/></button_deny>
    <close position="0; 0" dimensions="0; 0"/>
    <tooltip center_bottom_pos="500; 300"/>
</spells_book></gui></root>)";

// Fire and ice have pictures and masks; wind has a mask and no picture;
// "..\\esc" names a spell whose mask would lie outside the level's folder.
const char* const book_catalogue = R"(<spells groups="duel; empty">
    <duel spells="fire; ice; wind; ..\esc">
        <fire learn_units="10" use_units="12.5">
            <points names="point_1; point_2; point_3">
                <point_1 position="0; 0" linked_points="point_2; point_3"/>
                <point_2 position="40; 0" linked_points="point_3"/>
                <point_3 position="0; 40"/>
            </points>
        </fire>
        <ice learn_units="10" use_units="3"/>
        <wind learn_units="10" use_units="4"/>
    </duel>
    <empty spells="ice"><ice learn_units="10"/></empty>
</spells>)";

// Writes the pictures into the level folder. It is the default prepare step of BookTown; a test
// that needs masks to be absent passes its own.
void book_pictures()
{
    using sun_vale_test::LevelFolder;
    LevelFolder::picture("main", "book_button", sun_vale_test::solid(30, 40));
    LevelFolder::picture("main", "gui/windows/spells_book/spells_book_back", sun_vale_test::solid(300, 400));
    LevelFolder::picture("main", "spells/duel/fire", sun_vale_test::solid(16, 16));
    LevelFolder::picture("main", "spells/duel/ice", sun_vale_test::solid(16, 16));
    for (const char* name : {"fire", "ice", "wind"})
        LevelFolder::picture("main", std::string("spells/duel/") + name + "_mask",
                             sun_vale_test::solid(72, 72));
}

// Turns design mode on for a scope. The destructor sets it to off whatever it was before, so a
// failed assertion cannot leave it on for later tests, but nesting two of these would end the mode
// early.
class BookDesignSwitch
{
public:
    explicit BookDesignSwitch(bool on) { set(on); }
    ~BookDesignSwitch() { set(false); }
    static void set(bool on)
    {
        orvel::kiln::detail::config_set(*orvel::kiln::application_config(), "debug/@design_mode", on);
        // Writing the config value is not enough: the startup value is loaded again so that it
        // follows the change.
        orvel::kiln::startup_config::design_mode.load();
    }
};

boost::shared_ptr<Kiln::MemoryImage> book_pen()
{
    boost::shared_ptr<Kiln::MemoryImage> pen(new Kiln::MemoryImage());
    pen->Create(8, 8);
    // 64 is the 8 x 8 of the Create call above; the two have to change together.
    std::fill(pen->GetBits(), pen->GetBits() + 64, 0xff000000u);
    pen->MarkBitsChanged();
    return pen;
}

// The common setting of these tests: a town with the catalogue, the design and texts, and learning
// progress that leaves wind unlearned. Books are made from it on demand, so one test can compare
// several.
struct BookTown
{
    explicit BookTown(const std::function<void()>& prepare = book_pictures)
        : town("", "", book_catalogue, prepare)
    {
        town.scene->add_object(spells);
        town.update();
        // Exactly the 10 learn units the catalogue asks for, which shows that reaching the limit
        // is enough. Wind, at 9.5 of 10, stays just below it.
        for (const char* name : {"fire", "ice"})
            spells->learn_progress["duel"][name] = 10;
        // This spell has no element of its own in the catalogue; the large amount makes it count
        // as learned, so its unusual name reaches the usable list and the mask code.
        spells->learn_progress["duel"]["..\\esc"] = 1000;
        spells->learn_progress["duel"]["wind"] = 9.5f;
    }
    // With usable_only the book leaves out spells that are not learned; without it they are listed
    // but marked unusable.
    boost::shared_ptr<sv::SpellsBookControl> book(bool usable_only, const std::string& group = "duel")
    {
        auto made = boost::make_shared<sv::SpellsBookControl>(
            town.scene.get(), usable_only, "common_property_manager_id",
            sv::SpellsBookControl::default_layout(), group, book_pen());
        // The cursor positions in the tests depend on this corner: with its 300 x 400 background
        // the book covers x from 100 to 400 and y from 50 to 450.
        made->set_position({100, 50});
        return made;
    }
    // A point two pixels in from the button's top left corner, in absolute coordinates as the
    // cursor needs, whereas the button's position() is relative to the column.
    orvel::math::Point2<int> inside_button(const sv::SpellsBookControl::Entry& entry) const
    {
        const auto at = entry.button->absolute_position();
        return {at.x + 2, at.y + 2};
    }

    // Members are built in this order, so the town and its pictures come before the design, and
    // all four exist when the constructor's body adds the spells to the scene. They are destroyed
    // in reverse.
    sun_vale_test::HeroTown town;
    sun_vale_test::ScreensDesign design{book_design, book_texts};
    boost::shared_ptr<sv::SpellsSceneObject> spells = boost::make_shared<sv::SpellsSceneObject>();
    orvel::kiln::Input input;
};

std::vector<std::string> book_names(const sv::SpellsBookControl& book)
{
    std::vector<std::string> names;
    for (const auto& entry : book.entries())
        names.push_back(entry.name);
    return names;
}

} // namespace

TEST(SpellsBook, ListsTheLearnedSpellsDownAColumn)
{
    BookTown place;
    const auto book = place.book(true);
    EXPECT_EQ(book_names(*book), (std::vector<std::string>{"fire", "ice", "..\\esc"}))
        << "wind is short of its learn units";
    const auto all = place.book(false);
    EXPECT_EQ(book_names(*all), (std::vector<std::string>{"fire", "ice", "wind", "..\\esc"}));
    // Index 2 is wind in the full list but "..\esc" in the usable one, so an index from one book
    // does not carry over to the other.
    EXPECT_FALSE(all->entry(2).usable);
    EXPECT_THROW(all->entry(4), std::out_of_range);
    // Each button is 40 high with a gap of 5: 20, then 20 + 40 + 5 = 65, then 110.
    const int expected_y[] = {20, 65, 110};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(book->entry(i).button->position(), (orvel::math::Point2<int>{10, expected_y[i]})) << i;
        EXPECT_EQ(book->entry(i).button->dimensions().height, 40);
    }
    // The content reaches from its origin to the far edge of the last button: 10 + 30 = 40 wide
    // and 110 + 40 = 150 high.
    EXPECT_EQ(book->content().dimensions(), (orvel::math::Dimensions2<int>{40, 150}));
    EXPECT_EQ(book->dimensions(), (orvel::math::Dimensions2<int>{300, 400})) << "the background's size";
    EXPECT_EQ(book->entry(0).text, L"Fire");

    // Progress is kept per group: the 10 units of ice belong to "duel", so ice is not learned in
    // "empty" and the list has no entries.
    const auto none = place.book(true, "empty");
    EXPECT_TRUE(none->entries().empty());
    EXPECT_EQ(none->content().dimensions(), (orvel::math::Dimensions2<int>{0, 0}));
}

TEST(SpellsBook, EntriesCarryTheirMasksAndPictures)
{
    BookTown place;
    const auto book = place.book(false);
    const auto& wind = book->entry(2);
    ASSERT_TRUE(wind.mask);
    EXPECT_EQ(wind.mask->GetWidth(), 72);
    EXPECT_EQ(wind.picture, wind.mask) << "no picture: the mask stands in";
    ASSERT_TRUE(book->entry(0).picture);
    EXPECT_NE(book->entry(0).picture, book->entry(0).mask);
    EXPECT_FALSE(book->entry(3).mask) << "no mask and no design mode";
    // The candidates keep the order and the count of the entries, unlearned spells included, so
    // whoever reads them has to check castable.
    const std::vector<sv::SpellCandidate> candidates = book->spell_entries();
    ASSERT_EQ(candidates.size(), 4u);
    EXPECT_EQ(candidates[2].name, "wind");
    EXPECT_FALSE(candidates[2].castable);
    // The candidate shares the entry's mask rather than holding a copy.
    EXPECT_EQ(candidates[0].mask, book->entry(0).mask);
}

TEST(SpellsBook, HoverShowsOneTooltipAndPressesReportOrClose)
{
    BookTown place;
    const auto book = place.book(true);
    std::vector<std::string> chosen;
    book->set_selection_callback([&chosen](const std::string& group, const std::string& spell) {
        chosen.push_back(group + "/" + spell);
    });
    // Moves the cursor and tells the book about it; the position has to be set first, since the
    // event is made from the same input.
    const auto move_to = [&](const orvel::math::Point2<int>& at) {
        place.input.set_cursor_position(at.x, at.y);
        return bool(book->handle(orvel::kiln::PositionEvent(place.input, {0, 0})));
    };
    // Counted after the book is made, so the check below sees only what hovering attaches.
    const std::size_t attached = place.town.attached.size();
    move_to(place.inside_button(book->entry(0)));
    ASSERT_EQ(book->hovered_entry(), &book->entry(0));
    // The count goes up for each newly hovered spell even when no tooltip can be made, which keeps
    // these checks valid without fonts.
    EXPECT_EQ(book->tooltip_builds(), 1u);
    // Without fonts the tooltip draws nothing and is not made; with them it
    // stands with its bottom centre at the design's point.
    if (const auto tooltip = book->info_tooltip()) {
        EXPECT_EQ(place.town.attached.size(), attached + 1);
        EXPECT_EQ(place.town.attached.back(), tooltip.get());
        EXPECT_EQ(tooltip->position().y + tooltip->dimensions().height, 300) << "bottom centre";
        EXPECT_EQ(tooltip->position().x + tooltip->dimensions().width / 2, 500);
    }
    move_to(place.inside_button(book->entry(0)));
    EXPECT_EQ(book->tooltip_builds(), 1u) << "the same spell keeps its tooltip";
    move_to(place.inside_button(book->entry(1)));
    EXPECT_EQ(book->hovered_entry(), &book->entry(1));
    EXPECT_EQ(book->tooltip_builds(), 2u);
    // Inside the book but right of the buttons, so the hover ends although the cursor has not left
    // the book.
    move_to({390, 440});
    EXPECT_FALSE(book->info_tooltip());
    EXPECT_EQ(book->hovered_entry(), nullptr);
    move_to(place.inside_button(book->entry(1)));
    EXPECT_EQ(book->tooltip_builds(), 3u) << "built again after leaving";

    // Called directly, without a cursor press: the report carries the book's group along with the
    // name given.
    book->on_spell_pressed("ice");
    EXPECT_EQ(chosen, (std::vector<std::string>{"duel/ice"}));

    // Inside the book on empty space: taken, no close request.
    place.input.set_cursor_position(390, 440);
    EXPECT_TRUE(bool(book->handle(orvel::kiln::SelectPressEvent(place.input))));
    EXPECT_FALSE(book->close_requested());
    // Left of and above the book's corner at 100; 50, so this press falls outside and asks for
    // closing.
    place.input.set_cursor_position(50, 40);
    book->handle(orvel::kiln::SelectPressEvent(place.input));
    EXPECT_TRUE(book->close_requested());
    // The request is a flag that stays set until it is cleared, so it must be cleared here for the
    // close button's check to prove anything.
    book->clear_close_request();
    EXPECT_FALSE(book->close_requested());
    ASSERT_TRUE(book->close_button());
    // The design gives the close button dimensions of 0; 0, so there is no area to aim at and its
    // callback is run directly.
    book->close_button()->callback()();
    EXPECT_TRUE(book->close_requested());
}

TEST(SpellsBook, TheNeedOfMagicIsRoundedHalfAwayFromZero)
{
    // The town is needed though no book is made: its design holds the "Mana %mana%" text that the
    // function fills in.
    BookTown place;
    // 12.5 is exact in binary, a true tie; rounding half to even would give 12.
    EXPECT_EQ(sv::SpellsBookControl::need_mana_text(12.5f), L"Mana 13");
    EXPECT_EQ(sv::SpellsBookControl::need_mana_text(12.4f), L"Mana 12");
}

TEST(SpellsBook, DesignModeWritesMasksOnlyUnderPlainFileNames)
{
    // Declared before the town so that the mode is on while the town and the book are built, and
    // goes off only after both are destroyed.
    BookDesignSwitch design(true);
    // Only the button's picture is written, so a mask found later must have been made by the book.
    BookTown place(
        [] { sun_vale_test::LevelFolder::picture("main", "book_button", sun_vale_test::solid(30, 40)); });
    const std::string level = sun_vale_test::LevelFolder::level("main");
    const auto book = place.book(true);
    ASSERT_EQ(book->entries().size(), 3u);
    const auto& fire = book->entry(0);
    // The three points of fire in the catalogue are linked into a triangle, which is what the mask
    // is made from.
    ASSERT_TRUE(fire.mask) << "made from the figure's points";
    EXPECT_EQ(fire.mask->GetWidth(), 72);
    EXPECT_EQ(fire.picture, fire.mask);
    EXPECT_TRUE(fs::exists(level + "/spells/duel/fire_mask.png"));
    EXPECT_FALSE(book->entry(1).mask) << "ice has no points";
    // Two paths are checked because the backslash differs by platform: where it separates folders,
    // "duel/..\esc" leads up to spells/esc, and elsewhere it is a plain character within the file
    // name.
    EXPECT_FALSE(fs::exists(level + "/spells/esc_mask.png"));
    EXPECT_FALSE(fs::exists(level + "/spells/duel/..\\esc_mask.png"));

    // The figure editor over fire; closing it writes the mask again.
    fs::remove(level + "/spells/duel/fire_mask.png");
    // The old file was removed first, so finding it at the end proves a second write.
    place.input.set_cursor_position(place.inside_button(fire).x, place.inside_button(fire).y);
    EXPECT_TRUE(bool(book->handle(orvel::kiln::ContextPressEvent(place.input))));
    ASSERT_EQ(book->edited_entry(), &fire);
    ASSERT_TRUE(book->figure_editor());
    EXPECT_EQ(book->figure_editor()->parent(), book.get());
    // Holding the old mask keeps its address in use, so the later comparison cannot match by
    // chance.
    const auto before = fire.mask;
    // With the figure editor open, the close press ends the editing and renews the mask in the
    // same entry, which is why the fire reference can still be read below.
    book->on_close_pressed();
    EXPECT_FALSE(book->figure_editor());
    EXPECT_EQ(book->edited_entry(), nullptr);
    ASSERT_TRUE(fire.mask);
    EXPECT_NE(fire.mask, before);
    EXPECT_EQ(fire.picture, fire.mask);
    EXPECT_TRUE(fs::exists(level + "/spells/duel/fire_mask.png"));
}
