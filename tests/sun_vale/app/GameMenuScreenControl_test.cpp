// The in-game pause menu: its three choices, Escape or a click outside it
// meaning continue while it swallows every event, and its title's style.

#include "sun_vale/SunValeTestSupport.h"

#include "game/gui/spots/MenuButton.h"
#include "game/logic/GameScreenParts.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/app/GameMenuScreenControl.h"

#include <gtest/gtest.h>

namespace {

using orvel::kiln_game::sun_vale::GameMenuScreenControl;

// The menu's design at 100, 50 sized 300 x 200, while the object lives.
class GameMenuDesigns
{
public:
    GameMenuDesigns()
    {
        // The new selecter takes the shared instance's place before the files are registered with
        // it, so lookups by id reach these two property files.
        auto selecter = boost::shared_ptr<orvel::kiln::PropertyManagerSelecter>(new orvel::kiln::PropertyManagerSelecter);
        orvel::kiln::PropertyManagerSelecter::set_instance(selecter);
        // The menu's place and size come from the first file. The second is an empty root, so a
        // node found in it later was made by a reader.
        for (const auto& [id, xml] : {std::pair<std::string, std::string>{
                                          "common_property_manager_id",
                                          R"(<root><gui><game_menu position="100; 50" dimensions="300; 200"/></gui></root>)"},
                                      std::pair<std::string, std::string>{"lang_property_manager_id", "<root/>"}}) {
            // The id goes into the file name so that the two files don't overwrite each other in
            // the working folder.
            const std::string file = std::filesystem::absolute("game_menu_" + id + ".xml").string();
            test_files::write_file(file, xml);
            selecter->register_property_manager(id, file);
        }
        selecter->close_files();
    }
    // Clears the shared instance, so a test declares this object before its menus: locals are
    // destroyed in reverse order, and the menus go while their properties are still registered.
    ~GameMenuDesigns() { orvel::kiln::PropertyManagerSelecter::set_instance({}); }
    GameMenuDesigns(const GameMenuDesigns&) = delete;
    GameMenuDesigns& operator=(const GameMenuDesigns&) = delete;
};

// Maps a choice number to the button expected to record it; a number other than 1 or 2 gives the
// save-and-exit button.
orvel::kiln::StringPushButton& game_menu_button(GameMenuScreenControl& menu, int choice)
{
    switch (choice) {
    case 1: return menu.continue_button().push_button();
    case 2: return menu.options_button().push_button();
    default: return menu.save_and_exit_button().push_button();
    }
}

TEST(GameMenuScreenControl, EachButtonRecordsItsChoice)
{
    GameMenuDesigns designs;
    for (int choice : {1, 2, 3}) {
        SCOPED_TRACE(choice);
        // A fresh menu for each choice, since the checks below need one that starts at 0 and not
        // closed.
        GameMenuScreenControl menu(nullptr);
        EXPECT_EQ(menu.choice(), 0);
        EXPECT_FALSE(menu.closed());
        // Selects the button directly, without cursor or input events, so only the button's link
        // to the choice is tested.
        game_menu_button(menu, choice).set_selected(true);
        EXPECT_EQ(menu.choice(), choice);
        EXPECT_TRUE(menu.closed());
    }
}

TEST(GameMenuScreenControl, EscapeOrAClickOutsideContinuesAndEveryEventIsSwallowed)
{
    GameMenuDesigns designs;
    GameMenuScreenControl menu(nullptr);
    // With this place and size the menu covers x from 100 to 399 and y from 50 to 249, which the
    // cursor positions below rely on.
    EXPECT_EQ(menu.position(), (orvel::math::Point2<int>(100, 50)));
    EXPECT_EQ(menu.dimensions(), (orvel::math::Dimensions2<int>(300, 200)));
    orvel::kiln::Input input;

    // Nothing that is not a choice closes it, yet nothing passes below.
    input.set_cursor_position(250, 150);
    EXPECT_TRUE(bool(menu.accepts(orvel::kiln::SelectPressEvent(input))));
    EXPECT_TRUE(bool(menu.handle(orvel::kiln::SelectPressEvent(input))));
    input.set_cursor_position(399, 249); // the last pixel inside
    EXPECT_TRUE(bool(menu.handle(orvel::kiln::SelectPressEvent(input))));
    EXPECT_TRUE(bool(menu.handle(orvel::kiln::KeyPressEvent(input, 13))));
    input.set_cursor_position(10, 10);
    // The cursor is now outside, where a press would mean continue; a release there, or a release
    // of key 27, is swallowed but chooses nothing.
    EXPECT_TRUE(bool(menu.handle(orvel::kiln::SelectReleaseEvent(input))));
    EXPECT_TRUE(bool(menu.handle(orvel::kiln::KeyReleaseEvent(input, 27))));
    EXPECT_EQ(menu.choice(), 0);
    EXPECT_FALSE(menu.closed());

    struct Case
    {
        const char* name;
        bool escape;
        orvel::math::Point2<int> at;
    };
    // The escape case keeps the cursor inside, so the key alone must close the menu. The clicks
    // fall one pixel out: x 99 against a left edge of 100, y 250 against a last row of 249.
    for (const Case& c : {Case{"escape", true, {250, 150}}, Case{"left of it", false, {99, 150}},
                          Case{"below it", false, {250, 250}}}) {
        SCOPED_TRACE(c.name);
        GameMenuScreenControl other(nullptr);
        input.set_cursor_position(c.at.x, c.at.y);
        if (c.escape)
            EXPECT_TRUE(bool(other.handle(orvel::kiln::KeyPressEvent(input, 27))));
        else
            EXPECT_TRUE(bool(other.handle(orvel::kiln::SelectPressEvent(input))));
        EXPECT_EQ(other.choice(), 1);
        EXPECT_TRUE(other.closed());
    }
}

// The title's font and colour are the title text style's: the menu reads no
// style at the title's own node (a holder makes the node it reads).
TEST(GameMenuScreenControl, TheTitleTakesItsLookFromTheTitleTextStyle)
{
    GameMenuDesigns designs;
    // The menu must be built before the registry is read, because building it makes the nodes
    // checked below.
    GameMenuScreenControl menu(nullptr);
    orvel::properties::PropertyManager* texts = orvel::kiln::find_property_manager("lang_property_manager_id");
    ASSERT_TRUE(texts);
    const auto nodes = texts->registry();
    EXPECT_TRUE(nodes.count("root/common/text_styles/title"));
    EXPECT_FALSE(nodes.count("root/gui/game_menu/title/text"));
}

} // namespace
