#pragma once
// What the characters read of two catalogues of the scene's object table:
// the vehicles (a walking subject takes its speed from the vehicle it
// rides) and the opponents (the saved-game summary lists their generated
// characters). The catalogue objects implement these views; the characters
// find them with a dynamic_cast of the table's member, and a catalogue
// without the view counts as empty.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class VehicleCatalogueView
{
public:
    virtual ~VehicleCatalogueView() = default;
    // The vehicle's speed (distance per second); none when the catalogue
    // has no such vehicle.
    virtual std::optional<float> vehicle_speed(const std::string& group, const std::string& name) const = 0;
};

class OpponentRosterView
{
public:
    virtual ~OpponentRosterView() = default;
    // The opponents' ids in list order.
    virtual std::vector<std::string> opponent_names() const = 0;
    // The opponent's points; 0 for a name the list doesn't hold.
    virtual std::int32_t opponent_value(const std::string& name) const = 0;
};

} // namespace orvel::kiln_game::sun_vale
