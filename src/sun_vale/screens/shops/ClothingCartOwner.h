#pragma once
// What the clothing shop's item grid asks of the panel that owns it: the
// scene, the catalogue group it sells from, trying an item on and the item
// tooltip the panel designs. The clothing shop panel implements it; the grid
// keeps no purchase list of its own. Main thread only.
#include <boost/shared_ptr.hpp>

#include <string>

namespace orvel::kiln {
class Control;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class ClothingCartOwner
{
public:
    virtual ~ClothingCartOwner() = default;

    virtual Scene* scene() const = 0;
    // The catalogue group (the building's name) the grid's items belong to.
    virtual const std::string& building_name() const = 0;
    // Tries the item on the hero.
    virtual void select_clothing(const std::string& item) = 0;
    // The tooltip of a catalogue item, neither placed nor shown; empty when
    // nothing could be drawn.
    virtual boost::shared_ptr<orvel::kiln::Control> make_item_tooltip(const std::string& item) = 0;
};

class ClothingShopCart;

// What the sub-group picker and the picked list ask of the panel besides.
class ClothingListsOwner : public ClothingCartOwner
{
public:
    // The grid a chosen sub-group fills.
    virtual ClothingShopCart* cart() = 0;
    // Ends a colour edit in progress before another sub-group is shown.
    virtual void cancel_color_edit() = 0;
    // Puts the hero's remembered set and colours of the part back.
    virtual void restore_part(const std::string& sub_group) = 0;
    virtual void update_buy_button() = 0;
};

} // namespace orvel::kiln_game::sun_vale
