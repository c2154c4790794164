#pragma once
// The panel of a "performances" building: the hero pays money and time units
// to watch a performance and gains morale and magic units. The gain shrinks
// with every viewing of the same performance that day (a negative gain adds
// nothing), and enough viewings in one day teach a spell or raise a skill.
// Built like the food panel; buttons are built once. Main thread only.
#include "sun_vale/catalogues/SVPerformancesSceneObject.h"
#include "sun_vale/screens/panels/PricedItemsControl.h"

#include <string>

namespace orvel::kiln_game::sun_vale {

class Scene;

// The gain of the views-th viewing of a day: value − needs_k × value × views.
float performance_gain(float value, float needs_k, unsigned views);

class PerformanceButtonsControl : public PricedItemsControl
{
public:
    PerformanceButtonsControl(const std::string& group_name, Scene* scene);
    ~PerformanceButtonsControl() override;

    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    void buy(const std::string& name) override;

    const ButtonData* hovered_button() const { return hovered_button_data_; }

private:
    SVPerformancesSceneObject* catalogue() const;
    void show_tooltip(const SVPerformancesSceneObject::PerformanceDataProp& item);
    bool show_previews(const SVPerformancesSceneObject::PerformanceDataProp& item);
    void end_previews();

    ButtonData* hovered_button_data_ = nullptr;
};

} // namespace orvel::kiln_game::sun_vale
