/*
 * Finds the hero through two run-time casts, scene to object table and hero to view; either one
 * failing gives null.
 */
#include "sun_vale/catalogues/CatalogueHero.h"

#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/scene/SceneObjectTable.h"

namespace orvel::kiln_game::sun_vale {

CatalogueHero* catalogue_hero(const logic::BaseScene* scene)
{
    const auto* table = dynamic_cast<const SceneObjectTable*>(scene);
    if (!table || !table->hero)
        return nullptr;
    return dynamic_cast<CatalogueHero*>(table->hero.get());
}

} // namespace orvel::kiln_game::sun_vale
