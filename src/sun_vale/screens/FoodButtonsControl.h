#pragma once
// The panel of a "foods" building: the meals and pastimes of one food
// catalogue group as a grid of buttons. Hovering shows the item's framed
// tooltip and previews the hero's time units and morale in the HUD; a press
// buys and consumes the item at once. Once the hero has eaten, further food
// is refused unless an open eat-food task asks for it; the day's discount
// may make one food free, which is claimed only when the meal goes through
// and reports no money spent. A hero short of time units eats into the
// day's end; one with none (or fewer) is refused. Buttons are built once;
// main thread only.
#include "sun_vale/catalogues/FoodsSceneObject.h"
#include "sun_vale/screens/panels/PricedItemsControl.h"

#include <string>

namespace orvel::kiln_game::sun_vale {

class Scene;
struct NamePairAction;

// The "food_eaten" record this shop announces (group, food).
NamePairAction make_food_eaten_action(const std::string& group, const std::string& food);

class FoodButtonsControl : public PricedItemsControl
{
public:
    // `group_name` is the catalogue group, the discount place and the
    // building name.
    FoodButtonsControl(const std::string& group_name, Scene* scene);
    ~FoodButtonsControl() override;

    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    void buy(const std::string& name) override;
    std::string name_at(const orvel::math::Point2<int>& point);
    // The HUD preview of what buying the item would leave the hero with.
    void show_preview(const FoodsSceneObject::FoodDataProp& item);

    const std::string& hovered_name() const { return hovered_name_; }
    const orvel::kiln::Control& content() const { return content_; }

private:
    void show_tooltip(const FoodsSceneObject::FoodDataProp& item);
    void drop_hover();
    void end_previews();
    // An open eat-food task of this group (or any) and this food (or any).
    bool eat_food_task_allows(const std::string& food) const;
    void announce_free_food(const std::string& food);

    std::string hovered_name_;
};

} // namespace orvel::kiln_game::sun_vale
