/*
 * Offers the bonus skill names to the property window; count fills the list that value_at reads,
 * so it has to be called first.
 */
#include "ash_hollow/hero/BonusSkillsPropertyValueSelecter.h"

#include "game/logic/BonusSkillNames.h"

#include <stdexcept>

namespace orvel::kiln_game::ash_hollow {

size_t BonusSkillsPropertyValueSelecter::count() const
{
    values_.clear();
    values_.push_back(work_morale_k);
    values_.push_back(work_mana_k);
    values_.push_back(hero_speed_k);
    values_.push_back(cources_speed_k);
    return values_.size();
}

// The pointer belongs to the stored string and is good only until the next count call.
const char* BonusSkillsPropertyValueSelecter::value_at(size_t index) const
{
    if (index >= values_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return values_[index].c_str();
}

} // namespace orvel::kiln_game::ash_hollow
