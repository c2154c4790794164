#pragma once
// The developer picker of a hero parameter or skill: "time_units",
// "magic_units", "morale", then the current scene's hero's skills. Design
// mode only; main thread only.
#include "sun_vale/catalogues/CatalogueListSelecter.h"

#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::sun_vale {

class SkillsPropertyValueSelecter : public CatalogueListSelecter
{
public:
    // The window reads the second option for its second and third flags.
    SkillsPropertyValueSelecter(bool option1, bool option2) : CatalogueListSelecter(option1, option2, option2)
    {
    }

protected:
    void fill(Scene& scene, std::vector<std::string>& values) const override;
};

boost::shared_ptr<SkillsPropertyValueSelecter> make_skills_selecter(bool option1, bool option2);

} // namespace orvel::kiln_game::sun_vale
