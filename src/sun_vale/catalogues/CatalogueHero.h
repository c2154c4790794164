#pragma once
// What the catalogues change on the scene's hero and read of it. The hero's
// class implements this view; until it does, the catalogues that change the
// hero (goods, furniture) and the opponents' faculty draw find no view and
// leave the hero alone. Main thread only.
#include <string>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

class CatalogueHero
{
public:
    virtual ~CatalogueHero() = default;
    // "time_units", "magic_units" and "morale" change those values; any
    // other name is a skill: its maximum grows by `max_delta` and its value
    // becomes the smaller of value + `delta` and the new maximum.
    virtual void change_param(const std::string& name, float delta, float max_delta) = 0;
    // The hero's faculty name.
    virtual std::string faculty() const = 0;
};

// The scene's hero as the catalogues see it, or null when the scene has no
// hero or its hero offers no such view.
CatalogueHero* catalogue_hero(const logic::BaseScene* scene);

} // namespace orvel::kiln_game::sun_vale
