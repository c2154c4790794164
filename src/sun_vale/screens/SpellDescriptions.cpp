/*
 * Hands out one shared describer slot, built on first use, and chooses between it and the stored
 * text.
 */
#include "sun_vale/screens/SpellDescriptions.h"

#include "sun_vale/screens/PanelKit.h"

namespace orvel::kiln_game::sun_vale {

SpellDescriber& spell_describer()
{
    static SpellDescriber describer;
    return describer;
}

std::vector<std::wstring> spell_screen_description_lines(const std::string& scene,
                                                         const SpellsSceneObject::SpellDataProp& spell)
{
    // The slot is tested first because calling an empty boost::function throws.
    if (!spell.duel_spells.empty() && spell_describer())
        return spell_describer()(scene, spell);
    return {screen_text("root/spell_descs/global/@" + spell.name)};
}

} // namespace orvel::kiln_game::sun_vale
