#pragma once
// orvel::kiln_game::gui::DialogPageAnimation3dSpot: the dialog page spot of
// kind "animation_3d", a 3D animation of the dialog resources played at the
// spot's position with the spot's alpha. Loaded at the first draw or hit
// test and again after its name changes; in an editable dialog the first
// load sets the spot's "dimensions" to the animation's extent. With
// "unload_resource_on_die" the resources are asked to release it when the
// page is left without the spot. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "game/gui/dialogs/DialogPageSpot.h"
#include "kiln/fonts/BasicSpot.h"

namespace orvel::kiln {
class Control;
class PropertySpotHolder;
} // namespace orvel::kiln

namespace orvel::kiln::a3d {
class AnimationRender;
}

namespace orvel::kiln_game::gui {

class DialogResources;

class DialogPageAnimation3dSpot : public DialogPageSpot
{
public:
    DialogPageAnimation3dSpot(DialogResources* resources, orvel::kiln::Control* dialog_control,
                              const std::string& path, const std::string& manager_id, bool editable);
    ~DialogPageAnimation3dSpot() override;

    int die_on_page() override { return die_on_page_; }
    // Over a pixel of the animation, at its current time, whose alpha is not 0.
    bool inside(const orvel::math::Point2<int>& point) override;
    void on_leave_page() override;

    const Kiln::Rect& rectangle() const { return rectangle_.rectangle(); }
    // The render made so far; empty before the first draw or hit test.
    const boost::shared_ptr<orvel::kiln::a3d::AnimationRender>& render() const { return render_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    void set_animation_(const std::string& name);
    void load_animation_();

    DialogResources* resources_;
    bool editable_;
    orvel::kiln::BasicSpot rectangle_;
    int die_on_page_ = 1;
    bool common_resource_ = false;
    bool unload_resource_on_die_ = false;
    std::unique_ptr<orvel::kiln::PropertySpotHolder> rectangle_holder_;
    std::string animation_name_;
    boost::shared_ptr<orvel::kiln::a3d::AnimationRender> render_;
};

} // namespace orvel::kiln_game::gui
