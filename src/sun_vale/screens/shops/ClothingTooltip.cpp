// The clothing shop's item tooltip, shared by its grid and its picked list.
#include "sun_vale/screens/shops/ClothingButtonsControl.h"

#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"

#include <cmath>

namespace orvel::kiln_game::sun_vale {

// Collects the title and one text line per skill and defence entry in a local panel, then lets
// make_info_tooltip turn the panel into the tooltip. An item with neither has a title only.
boost::shared_ptr<orvel::kiln::Tooltip> create_tooltip_info(const Scene& scene,
                                                            const ClothingsSceneObject::ClothingDataProp& item)
{
    orvel::ProfileScope profile("create_tooltip_info(const Scene&, const ClothingsSceneObject::ClothingData& cd)");
    const std::string manager = "common_property_manager_id";
    const std::string t = game_screen_path("clothing") + "/tooltip";
    const auto fonts = game_font_loader(scene);
    gui::SpotsPanel spots;

    // Items without a name text of their own go by their body part's name.
    const std::string own_title = "root/clothing_names/@" + item.name;
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // Without a skin there is no way to ask for the item's own text, so the sub-group's name is
    // used then too.
    const std::string title = skin && skin->text_exists(own_title)
                                  ? own_title
                                  : "root/clothing_group_names/@" + item.sub_group;
    const auto heading = gui::make_spots_panel_text_spot(screen_text(title), t + "/title", manager, fonts);
    spots.add_spot(heading);

    // The bonus lines stand one under another from the title's bottom edge:
    // from the panel's top the first would be drawn over the title.
    orvel::math::Point2<int> heading_at;
    heading->position(heading_at);
    orvel::math::Dimensions2<int> heading_size;
    heading->dimensions(heading_size);
    int y = heading_at.y + heading_size.height;
    // Adds one line at the running y, which it holds by reference, then moves y down by the line's
    // measured height. A title at y 10 with height 20 puts the first line at 30; if that line is
    // 15 high, the next stands at 45.
    const auto line = [&](const std::wstring& text, const std::string& spot) {
        auto made = gui::make_spots_panel_text_spot(text, t + spot, manager, fonts);
        // Replaces whatever position the design gives the spot, since all lines of one kind share
        // a design node and would otherwise coincide.
        made->set_position({0, y});
        orvel::math::Dimensions2<int> size;
        made->dimensions(size);
        y += size.height;
        spots.add_spot(made);
    };
    for (const auto& [skill, value] : item.skills) {
        orvel::TextParams params;
        params.set_text(L"%skill_name%", screen_text("root/skill_names/@" + skill));
        // Skill bonuses are shown as whole numbers cut towards zero, so 2.9 reads 2; defence
        // values below keep their fraction.
        params.set_int(L"%value%", static_cast<int>(std::trunc(value)));
        line(screen_text("root/clothings/info/@improve_skill", params), "/improve_skill");
    }
    // Continues from the y the skill lines left, so defence stands beneath them.
    for (const auto& [element, value] : item.defence) {
        orvel::TextParams params;
        params.set_text(L"%type%", screen_text("root/duel_element_names/@" + element));
        params.set_float(L"%value%", value);
        line(screen_text("root/common/@goods_tooltip_defence", params), "/defence");
    }
    return make_info_tooltip(spots, scene);
}

} // namespace orvel::kiln_game::sun_vale
