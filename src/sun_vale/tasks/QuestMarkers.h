#pragma once
// What the task icons over the buildings read of a scene's quests object:
// the quests in progress with the building and the character each names.
// The quests object offers it (the first layer's own scene has none); it is
// found through the scene's quests member by a cross cast.
// Main thread only.
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class Scene;

class QuestMarkers
{
public:
    struct Marker
    {
        std::string quest;
        // Empty when the quest's record names none.
        std::string building;
        std::string character;
    };

    virtual ~QuestMarkers() = default;
    // In the order of the set of quests in progress.
    virtual std::vector<Marker> quests_in_progress() const = 0;
};

// Null without a quests object or when it does not offer the markers.
const QuestMarkers* find_quest_markers(const Scene& scene);

} // namespace orvel::kiln_game::sun_vale
