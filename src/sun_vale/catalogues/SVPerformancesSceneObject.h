#pragma once
// The first layer's performances catalogue: groups of performances read from
// "root/scenes/<scene>/performances" (list "performances" at both levels).
// Each day's programme takes, per sub group, up to three performances drawn
// by weight with the runtime's rand (the demo-recorded generator); "new_day"
// forgets the programmes and the viewing counts, "performance_viewed"
// (group, name) counts a viewing.
//
// Saved: the day's counts and programmes (block version 0; a newer block
// throws). Main thread only.
#include "sun_vale/catalogues/PerformancesSceneObject.h"

#include <cstdint>

namespace orvel::kiln_game::sun_vale {

class SVPerformancesSceneObject : public PerformancesSceneObject
{
public:
    static constexpr std::int32_t io_version = 0;

    struct PerformanceDataProp : PerformanceRecord
    {
        // The weight in its sub group's draw; 0 keeps it off the programme.
        float probability = 1.0f;
        float price = 100.0f;
        float time = 5.0f;
        float morale = 5.0f;
        float magic_units = 0.0f;
        float needs_k = 0.25f;
        std::uint32_t learn_spell_views_count = 5;
        std::string spell_group;
        std::string spell_name;
        std::uint32_t skill_views_count = 3;
        std::string skill_name;
        std::uint32_t skill_value = 1;
    };

    ~SVPerformancesSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void activate() override;
    void on_action(const logic::BaseAction& action) override;
    const std::vector<std::string>& todays_performances(const std::string& group) override;

    const PerformanceDataProp* find_item(const std::string& group, const std::string& name) const override
    {
        return static_cast<const PerformanceDataProp*>(PerformancesSceneObject::find_item(group, name));
    }
    const PerformanceDataProp* item_at(const std::string& group, unsigned index) const override
    {
        return static_cast<const PerformanceDataProp*>(PerformancesSceneObject::item_at(group, index));
    }

private:
    void on_groups_changed(const std::string& text);
};

} // namespace orvel::kiln_game::sun_vale
