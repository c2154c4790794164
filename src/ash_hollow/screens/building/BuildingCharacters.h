#pragma once
// The people standing in a building: the characters of the active quests
// that belong to it (only on a screen opened while the building had no
// tasks) and the characters the quests object activated for it. They are
// layered character images drawn over the interior, fade in and out by
// their spot's alpha, and when exactly one of them can be clicked as the
// interior is revealed it is clicked on its own. A record's image belongs
// to the scene's character generator, which keeps it. Records live as long
// as the screen. Main thread only.
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Kiln {
class Graphics;
}
namespace orvel::kiln {
class ImageSpot;
}
namespace orvel::kiln_game {
struct NamedProperties;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
class SubjectImage;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

class BuildingCharacters
{
public:
    struct CharacterRecord
    {
        // The quest's name or the character's; also its placement design's key.
        std::string name;
        std::string building;
        std::string look;
        bool deactivated = false;
        bool input_enabled = true;
        sun_vale::SubjectImage* image = nullptr;
        boost::shared_ptr<orvel::kiln::ImageSpot> spot;
    };
    using Records = std::vector<CharacterRecord>;

    // The scene must outlive this object; `building` is the screen's
    // building name.
    BuildingCharacters(sun_vale::Scene& scene, const std::string& building);
    ~BuildingCharacters();

    // The active quests of this building get records; answers the interior
    // of the last such quest that names one (empty when none does). The
    // screen calls it only while the scene's task list is empty.
    std::string add_quest_characters();
    // Records for the activated characters of this building not yet shown.
    void add_activated_characters();
    // Adds a record when the character belongs to this building; the alpha
    // it starts at (0 fades it in). False when it was not added.
    bool add_simple_character(const std::string& name, int alpha = 255);
    bool has_simple_character(const std::string& name) const;
    void set_character_deactivated(const std::string& name, bool activate);

    // "activate_character" ("name", "activate", "final") and
    // "enable_character_input" ("name", "enabled"); a missing or empty
    // parameter makes the action do nothing.
    void activate_character(const NamedProperties& parameters);
    void enable_character_input(const NamedProperties& parameters);

    // With exactly one clickable record, runs its click actions as a click
    // would; true when it did.
    bool click_single_character();
    // The click on a record (a quest record runs its quest's actions, a
    // simple one its character's).
    void click(const CharacterRecord& record, bool quest) const;

    // Alpha steps of (int)(seconds x 255 + 0.5): quest records fade out
    // unless `quests_mode`; simple ones fade out while a hidden-object task
    // is active or they are deactivated, and in otherwise.
    void update_fades(float seconds, bool quests_mode, bool hidden_object_task_active);
    void draw(Kiln::Graphics& graphics);

    // Gives the record its image (head from choose_head) and placed spot.
    void set_up_character(CharacterRecord& record, const std::string& name, const std::string& look);

    const Records& quest_characters() const { return quest_characters_; }
    const Records& simple_characters() const { return simple_characters_; }
    Records& quest_characters() { return quest_characters_; }
    Records& simple_characters() { return simple_characters_; }

private:
    sun_vale::Scene* scene_ = nullptr;
    std::string building_;
    Records quest_characters_;
    Records simple_characters_;
};

} // namespace orvel::kiln_game::ash_hollow
