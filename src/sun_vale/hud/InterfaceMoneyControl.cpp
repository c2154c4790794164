/*
 * Counts announced money changes down and turns the result into a panel. add_pending records a
 * change, update lowers the delays and rebuilds the spots, and on_draw paints what update built
 * last. The list and its running sum must change together, because the shown amount uses only the
 * sum while the delays sit in the list.
 */
#include "sun_vale/hud/InterfaceMoneyControl.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneResourcesLoaders.h"
#include "orvel/Profiler.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/SVInterfaceControl.h"
#include "sun_vale/scene/Scene.h"

#include <locale>
#include <sstream>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const money_path = "root/gui/interface/money";

} // namespace

InterfaceControl::MoneyControl::MoneyControl(SVInterfaceControl* owner)
    : interface(owner), properties(this, money_path, "common_property_manager_id")
{
    interface->attach(this);
}

InterfaceControl::MoneyControl::~MoneyControl() = default;

// With 500 money, 100 of it announced for 2 seconds, the counter shows 400 until the updates add
// up to 2 seconds, then 500.
void InterfaceControl::MoneyControl::add_pending(float amount, float delay)
{
    pending_sum += amount;
    pending.emplace_back(amount, delay);
}

void InterfaceControl::MoneyControl::update(float seconds)
{
    orvel::ProfileScope profile("InterfaceControl::MoneyControl::update");
    // erase returns the entry after the removed one, so the iterator is advanced by hand only when
    // an entry stays.
    for (auto entry = pending.begin(); entry != pending.end();) {
        entry->second -= seconds;
        if (entry->second <= 0) {
            pending_sum -= entry->first;
            entry = pending.erase(entry);
        } else {
            ++entry;
        }
    }
    // The delays above run down even while there is no hero; the panel then keeps its last
    // content.
    HeroSceneObject* hero = interface->hero();
    if (!hero)
        return;
    const float value = hero->params.money - pending_sum;
    // shown starts at -1, so a first amount of 0 still counts as a change and builds the panel.
    if (value == shown)
        return;
    shown = value;
    panel.clear();
    Scene* town = interface->scene();
    const std::string manager = "common_property_manager_id";
    panel.add_spot(gui::make_spots_panel_image_spot(
        std::string(money_path) + "/back", manager,
        make_scene_resources_image_loader(town ? town->scene_resources : boost::shared_ptr<SceneResourcesObject>())));
    std::wostringstream text;
    text.imbue(std::locale::classic());
    text << shown;
    panel.add_spot(gui::make_spots_panel_text_spot(
        text.str(), std::string(money_path) + "/text", manager,
        gui::make_game_resources_font_loader(town ? game_resources(*town) : boost::shared_ptr<GameResources>())));
}

void InterfaceControl::MoneyControl::on_draw(Kiln::Graphics* graphics)
{
    panel.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
