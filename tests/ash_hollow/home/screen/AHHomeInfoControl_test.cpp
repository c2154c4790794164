// The home's info panel and button bar in a town: the sums of the placed
// furniture's bonuses, "sleep" asking for the stat effects of positive sums
// only, Escape, and the person toggle kept in the home object through a save
// and a load.
#include "HomeTown.h"

#include "ash_hollow/home/AHHomeSceneObject.h"
#include "ash_hollow/home/screen/AHHomeInfoControl.h"
#include "ash_hollow/home/screen/AHHomeInterfaceControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game_logic/LogicTestHelpers.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"

#include <gtest/gtest.h>

namespace {

using namespace ash_hollow_test;
namespace ah = orvel::kiln_game::ash_hollow;

// (bed3's morale, its mana) -> the effects "sleep" asks for.
TEST(AHHomeInfoControl, SleepAsksForTheEffectsOfPositiveSums)
{
    // A sum of 0 or below asks for nothing, and the two sums are judged separately: 2 and -1 still
    // ask for morale. When both are positive, morale comes first.
    const std::vector<std::tuple<float, float, std::vector<std::string>>> cases = {
        {0, 0, {}},
        {0, 1.5f, {"effect:magic_units"}},
        {2, 1.5f, {"effect:morale", "effect:magic_units"}},
        {2, -1, {"effect:morale"}},
    };
    for (const auto& [morale, mana, effects] : cases) {
        // A new town for each row, so that no placed item or log entry carries over.
        HomeTown home;
        const auto bed = home.furnitures().find_item("home", "bed3");
        ASSERT_TRUE(bed);
        bed->morale = morale;
        bed->magic = mana;
        // Only placed furniture is summed: the key is the part of the home, the value the item
        // standing there. With one piece placed, the totals equal the bed's own values.
        home.furnitures().placed_items["bed"] = "bed3";
        ah::AHHomeInfoControl info(&home.scene());
        int slept = 0;
        info.on_sleep = [&slept] { ++slept; };
        EXPECT_FLOAT_EQ(info.total_morale(), morale);
        EXPECT_FLOAT_EQ(info.total_mana(), mana);
        // Drops whatever the setup logged, so the comparison sees only what the button asks for.
        home.hud.town.log.clear();
        info.sleep_button().callback()();
        EXPECT_EQ(home.hud.town.log, effects) << morale << "/" << mana;
        // The callback runs in the row without effects as well: sleeping does not depend on a
        // bonus.
        EXPECT_EQ(slept, 1);
    }
}

TEST(AHHomeInfoControl, TheTextsShowTheSumsAndEscapeCloses)
{
    HomeTown home;
    {
        // With nothing placed, each of the six texts still shows a 0 instead of being left out.
        ah::AHHomeInfoControl empty(&home.scene());
        EXPECT_EQ(empty.value_texts(),
                  (std::vector<std::wstring>{L"Morale 0", L"Mana 0", L"fm 0", L"fa 0", L"pm 0", L"pa 0"}));
    }
    const auto bed = home.furnitures().find_item("home", "bed3");
    bed->morale = 2;
    bed->magic = 1.5f;
    home.furnitures().placed_items["bed"] = "bed3";
    ah::AHHomeInfoControl info(&home.scene());
    // The morale total stands under "furniture_header", the mana total under
    // "pets_header", as designed.
    EXPECT_EQ(info.value_texts(),
              (std::vector<std::wstring>{L"Morale 2", L"Mana 1.5", L"fm 2", L"fa 1.5", L"pm 0", L"pa 0"}));

    orvel::kiln::Input input;
    // Escape is taken even when no callback is set, so it does not pass on to whatever stands
    // behind the panel.
    EXPECT_TRUE(info.handle(orvel::kiln::KeyPressEvent(input, 27)).value) << "without on_close";
    int closed = 0;
    info.on_close = [&closed] { ++closed; };
    EXPECT_TRUE(info.handle(orvel::kiln::KeyPressEvent(input, 27)).value);
    EXPECT_EQ(closed, 1);
    // Other keys and a press of the cursor's button are left for others to handle.
    EXPECT_FALSE(info.handle(orvel::kiln::KeyPressEvent(input, 13)).value);
    EXPECT_FALSE(info.handle(orvel::kiln::SelectPressEvent(input)).value);
    info.close_button().callback()();
    // The button runs the same callback as Escape, which makes the second call.
    EXPECT_EQ(closed, 2);
}

TEST(AHHomeInterfaceControl, ThePersonToggleIsKeptThroughASaveAndALoad)
{
    HomeTown home;
    std::string bytes;
    {
        ah::AHHomeInterfaceControl bar(&home.scene());
        std::vector<bool> person;
        bar.on_person_toggled = [&person](bool shown) { person.push_back(shown); };
        // An update is when a stored toggle is brought back, so with nothing stored it must not
        // report one.
        bar.on_update(0.1f);
        EXPECT_TRUE(person.empty()) << "nothing stored yet";
        bar.person_button().callback()();
        EXPECT_EQ(person, std::vector<bool>{true});
        EXPECT_TRUE(bar.person_button().is_selected());
        // Switched on before the save so that the check after the load can show that this toggle,
        // unlike the person's, is not kept.
        bar.info_button().callback()();
        EXPECT_TRUE(bar.info_button().is_selected());
        // Saved from the home object, not from the bar: the click has already written the toggle
        // there.
        bytes = logic_test::saved_shared(ah::AHHomeSceneObject::find(&home.scene()));
    }
    const auto stored = ah::AHHomeSceneObject::find(&home.scene());
    ASSERT_TRUE(stored);
    // The old home object leaves before the loaded one joins; otherwise find() could return the
    // old one, and the new bar would restore from that.
    home.scene().remove_object(stored.get());
    logic_test::LoadStream load(bytes);
    const auto loaded = load.read_shared<ah::AHHomeSceneObject>();
    ASSERT_TRUE(loaded);
    home.scene().add_object(loaded);
    ASSERT_EQ(ah::AHHomeSceneObject::find(&home.scene()), loaded);

    ah::AHHomeInterfaceControl again(&home.scene());
    std::vector<bool> person;
    again.on_person_toggled = [&person](bool shown) { person.push_back(shown); };
    // Construction alone restores nothing, which gives the owner time to set on_person_toggled
    // before the first update calls it.
    EXPECT_FALSE(again.person_button().is_selected());
    again.on_update(0.1f);
    again.on_update(0.1f);
    EXPECT_TRUE(again.person_button().is_selected());
    EXPECT_EQ(person, std::vector<bool>{true}) << "restored once, on the first update";
    EXPECT_FALSE(again.info_button().is_selected());
    again.person_button().callback()();
    // The second bar writes to the loaded object, so switching off is stored as well as switching
    // on.
    EXPECT_FALSE(loaded->customize_toggle());
}

} // namespace
