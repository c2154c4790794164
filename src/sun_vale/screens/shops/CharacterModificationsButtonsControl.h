#pragma once
// The panel of the "character_modifications" service ("morf"): the hero's
// skin, hair or eye colour (entries 0, 1, 2 of the colour list of the
// hero's image part "body") is edited with the colour customiser's sliders,
// previewed on the hero from the next frame, and kept by paying or put back
// by cancelling. An unpaid preview never survives: starting another change
// or closing the building screen during an edit restores the colours saved
// when the edit began. Main thread only.
#include "sun_vale/screens/ButtonsBuildingScreenControl.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/shops/ColorCustomizerControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "properties/KilnPropertyHolder.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln_game::sun_vale {

class Scene;
class SubjectImage;

class CharacterModificationsButtonsControl : public ButtonsBuildingScreenControl
{
public:
    // The hero's composed picture, centred on "subject_center_pos".
    class SubjectImageControl : public orvel::kiln::Control
    {
    public:
        SubjectImageControl(CharacterModificationsButtonsControl* owner, const std::string& path,
                            const std::string& manager_id);
        ~SubjectImageControl() override;
        void on_draw(Kiln::Graphics* graphics) override;

    private:
        CharacterModificationsButtonsControl* owner_;
        boost::shared_ptr<Kiln::Image> background_;
        orvel::math::Point2<int> subject_center_pos_{0, 0};
        orvel::kiln::KilnPropertyHolder properties_;
    };

    explicit CharacterModificationsButtonsControl(Scene* scene);
    ~CharacterModificationsButtonsControl() override;

    void on_update(float seconds) override;
    const std::string& building_name() const override;
    const orvel::math::Point2<int>& back_anim_pos() const override { return settings_.back_anim_pos; }
    float back_anim_speed_k() const override { return settings_.back_anim_speed_k; }
    bool own_exit_button_pos(orvel::math::Point2<int>& out) const override
    {
        return settings_.own_exit_button_pos(out);
    }
    // Closing the building screen undoes an unpaid preview.
    void on_close() override;

    void start_skin_change();
    void start_hair_change();
    void start_eye_change();
    void pay();
    void cancel_edit();

    int modification() const { return modification_; }
    unsigned price_to_pay() const { return price_to_pay_; }
    gui::ButtonWithSpots& change_button(int index);
    gui::ButtonWithSpots& pay_button() { return pay_button_; }
    gui::ButtonWithSpots& cancel_edit_button() { return cancel_edit_button_; }
    ColorCustomizerControl& color_customizer() { return *color_customizer_; }
    SubjectImageControl& subject_image_control() { return *subject_image_control_; }
    Scene* scene() const { return scene_; }

private:
    SubjectImage* hero_image_() const;
    void start_change_(int index, float price);
    bool begin_edit_();
    void rebuild_pay_button_();
    void end_edit_();
    void restore_saved_colors_();
    void build_button_(gui::ButtonWithSpots& button, const std::string& path, const std::wstring& text,
                       const std::wstring* price);

    Scene* scene_;
    PanelCommonSettings settings_;
    orvel::kiln::KilnPropertyHolder properties_;
    std::string path_;
    float change_skin_price_ = 10.0f;
    float change_hair_price_ = 10.0f;
    float change_eye_price_ = 10.0f;
    gui::ButtonWithSpots change_skin_button_;
    gui::ButtonWithSpots change_hair_button_;
    gui::ButtonWithSpots change_eye_button_;
    gui::ButtonWithSpots pay_button_;
    gui::ButtonWithSpots cancel_edit_button_;
    unsigned price_to_pay_ = 0;
    int modification_ = -1;
    boost::shared_ptr<SubjectImageControl> subject_image_control_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> subject_image_rect_;
    PartColor last_color_;
    std::vector<PartColor> saved_colors_;
    std::unique_ptr<ColorCustomizerControl> color_customizer_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> color_customizer_rect_;
};

} // namespace orvel::kiln_game::sun_vale
