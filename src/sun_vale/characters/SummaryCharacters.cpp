#include "sun_vale/characters/SummaryCharacters.h"

#include "sun_vale/characters/CatalogueLookups.h"
#include "sun_vale/characters/SubjectImageGenerator.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

void add_summary_characters(SubjectImageGenerator& generator, const OpponentRosterView& opponents,
                            std::vector<SummaryCharacter>& out)
{
    for (const std::string& name : opponents.opponent_names()) {
        SummaryCharacter character;
        character.name = generator.part_lists(name);
        character.value = opponents.opponent_value(name);
        const SubjectImage& image = generator.load_part_lists(name);
        auto found = generator.characters().find(name);
        character.image_set = found != generator.characters().end() ? found->second.set : std::string();
        character.image = boost::make_shared<SubjectImage>(image);
        out.push_back(character);
    }
}

} // namespace orvel::kiln_game::sun_vale
