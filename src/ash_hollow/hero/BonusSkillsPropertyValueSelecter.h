#pragma once
// The property window's pick list of a bonus's "skills": the four skills
// that callers ask the timed bonuses for, in a fixed order. Design mode only.
#include "properties/PropertyValueSelecter.h"

#include <string>
#include <vector>

namespace orvel::kiln_game::ash_hollow {

class BonusSkillsPropertyValueSelecter : public orvel::properties::StringListPropertyValueSelecter
{
public:
    bool option1() const override { return false; }
    bool option2() const override { return true; }
    bool option3() const override { return true; }
    bool is_valid() const override { return true; }
    // Fills the list afresh and answers 4.
    size_t count() const override;
    // Throws std::out_of_range past the list filled by count.
    const char* value_at(size_t index) const override;

private:
    mutable std::vector<std::string> values_;
};

} // namespace orvel::kiln_game::ash_hollow
