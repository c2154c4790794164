/*
 * Builds a complete small game town for the home screen tests. The inline functions supply the
 * catalogue, layer positions, texts and layout as XML, and the HomeTown constructor puts them to
 * use in a fixed order: the HUD town first, then the level's files, the resource load, the texts
 * and skin, and last the hero's money and the action handlers. Tests then change state through
 * scene() and furnitures(), and read results back from the recorded texts and actions.
 */
#pragma once
// A second-layer town with a HUD, a furniture catalogue, the home picture
// and the language texts the home screens show, all written as real files
// into the test's folder: the home's "layer_positions.xml" and its pieces as
// PNG files in the level folder. The home has the parts "bed" (three sets,
// each 40x40 at (10, 10), solid but for a clear top-left quarter), "rug"
// (one set, 20x10 at (0, 60)) and "decor" (one set, the whole 100x80 room at
// alpha 40, beneath everything). The operation-impossible texts shown are
// recorded.
#include "ash_hollow/hud/HudObjectTown.h"

#include "ash_hollow/scene/AHMessagesSceneObject.h"
#include "sun_vale/catalogues/FurnituresSceneObject.h"
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel_kiln_gui/skin/Skin.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace ash_hollow_test {

// A fragment with two top-level elements and no root, meant to be placed inside a larger document.
// Names in the furnitures and pets lists have to match the child elements. The beds' prices all
// differ, so a price alone tells which bed a panel shows, and bed3 has both a gain and a loss to
// display.
inline const char* home_town_furnitures()
{
    return R"(<furnitures groups="home">
    <home furnitures="bed1; bed2; bed3; rug1">
        <bed1 sub_group="bed" price="100"/>
        <bed2 sub_group="bed" price="120"/>
        <bed3 sub_group="bed" price="150" skills="charm" skills_sleep="charm">
            <skills><charm value="2.5"/></skills><skills_sleep><charm value="-0.4"/></skills_sleep>
        </bed3>
        <rug1 sub_group="rug" price="10" inventory="true" buy_once="true"/>
    </home>
</furnitures>
<pets groups="zoo">
    <zoo pets="cat; owl">
        <cat sub_group="c" morale="3" skills="magic_units; morale">
            <skills><magic_units value="2.5"/><morale value="-1.5"/></skills>
        </cat>
        <owl sub_group="o" morale="0"/>
    </zoo>
</pets>)";
}

class RecordedText : public orvel::kiln_game::ash_hollow::OperationImpossibleTextView
{
public:
    // Appends instead of replacing, so a test can see how often and in what order texts were shown
    // as well as what they said.
    void show_text(const std::wstring& text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

// Installs the recording text maker for the fixture's life.
struct RecordedTextMaker
{
    RecordedTextMaker() : previous(orvel::kiln_game::ash_hollow::operation_impossible_text_maker())
    {
        // Every request gets the same view, whatever the scene or names, so all texts end up in
        // one list. The lambda holds this pointer, so the object must stay where it is while
        // installed.
        orvel::kiln_game::ash_hollow::operation_impossible_text_maker() =
            [this](orvel::kiln_game::sun_vale::Scene&, const std::string&, const std::string&) { return text; };
    }
    // Puts back the maker found at construction. Where several of these overlap, they have to go
    // in reverse order, or an outer one's maker would be restored too late or lost.
    ~RecordedTextMaker() { orvel::kiln_game::ash_hollow::operation_impossible_text_maker() = previous; }
    // A copy would restore the maker a second time, and the installed lambda would still point at
    // the original. Deleting the copies also rules out moves.
    RecordedTextMaker(const RecordedTextMaker&) = delete;
    RecordedTextMaker& operator=(const RecordedTextMaker&) = delete;

    boost::shared_ptr<RecordedText> text = boost::make_shared<RecordedText>();
    orvel::kiln_game::ash_hollow::OperationImpossibleTextMaker previous;
};

// The three beds share one position and depth, so swapping variants changes the colour and nothing
// else. Depths rise from the decor at 0 through the rug at 1 to the beds at 2. A bed covers 10 to
// 49 on both axes, clear of the rug, which starts at y 60.
inline const char* home_town_layer_positions()
{
    return R"(<root><home>
    <decor><decor1><contour position="0; 0" deep_level="0"/></decor1></decor>
    <rug><rug1><contour position="0; 60" deep_level="1"/></rug1></rug>
    <bed>
        <bed1><contour position="10; 10" deep_level="2"/></bed1>
        <bed2><contour position="10; 10" deep_level="2"/></bed2>
        <bed3><contour position="10; 10" deep_level="2"/></bed3>
    </bed>
</home></root>)";
}

// Tests compare finished strings, so a change of wording here changes their expectations.
// Percent-marked names are filled in by the screens: "Price %price%" becomes "Price 150" for bed3.
inline const char* home_town_texts()
{
    return R"(<root><messages game_is_over="The end" furniture_bought="Bought %name%"/>
    <common not_enough_money="Not enough money" buy_furniture="Buy" furniture_price="Price %price%"
            home_back="Back"/>
    <furniture_names bed1="Plain bed" bed2="Wide bed" bed3="Canopy bed" rug1="Rug"/>
    <skill_names charm="Charm" magic_units="Mana" morale="Morale"/>
    <pet_names cat="Cat" owl="Owl"/>
    <home-info furniture_header="Morale %value%" pets_header="Mana %value%" furniture_morale="fm %value%"
               furniture_mana="fa %value%" pets_morale="pm %value%" pets_mana="pa %value%" close="Close"
               sleep="Sleep"/>
    <common_info_tooltip improve_text="Improves:" improve_text_sleep="While sleeping:"
                         improve_param="%param_name% %count%"/>
</root>)";
}

