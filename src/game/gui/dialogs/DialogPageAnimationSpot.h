#pragma once
// orvel::kiln_game::gui::DialogPageAnimationSpot: the dialog page spot of
// kind "animation", a frame animation cut from one image of the dialog
// resources ("cols" by "rows" frames, "play_time" seconds per pass, once or
// in a "loop"). The animation is built at the first draw or hit test and
// built again, from its first frame, after any of its keys changes. Main
// thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "game/gui/dialogs/DialogPageSpot.h"
#include "kiln/fonts/BasicSpot.h"

namespace orvel::kiln {
class AnimationSpot;
class Control;
class PropertySpotHolder;
} // namespace orvel::kiln

namespace orvel::kiln_game::gui {

class DialogResources;

class DialogPageAnimationSpot : public DialogPageSpot
{
public:
    DialogPageAnimationSpot(DialogResources* resources, orvel::kiln::Control* dialog_control,
                            const std::string& path, const std::string& manager_id);
    ~DialogPageAnimationSpot() override;

    int die_on_page() override { return die_on_page_; }
    // Over an opaque pixel of the whole image (all frames) at the position.
    bool inside(const orvel::math::Point2<int>& point) override;

    const Kiln::Rect& rectangle() const { return rectangle_.rectangle(); }
    // The animation built so far; empty before the first draw or hit test.
    const boost::shared_ptr<orvel::kiln::AnimationSpot>& animation() const { return animation_; }

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    void set_image_(const std::string& name);
    void set_play_time_(float seconds);
    void set_loop_(bool loop);
    void set_cols_(int cols);
    void set_rows_(int rows);
    boost::shared_ptr<orvel::kiln::AnimationSpot> make_animation_();

    DialogResources* resources_;
    orvel::kiln::BasicSpot rectangle_;
    int die_on_page_ = 1;
    bool common_resource_ = false;
    std::unique_ptr<orvel::kiln::PropertySpotHolder> rectangle_holder_;
    std::string image_name_;
    float play_time_ = 1.0f;
    bool loop_ = false;
    int cols_ = 1;
    int rows_ = 1;
    boost::shared_ptr<orvel::kiln::AnimationSpot> animation_;
};

} // namespace orvel::kiln_game::gui
