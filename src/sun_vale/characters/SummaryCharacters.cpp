/*
 * Builds the opponents' summary entries by joining the generator's name, image and set with the
 * score table.
 */
#include "sun_vale/characters/SummaryCharacters.h"

#include "sun_vale/characters/OpponentsSceneObject.h"
#include "sun_vale/characters/SubjectImageGenerator.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

// Appends to out without clearing it. An opponent the generator has no character entry for gets an
// empty set name.
void add_summary_characters(SubjectImageGenerator& generator, const OpponentsSceneObject& opponents,
                            std::vector<SummaryCharacter>& out)
{
    for (const std::string& name : opponents.opponent_names) {
        SummaryCharacter character;
        character.name = generator.part_lists(name);
        const auto score = opponents.scores.find(name);
        character.value = score != opponents.scores.end() ? score->second : 0;
        const SubjectImage& image = generator.load_part_lists(name);
        auto found = generator.characters().find(name);
        character.image_set = found != generator.characters().end() ? found->second.set : std::string();
        // The entry gets its own copy, so it does not share the image object that the generator
        // returned.
        character.image = boost::make_shared<SubjectImage>(image);
        out.push_back(character);
    }
}

} // namespace orvel::kiln_game::sun_vale