// The HUD's layout with the home screens' design.
inline std::string home_town_layout()
{
    return R"(<root><gui><interface>
    <exit-zones n_zones="1"><zone-0 position="0; 0" dimensions="10; 10"/></exit-zones>
</interface>
<home-customize-client>
    <pets><cat position="200; 100" dimensions="10; 10"/></pets>
    <pets_tooltip position="5; 6" skills_lines_offset="20"/>
    <person position="10; 10" dimensions="300; 300" scale="0.5" subject_image_position="5; 5">
        <tooltip position="120; 0" skills_lines_offset="20"/>
    </person>
</home-customize-client>
</gui></root>)";
}

struct HomeTown
{
    // Anything in more_xml lands after the closing pets tag, so it must be made of whole sibling
    // elements.
    explicit HomeTown(const std::string& more_xml = "") : hud(home_town_layout(), home_town_furnitures() + more_xml)
    {
        const std::string level = sun_vale_test::LevelFolder::level("main");
        std::filesystem::create_directories(level + "/character/home");
        test_files::write_file(level + "/character/home/layer_positions.xml", home_town_layer_positions());
        const std::string pieces = "character/home/home/";
        // Opaque colours in ARGB order, one per bed; the golden test recognises bed1 and bed3 by
        // them.
        const std::uint32_t bed_colours[] = {0xffc04040u, 0xff40c040u, 0xff4040c0u};
        for (int set = 1; set <= 3; ++set) {
            fixtures::Pixels bed = sun_vale_test::solid(40, 40, bed_colours[set - 1]);
            // Clears bed pixels 0 to 19 on both axes, which is 10 to 29 in the room. Room point
            // (15, 15) is bed pixel (5, 5) and sees through to the decor, while (40, 40) is pixel
            // (30, 30) and solid.
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 20; ++x)
                    bed.argb[std::size_t(y) * 40 + std::size_t(x)] = 0x00000000u;
            // The folders repeat the nesting of the positions file, part, then variant, then
            // contour, so the two must be changed together.
            sun_vale_test::LevelFolder::picture("main", pieces + "bed/bed" + std::to_string(set) + "/contour",
                                                bed);
        }
        sun_vale_test::LevelFolder::picture("main", pieces + "rug/rug1/contour",
                                            sun_vale_test::solid(20, 10, 0xff806020u));
        // Alpha 0x28 is 40 of 255, so the decor tints what lies behind it without hiding it.
        sun_vale_test::LevelFolder::picture("main", pieces + "decor/decor1/contour",
                                            sun_vale_test::solid(100, 80, 0x28808080u));
        // The cat: alpha 49 in its left column, 50 elsewhere.
        fixtures::Pixels cat = sun_vale_test::solid(10, 10, 0x32a0a0a0u);
        // Overwrites column 0 with 0x31, one below the 0x32 used elsewhere. With the cat laid out
        // at x 200, a cursor at 200 falls on alpha 49 and one at 205 on alpha 50.
        for (int y = 0; y < 10; ++y)
            cat.argb[std::size_t(y) * 10] = 0x31a0a0a0u;
        sun_vale_test::LevelFolder::picture("main", "character/home/pets/cat", cat);
        // The positions and pictures above must be on disk before this load.
        scene().scene_resources->load();
        sun_vale_test::load_all(*scene().scene_resources);
        test_files::write_file("texts_en.xml", home_town_texts());
        // An absolute path keeps the text file findable whatever the working directory is later.
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&hud.town.manifests);
        // Enough for the whole furniture catalogue above, 100 + 120 + 150 + 10 = 380, so a test
        // about refusal has to lower it.
        scene().hero->params.money = 1000.0f;
        auto& bus = hud.town.running.session->dispatcher();
        // Records the two purchase actions in the order they arrive; other actions leave no entry.
        // Capturing id as a plain pointer is fine because string literals last for the whole run.
        for (const char* id : {"money_spent", "furniture_buyed"})
            bus.register_handler(orvel::kiln_game::logic::ActionId(id),
                                 [this, id](const orvel::kiln_game::logic::BaseAction&) { actions.push_back(id); });
    }

    orvel::kiln_game::ash_hollow::AHScene& scene() { return *hud.town.scene; }
    orvel::kiln_game::sun_vale::FurnituresSceneObject& furnitures() { return *scene().furnitures; }

    // Declared before hud so that the recording maker is installed before the town is built and
    // removed after the town is destroyed. Being non-copyable, it also keeps HomeTown from being
    // copied, which the handlers' captured this pointer relies on.
    RecordedTextMaker text_maker;
    HudObjectTown hud;
    std::vector<std::string> actions;
};

} // namespace ash_hollow_test
