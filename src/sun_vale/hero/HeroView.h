#pragma once
// What the layer's other concerns read and change of the scene's hero: the
// catalogues change its parameters and read its faculty, the tasks and the
// requirements helper read its money, skills, job, vehicle and prices. The
// hero's class implements it; a scene without a hero gives none and every
// reader takes its "no hero" path (the goods and furniture leave the hero
// alone, the opponents' draw skips no faculty, the tasks that read the hero
// wait). Main thread only.
#include <string>
#include <vector>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::sun_vale {

class HeroView
{
public:
    virtual ~HeroView() = default;
    // "time_units", "magic_units" and "morale" change those values; any
    // other name is a skill: its maximum grows by `max_delta` and its value
    // becomes the smaller of value + `delta` and the new maximum.
    virtual void change_param(const std::string& name, float delta, float max_delta) = 0;
    // The hero's faculty name.
    virtual std::string faculty() const = 0;
    virtual float money() const = 0;
    // 0 for a skill the hero has no entry for.
    virtual float skill(const std::string& skill) const = 0;
    // Empty when the hero has no job.
    virtual std::string job_name() const = 0;
    virtual std::string vehicle_group() const = 0;
    virtual std::string vehicle_name() const = 0;
    // The price after the hero's charm discount and the building's.
    virtual float discounted_price(float price, const std::string& building) const = 0;
    // The hero's skill names in the hero's own order (the skills picker
    // offers them). None by default.
    virtual std::vector<std::string> skill_names() const { return {}; }
    // The third name (the subject) the hero's character image was created
    // with: the clothing catalogue's group paths end in it. Empty while the
    // hero has no image.
    virtual std::string character_image_name() const { return {}; }
};

// The scene's hero as this view, or null when the scene has no hero or its
// hero offers no such view.
HeroView* hero_view(const logic::BaseScene* scene);

} // namespace orvel::kiln_game::sun_vale
