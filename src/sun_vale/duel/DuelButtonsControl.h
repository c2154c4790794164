#pragma once
// The duel building's ("stadion") panel: the next opponent's portrait and
// characteristics, and the go-duel button. The opponent is chosen once, at
// construction: the opponent of the first unfinished special duel task of
// the current tasks when no special opponent is selected yet (which selects
// it), else the current entry of the opponents list. The button refuses
// with a box when the duel opponents object has no opponent at the position
// in use (an empty list), then an unfit hero, in this order: no learned
// duel spell besides the three shields (offering a walk to the spell
// school), morale below 50, magic below 50; a fit hero gets the duel
// preparation slid in (made by prepare_duel_screen_maker, see
// PrepareDuelView.h), which then offers the special duel of an unfinished
// task, and from which the duel starts; the building's exit button is
// hidden until the preparation asks to close. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "orvel/Math2D.h"
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class MessageBoxControl;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class MoveControlsController;
class PrepareDuelView;
class Scene;

class DuelButtonsControl : public ButtonsBuildingScreenControl
{
public:
    // The hero's least morale and magic for a duel.
    static constexpr float least_morale = 50.0f;
    static constexpr float least_magic_units = 50.0f;

    explicit DuelButtonsControl(Scene* scene);
    ~DuelButtonsControl() override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    const std::string& building_name() const override;
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }

    void on_go_duel();

    // The spells that do not make a hero fit for a duel.
    static bool is_shield_spell(const std::string& name);
    // The distinct names of the list in ascending order, each as its spell
    // name text, joined with ", ".
    static std::wstring strategy_text(const std::vector<std::string>& strategy);

    const std::string& opponent_name() const { return opponent_name_; }
    const gui::ButtonWithSpots& go_duel_button() const { return *go_duel_button_; }
    gui::ButtonWithSpots& go_duel_button() { return *go_duel_button_; }
    const boost::shared_ptr<orvel::kiln::Control>& prepare_duel() const { return prepare_duel_; }
    const boost::shared_ptr<gui::MessageBoxControl>& message_box() const { return message_box_; }
    const boost::shared_ptr<gui::MessageBoxControl>& learn_box() const { return learn_box_; }
    const MoveControlsController& move_controller() const { return *move_controller_; }
    // The eight information lines in drawing order (name, prize, magic,
    // morale, discipline, charm, intellect, strategy).
    const std::array<gui::SpotsPanel, 8>& info_panels() const { return panels_; }
    const std::array<std::wstring, 8>& info_texts() const { return texts_; }
    const orvel::math::Point2<int>& opponent_image_pos() const { return opponent_image_pos_; }
    float opponent_image_scale() const { return opponent_image_scale_; }

private:
    void choose_opponent();
    void fill_information();
    void show_box(gui::MessageBoxControl& box);

    Scene* scene_;
    std::string opponent_name_;
    orvel::math::Point2<int> opponent_image_pos_{0, 0};
    float opponent_image_scale_ = 1.0f;
    PanelCommonSettings settings_;
    // After the fields its updaters write, so it goes first.
    std::unique_ptr<orvel::kiln::PropertyControlHolder> properties_;
    boost::shared_ptr<gui::ButtonWithSpots> go_duel_button_;
    boost::shared_ptr<orvel::kiln::Control> prepare_duel_;
    // The same screen's close request; null when it has none.
    PrepareDuelView* prepare_duel_view_ = nullptr;
    boost::shared_ptr<gui::MessageBoxControl> message_box_;
    boost::shared_ptr<gui::MessageBoxControl> learn_box_;
    std::unique_ptr<MoveControlsController> move_controller_;
    std::array<gui::SpotsPanel, 8> panels_;
    std::array<std::wstring, 8> texts_;
};

} // namespace orvel::kiln_game::sun_vale
