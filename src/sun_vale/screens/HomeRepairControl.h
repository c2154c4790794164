#pragma once
// The home screen's repair window: the repairable parts of the home's
// interior picture (the home-upgrade object's "repair_part_names"), the
// designs of a chosen part and, while a design is being edited, its palette
// in the colour customiser (one row per colour layer), apply
// (reports "home_repaired") and cancel (restores the design and colours the
// part had when the design was chosen). Changes show at once in the picture
// behind the window. Repairs cost nothing. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class ColorCustomizerView;
class HomeRepairControl;
class HomeScreenControl;
class SubjectImage;

class HomeRepairGroupsControl : public orvel::kiln::Control
{
public:
    explicit HomeRepairGroupsControl(HomeRepairControl* owner);
    ~HomeRepairGroupsControl() override;

    void select_group(const std::string& group);
    void select_part(const std::string& design);
    void back();
    void apply();
    void cancel();
    void edit_color();
    void set_default_colors();

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& selected_group() const { return selected_group_; }
    const std::string& selected_part() const { return selected_part_; }
    int selected_set() const { return selected_set_; }
    int previous_set() const { return previous_set_; }
    const std::list<boost::shared_ptr<gui::ButtonWithSpots>>& group_buttons() const { return group_buttons_; }
    const std::list<boost::shared_ptr<gui::ButtonWithSpots>>& part_buttons() const { return part_buttons_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& fixed_button(const std::string& name) const;

private:
    SubjectImage* picture() const;
    void clear_part_buttons();
    void leave_editing();

    HomeRepairControl* owner_;
    boost::shared_ptr<Kiln::Image> background_;
    std::list<boost::shared_ptr<gui::ButtonWithSpots>> group_buttons_;
    std::list<boost::shared_ptr<gui::ButtonWithSpots>> part_buttons_;
    std::string selected_group_;
    std::string selected_part_;
    int selected_set_ = -1;
    int previous_set_ = -1;
    std::vector<std::string> colors_;
    std::vector<std::string> saved_colors_;
    std::map<std::string, boost::shared_ptr<gui::ButtonWithSpots>> fixed_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    std::string path_;
    std::map<std::string, gui::SpotsPanel> titles_;
};

class HomeRepairControl : public orvel::kiln::Control
{
public:
    explicit HomeRepairControl(HomeScreenControl* owner);
    ~HomeRepairControl() override;

    HomeScreenControl* owner() const { return owner_; }
    // Empty while no colour customiser is installed.
    const boost::shared_ptr<ColorCustomizerView>& customizer() const { return customizer_; }
    HomeRepairGroupsControl& groups() { return *groups_; }

private:
    HomeScreenControl* owner_;
    boost::shared_ptr<ColorCustomizerView> customizer_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> customizer_holder_;
    boost::shared_ptr<HomeRepairGroupsControl> groups_;
};

} // namespace orvel::kiln_game::sun_vale
