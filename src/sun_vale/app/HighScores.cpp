/*
 * Replaces the given records with generated rivals, joining numbers from the common properties
 * with a name and head from the character generator. The generator is activated with the resources
 * before the loop and deactivated after it.
 */
#include "sun_vale/app/HighScores.h"

#include "orvel/NumberText.h"
#include "orvel_kiln_gui/common/GuiUtils.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "sun_vale/characters/SubjectImageGenerator.h"

namespace orvel::kiln_game::sun_vale {

void HighScores::make_default_records(std::vector<HighScoreRecord>& records,
                                      const boost::shared_ptr<GameResources>& resources)
{
    SubjectImageGenerator generator;
    generator.activate(resources);
    records.clear();
    for (int n = 1; n <= default_count; ++n) {
        orvel::kiln::KilnPropertyHolder holder("root/highscores/record_" + std::to_string(n),
                                               orvel::kiln::kCommonPropertyManagerId);
        HighScoreRecord record;
        // The random number is only the default handed to int_value, yet it is drawn whether or
        // not the property is set.
        record.points = static_cast<std::uint32_t>(
            holder.int_value("points", orvel::math::round_to_int(orvel::kiln::random_float(5000.0f, 22500.0f))));
        record.days = static_cast<std::uint32_t>(
            holder.int_value("days", orvel::math::round_to_int(orvel::kiln::random_float(100.0f, 200.0f))));
        // One key serves both name and head, so they belong to the same character; n = 3 gives
        // high_score_3.
        const std::string key = "high_score_" + std::to_string(n);
        record.name = generator.part_lists(key);
        generator.load_part_lists(key).compose_image(record.head, {"head"}, true);
        records.push_back(record);
    }
    generator.deactivate();
}

} // namespace orvel::kiln_game::sun_vale
