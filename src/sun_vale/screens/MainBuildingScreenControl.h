#pragma once
// The first layer's building screen: the main window falls in over the
// darkening town, the building's title, animation and discount sign
// appear, and the panel slides in; in a workplace the hero first chooses
// between working a shift (the work side) and the panel (the shop side).
// The exit, back and go-to-sleep buttons slide up from the bottom. The
// tutorial's hints, given before the window arrives, choose a workplace's
// side in the hero's place: the work side, or the panel for a meal. Made
// only by the building screens factory, which then calls create. Main
// thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "kiln/graphics/Color.h"
#include "sun_vale/screens/BaseMainBuildingScreenControl.h"
#include "sun_vale/screens/MainBuildingHints.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln::a3d {
class AnimationRender;
}
namespace orvel::kiln_game {
class ImageRenderable;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
}

namespace orvel::kiln_game::sun_vale {

class ButtonsBuildingScreenControl;
class MoveControlsController;
class OperationImpossibleTextControl;
class Scene;
class WorkStatControl;

class MainBuildingScreenControl : public BaseMainBuildingScreenControl, public MainBuildingHints
{
public:
    explicit MainBuildingScreenControl(Scene* scene);
    ~MainBuildingScreenControl() override;

    // Frames the panel (an empty one makes an empty screen) under `title`.
    void create(const std::wstring& title, const boost::shared_ptr<ButtonsBuildingScreenControl>& panel,
                bool can_work);

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    void close() override;
    bool is_closing() const override { return closing_; }
    bool is_closed() const override;
    bool is_opened() const override;
    void set_building_flag(bool) override {}

    // MainBuildingHints: heeded when the window arrives, so only before.
    bool has_work_option() const override { return can_work_; }
    void work_hint() override { hint_ = Hint::work; }
    void eat_hint() override { hint_ = Hint::eat; }

    // One shift of the hero's job.
    void do_work();
    void on_work_button();
    void on_shop_button();
    void on_back_button();
    void on_go_sleep_button();
    void on_exit_button();
    void close_building();
    void show_message(const std::wstring& text);
    void show_go_sleep();
    void show_exit_button(bool visible);

    float offset_y() const { return offset_y_; }
    float fader() const { return fader_; }
    bool can_work() const { return can_work_; }
    const std::wstring& title() const { return title_text_; }
    bool work_opened() const { return work_opened_; }
    bool stat_preview_shown() const { return stat_preview_; }
    const boost::shared_ptr<ButtonsBuildingScreenControl>& panel() const { return panel_; }
    const boost::shared_ptr<OperationImpossibleTextControl>& message_line() const { return message_line_; }
    const boost::shared_ptr<WorkStatControl>& work_stat() const { return work_stat_; }
    const boost::shared_ptr<ImageRenderable>& discount_sign() const { return discount_sign_; }
    // The number the discount sign shows (0 without a sign).
    int discount_sign_value() const { return discount_value_; }
    MoveControlsController& slides() { return *controller_; }
    const boost::shared_ptr<gui::ButtonWithSpots>& button(const std::string& name) const;

private:
    struct Buttons;
    void build_buttons();
    void build_discount_sign(const std::string& building);
    void hide_stat_preview();
    void add_slide(const std::string& name, const boost::shared_ptr<orvel::kiln::Control>& control,
                   const orvel::math::Point2<int>& hidden, bool exit_speeds);
    int hardcore() const;

    Scene* scene_;
    bool closing_ = false;
    float offset_x_ = 0;
    float offset_y_ = 0;
    Kiln::Color fader_color_{0, 0, 0, 150};
    float fader_ = 0;
    float speed_ = 500;
    float main_arrive_speed_ = 500;
    float main_delta_arrive_speed_ = 100;
    float fader_alpha_speed_ = 1;
    bool work_opened_ = false;
    enum class Hint { none, work, eat };
    Hint hint_ = Hint::none;
    // A side chosen by a hint put the back button in the exit's place.
    bool side_chosen_ = false;
    boost::shared_ptr<kiln::a3d::AnimationRender> back_animation_;
    std::string back_animation_name_;
    boost::shared_ptr<Kiln::Image> main_window_;
    boost::shared_ptr<ButtonsBuildingScreenControl> panel_;
    bool can_work_ = false;
    boost::shared_ptr<OperationImpossibleTextControl> message_line_;
    std::string path_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    std::unique_ptr<MoveControlsController> controller_;
    gui::SpotsPanel title_;
    std::wstring title_text_;
    boost::shared_ptr<ImageRenderable> discount_sign_;
    int discount_value_ = 0;
    boost::shared_ptr<WorkStatControl> work_stat_;
    bool stat_preview_ = false;
    std::unique_ptr<Buttons> buttons_;
};

} // namespace orvel::kiln_game::sun_vale
