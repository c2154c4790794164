#pragma once
// The spell school ("ministerstvo"): every spell of every group as buttons
// in one scrolled grid (learned, in progress, denied or open). A spell is
// learned lesson by lesson: the first lesson costs the discounted price,
// every lesson costs its learning time and adds units scaled by intellect
// and morale. A spell that can give no lesson (learned, or with no units to
// learn) charges nothing. A spell whose conditions fail offers to walk the
// hero where the first unmet requirement is met. The buttons are built in
// the first update and rebuilt after every lesson and every "job_maked",
// keeping the hovered and pressed spells by name only. Main thread only.
#include "game/core/BaseAction.h"
#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/widgets/ScrollBarControl.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/tasks/TaskActions.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
class Tooltip;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

NamePairAction make_spell_learned_action(const std::string& group, const std::string& spell);
// The spell's title, description lines and mana, without requirements;
// neither placed nor shown (the duel screen shows it).
boost::shared_ptr<orvel::kiln::Tooltip> create_spell_tooltip(const SpellsSceneObject::SpellDataProp& spell,
                                                             Scene& scene);

class SpellButtonsControl : public ButtonsBuildingScreenControl
{
public:
    struct ButtonData
    {
        std::string group;
        std::string name;
        boost::shared_ptr<gui::ButtonWithSpots> button;
    };

    explicit SpellButtonsControl(Scene* scene);
    ~SpellButtonsControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& building_name() const override;
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    void recreate_buttons();
    void on_spell_button(const std::string& group, const std::string& name, bool conditions_met);
    void on_action(const logic::BaseAction& action);
    bool update_tooltip(const orvel::math::Point2<int>& point);
    ButtonData* button_at(const orvel::math::Point2<int>& point);
    void show_time_units_preview(const ButtonData& data);

    const std::vector<boost::shared_ptr<ButtonData>>& buttons() const { return buttons_; }
    const boost::shared_ptr<orvel::kiln::Tooltip>& info_tooltip() const { return tooltip_; }
    const boost::shared_ptr<gui::MessageBoxControl>& not_enough_box() const { return not_enough_box_; }
    const std::string& target_building() const { return target_building_; }
    const ButtonData* hovered_button() const { return hovered_button_; }
    const ButtonData* pressed_button() const { return pressed_button_; }
    bool rebuild_pending() const { return rebuild_pending_; }

private:
    void drop_hover();
    void open_requirement_dialog(const std::string& group, const std::string& spell);

    Scene* scene_;
    bool rebuild_pending_ = true;
    boost::shared_ptr<Kiln::Image> back_image_;
    orvel::kiln::Control panel_;
    orvel::kiln::Control content_;
    orvel::kiln::ScrollBarControl scroll_bar_{orvel::kiln::ScrollBarControl::vertical};
    GridScrolling scrolling_{content_, panel_};
    std::vector<boost::shared_ptr<ButtonData>> buttons_;
    ButtonData* hovered_button_ = nullptr;
    ButtonData* pressed_button_ = nullptr;
    boost::shared_ptr<orvel::kiln::Tooltip> tooltip_;
    PanelCommonSettings settings_;
    std::string path_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> panel_holder_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> scroll_holder_;
    gui::SpotsPanel title_spots_;
    boost::shared_ptr<gui::MessageBoxControl> not_enough_box_;
    std::string target_building_;
    std::unique_ptr<logic::PacketActionRegistrator> registrations_;
};

} // namespace orvel::kiln_game::sun_vale
