#pragma once
// A second-layer town with its HUD (HudObjectTown) for the inventory
// screen: the screen's layout and tooltip designs in the common property
// file, its pictures in the level (background 400 x 300 at (50, 40), item
// pictures 20 x 20, a 4 x 4 close mask at (420, 40) whose pixel (1, 1) is
// opaque black), the goods' names and effect texts in the language file,
// and a hero whose discipline is half its maximum (a factor of 1.25).
#include "ash_hollow/hud/HudObjectTown.h"

#include "ash_hollow/screens/inventory/AHInventoryScreenControl.h"
#include "sun_vale/home/InventoryItemSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"

#include <boost/make_shared.hpp>

#include <cstdint>
#include <string>

namespace ash_hollow_test {

inline std::string inventory_layout(const std::string& goods_columns = "2")
{
    return R"(<root><gui><interface>
    <exit-zones n_zones="1"><zone-0 position="0; 0" dimensions="10; 10"/></exit-zones>
    <money position="600; 440" dimensions="40; 40"/>
</interface>
<game_screens><inventory position="0; 0" dimensions="640; 480" items_rect_pos="100; 100"
    items_rect_dim="300; 200" items_columns="3" back_position="50; 40" close_mask_position="420; 40"
    tooltip_info_rt_pos="512; 100" index_offset="3; 4"><close-mask path="gui/interface/inventory_close"/>
</inventory></game_screens>
<inventory-screen><tooltip skills_offset_y="20"/><tooltip_goods n_cols=")" +
           goods_columns + R"(" dx="5" dy="6"/></inventory-screen>
</gui><common><tooltips><inventory/></tooltips></common></root>)";
}

struct InventoryScreenTown : HudObjectTown
{
    explicit InventoryScreenTown(const std::string& layout = inventory_layout()) : HudObjectTown(layout)
    {
        fixtures::Pixels mask = sun_vale_test::solid(4, 4, 0xff000001u);
        mask.argb[5] = 0xff000000u;
        mask.argb[6] = 0xfe000000u;
        sun_vale_test::LevelFolder::picture("main", "gui/interface/inventory_close", mask);
        remake_with({{"gui/interface/inventory", 400, 300, 0xff204060u},
                     {"inventory_items/a", 20, 20, 0xffff0000u},
                     {"inventory_items/b", 20, 20, 0xff00ff00u},
                     {"inventory_items/c", 20, 20, 0xff0000ffu},
                     {"inventory_items/d", 20, 20, 0xffffff00u},
                     {"inventory_items/goods", 30, 30, 0xff808080u},
                     {"inventory_items/silk", 10, 10, 0xffa0a0a0u}});
        test_files::write_file("texts_en.xml", R"(<root><goods_names_tooltips a="Apple" b="Bread"
            potion_x="Potion" silk="Silk" wool="Wool" gem="Gem"/>
            <common goods_skills_morale_desc="+%value% morale" goods_skills_magic_units_desc="+%value% magic"/>
            </root>)");
        orvel::kiln::Skin::destroy_instances();
        orvel::kiln::Skin::set_text_file(std::filesystem::absolute("texts_en.xml").string());
        orvel::kiln::Skin::set_language("en");
        orvel::kiln::Skin::create(&town.manifests);
        auto& discipline = town.scene->hero->skills.values["discipline"];
        discipline.value = 50;
        discipline.max_value = 100;
    }

    // Items of the name in the slot, each with the use actions
    // ("change_skills" records of stat and value).
    void add(const std::string& name, int count, const std::string& slot = "",
             const std::vector<std::pair<std::string, std::string>>& changes = {})
    {
        orvel::kiln_game::sun_vale::ActionVector uses;
        for (const auto& [stat, value] : changes) {
            auto change = boost::make_shared<orvel::kiln_game::NamedProperties>("change_skills");
            change->set_value("name", stat);
            change->set_value("value", value);
            uses.push_back(change);
        }
        for (int i = 0; i < count; ++i) {
            auto item =
                boost::make_shared<orvel::kiln_game::sun_vale::InventoryItemSceneObject>(name, slot.empty() ? name : slot);
            item->assign_use_actions(uses);
            town.scene->inventory->add_item(item, false);
        }
    }
};

} // namespace ash_hollow_test
