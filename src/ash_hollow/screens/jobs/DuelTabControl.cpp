#include "ash_hollow/screens/jobs/DuelTabControl.h"

#include "ash_hollow/screens/shops/BuildingScreenHost.h"
#include "game/gui/common/NamedProperties.h"
#include "game/logic/ActionLanguage.h"
#include "orvel/NumberText.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DuelButtonsControl.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

// The duel screen offers a way out of a round only to a hero who has a spell
// to draw (its skip button waits for a spell dearer than the mana left), so a
// hero without one could leave the duel through the game menu alone. Shields
// win no duel and do not count, as at the first layer's arena.
bool knows_a_duel_spell(const sun_vale::Scene& town)
{
    const sun_vale::SpellsSceneObject* spells = town.spells.get();
    if (!spells)
        return false;
    const unsigned count = spells->group_item_count("duel");
    for (unsigned i = 0; i < count; ++i) {
        const sun_vale::SpellsSceneObject::SpellPtr spell = spells->item_at("duel", i);
        if (spell && !sun_vale::DuelButtonsControl::is_shield_spell(spell->name) &&
            spells->is_learned("duel", spell->name))
            return true;
    }
    return false;
}

} // namespace

DuelTabControl::DuelTabControl(sun_vale::Scene* scene) : PushButtonTabControl(scene, "duel", "Begin Duel") {}

void DuelTabControl::begin_duel()
{
    sun_vale::Scene* town = scene();
    if (!town)
        return;
    if (!knows_a_duel_spell(*town)) {
        if (BuildingScreenHost* screen = host())
            screen->show_message_path("root/messages/@learn_any_spell");
        return;
    }
    if (town->duel_opponents)
        town->duel_opponents->open_duel_screen();
    auto close = boost::make_shared<NamedProperties>("close_screen");
    close->set_value("action_delay", orvel::format_float(-1.0f));
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{close}, town);
    // The layer's buildings leave "close_screen" to the other screens, so the
    // building screen under the duel is closed as Sleep closes it: the duel's
    // end then shows the town.
    if (BuildingScreenHost* screen = host())
        screen->close_building_screen();
}

} // namespace orvel::kiln_game::ash_hollow
