/*
 * Builds a running town whose quests, images and English texts are all small and known, so tests
 * can compare exact positions and strings. The layout and the scene description go to the base
 * town first; the constructor then swaps in the images, writes a text file and recreates the skin
 * so that it uses both. After that, complete() drives the town by sending the action that reports
 * a finished task set, and the town's log and attached list show what came of it.
 */
#pragma once
// A second-layer town with its HUD (HudObjectTown) for the quest awards:
// "quest_0" offers money (-150.5), an unknown award, three silk items and
// full morale; "quest_1" (the quest of the set "set_q") has an empty list;
// "quest_2" offers one silk and two mana potions (+8 magic units each).
// The panel's background is 201 x 101; the silk's use adds 10 morale (its
// award names the node of its use actions).
#include "ash_hollow/hud/HudObjectTown.h"

#include "ash_hollow/app/LayerRegistrations.h"
#include "sun_vale/tasks/TaskActions.h"

#include <filesystem>
#include <string>

namespace ash_hollow_test {

// The slots are 30 pixels apart, slot n starting at x = 10 + 30n, so a button's position tells
// which index it was given: x = 70 means slot 2.
inline const char* awards_layout()
{
    return R"(<root><gui><interface>
    <exit-zones n_zones="1"><zone-0 position="0; 0" dimensions="10; 10"/></exit-zones>
</interface>
<awards-control><background path="gui/awards/back"/>
    <slots><slot-0 position="10; 20"/><slot-1 position="40; 20"/><slot-2 position="70; 20"/><slot-3 position="100; 20"/></slots>
    <tooltip skills_offset_y="20"/></awards-control></gui>
<common><arrive_controllers><awards start_speed="400" delta_speed="4000"/></arrive_controllers><tooltips><inventory/></tooltips></common></root>)";
}

// Each name in an actions list refers to a child element of the same name. A second award of one
// kind therefore needs a name of its own, as add_inventory_item_1 does in quest_2. The
// actions_base values are full paths from the root, although this text holds only the part below
// the main scene.
inline std::string awards_town_xml()
{
    // The set set_q is tied to quest_1 through a dialog: the quest shows dlg_1, and the answer
    // there activates the set.
    return R"(<quests quests_count="1"><quests>
        <quest_0><awards actions="spend_money; bogus; add_inventory_item; set_max_morale">
            <spend_money value="-150.5"/><bogus/>
            <add_inventory_item name="silk" count="3" slot_name="" actions_base="root/scenes/main/items/silk_use"/>
            <set_max_morale/></awards></quest_0>
        <quest_2><awards actions="add_inventory_item; add_inventory_item_1">
            <add_inventory_item name="silk" count="1" actions_base="root/scenes/main/items/silk_use"/>
            <add_inventory_item_1 name="mana_potion" count="2" actions_base="root/scenes/main/items/potion_use"/>
        </awards></quest_2>
        <quest_1><awards actions=""/>
            <actions actions="show_dialog"><show_dialog name="dlg_1"/></actions></quest_1>
    </quests></quests>
    <dialogs><dlg_1 pages_count="1"><page_1 spots="talk">
        <talk answers="yes"><actions><yes actions="activate_task_set"><activate_task_set name="set_q"/></yes></actions></talk>
    </page_1></dlg_1></dialogs>
    <tasks><set_q><tasks tasks="sleep"/></set_q></tasks>
    <items>        <silk_use actions="change_skills"><change_skills name="morale" value="10"/></silk_use>
        <potion_use actions="change_skills"><change_skills name="magic_units" value="8"/></potion_use></items>)";
}

struct AwardsTown : HudObjectTown
{
    AwardsTown() : HudObjectTown(awards_layout(), awards_town_xml())
    {
        // Both sides of the background are odd, which lets a test see how the panel's centring
        // rounds.
        remake_with({{"gui/awards/back", 201, 101, 0xff303030u},
                     {"gui/interface/awards/money_normal", 20, 20, 0xffffff00u},
                     {"gui/interface/awards/silk_normal", 20, 20, 0xffa0a0a0u}});
        // The file goes to the working directory under a relative name, and the skin is then given
        // its absolute path. The placeholders %count%, %name% and %value% are filled in by the
        // code under test.
        test_files::write_file("texts_en.xml", R"(<root><gui><awards-control>
            <tooltip spend_money="%count% coins" max_morale_money="Full morale"
                add_inventory_item="%count% x %name%"/></awards-control></gui>
            <goods_names_tooltips silk="Silk" mana_potion="Potion"/>
            <common goods_skills_morale_desc="+%value% morale" goods_skills_magic_units_desc="+%value% magic"/></root>)");
        // The old skin goes first, and the text file and language are set before the new one is
        // created, so it starts with these texts.
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&town.manifests);
        // Done last, so that the list holds only what is attached after the town is set up.
        town.attached.clear();
    }
    // The set's name is sent as it is, without a check that such a set exists, so tests can also
    // complete unknown sets.
    void complete(const std::string& set)
    {
        town.send(orvel::kiln_game::sun_vale::NameAction(
            orvel::kiln_game::ash_hollow::action_id(orvel::kiln_game::ash_hollow::LayerAction::task_set_complete),
            set));
    }
};

} // namespace ash_hollow_test
