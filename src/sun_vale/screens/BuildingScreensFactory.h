#pragma once
// The maker of the building screens that open when the hero arrives at a
// building. Declared with its final name so that the scene can hold one; the
// screens come with their own concern.
namespace orvel::kiln_game::sun_vale {

class BuildingScreensFactory
{
public:
    virtual ~BuildingScreensFactory() = default;
};

} // namespace orvel::kiln_game::sun_vale
