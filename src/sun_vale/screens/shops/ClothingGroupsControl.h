#pragma once
// The clothing shop's sub-group picker: one button per body part the shop
// sells (the catalogue group's distinct sub-groups, in ascending order), a
// title and a background. Choosing a sub-group marks its button, ends a
// colour edit and fills the owner's item grid; the first frame chooses the
// first sub-group. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class ClothingListsOwner;

class ClothingGroupsControl : public orvel::kiln::Control
{
public:
    ClothingGroupsControl(ClothingListsOwner* owner, const std::string& path, std::string manager_id);
    ~ClothingGroupsControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // The sub-group buttons' press callback.
    void select_group(const std::string& sub_group);

    const std::string& current() const { return current_; }
    const std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>>& buttons() const { return buttons_; }

private:
    void sub_groups_(std::vector<std::string>& out) const;
    void build_group_button_(gui::ButtonWithSpots& button, const std::string& sub_group);

    ClothingListsOwner* owner_;
    std::string path_;
    std::string manager_id_;
    boost::shared_ptr<Kiln::Image> background_;
    std::string current_;
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> buttons_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    gui::SpotsPanel title_panel_;
};

} // namespace orvel::kiln_game::sun_vale
