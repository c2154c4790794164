#pragma once
// The first layer's inventory screen: a modal control over the game screen
// that shows one icon per inventory slot (the slot's last item's picture)
// over the background "gui/interface/inventory", in a grid of
// "items_columns" columns inside the rectangle "items_rect_pos" /
// "items_rect_dim" (last row and block centred), with the slot's count
// beside an icon when it holds two or more. Layout: "root/gui/game_screens/
// inventory" (common properties; the count's font and colour in the language
// properties). A press on an icon uses one item of that slot; a press
// outside closes the screen ("close_screen"). Every event is swallowed but
// cursor events over the in-game interface's buttons. The grid's rectangle
// and columns are read once; the count's offset at each refresh. Main thread
// only.
#include "sun_vale/home/InventoryScreenControl.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln_game::sun_vale {

class InventoryItemSceneObject;
class Scene;

class SVInventoryScreenControl : public InventoryScreenControl
{
public:
    explicit SVInventoryScreenControl(Scene& scene);
    ~SVInventoryScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
    void refresh_items() override;

    // The font of that name from the game resources; none for an unknown name.
    void set_index_font(const std::string& name);
    // The item whose icon holds the point (control coordinates); the first
    // slot in inventory order wins where icons overlap.
    boost::shared_ptr<InventoryItemSceneObject> item_at(const orvel::math::Point2<int>& point) const;

    // Where the slot's item icon stands; (0, 0) for an item not shown.
    orvel::math::Point2<int> icon_position(const InventoryItemSceneObject* item) const;
    // The count labels' texts and positions, in inventory order.
    struct Label
    {
        std::wstring text;
        orvel::math::Point2<int> position;
    };
    std::vector<Label> labels() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
