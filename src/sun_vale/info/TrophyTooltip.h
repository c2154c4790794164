#pragma once
// The trophy room's tooltip: one picture per showing (the trophy's title,
// its medal or place text and its task lines with check marks in the
// trophy-room frame), grown out of the pointer while it fades in and shrunk
// back while it fades out. Main thread only.
#include "game/gui/renderables/BaseRenderable.h"
#include "orvel/Math2D.h"
#include "sun_vale/tasks/Trophies.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class FontLoader;
class ImageLoader;
} // namespace orvel::kiln

namespace orvel::kiln_game::sun_vale {

class TrophyTooltipRenderable : public BaseRenderable
{
public:
    enum State
    {
        showing = 0,
        shown = 1,
        hiding = 2,
        finished = 3
    };

    // Starts showing with scale and opacity 0. The speeds are per second.
    TrophyTooltipRenderable(const boost::shared_ptr<Kiln::Image>& picture, const std::string& trophy_name,
                            float show_scale_k, float show_alpha_k, float hide_scale_k, float hide_alpha_k);

    const std::string& trophy_name() const { return trophy_name_; }
    int state() const { return state_; }
    // The room sets hiding once the pointer has left the trophy; a hide may
    // start while still showing, from the current scale and opacity.
    void set_state(int state) { state_ = state; }
    // The pointer in window coordinates, where the picture grows from.
    void set_anchor(const orvel::math::Point2<int>& anchor) { anchor_ = anchor; }
    const orvel::math::Point2<int>& anchor() const { return anchor_; }
    float scale() const { return scale_; }
    float alpha() const { return alpha_; }
    const boost::shared_ptr<Kiln::Image>& picture() const { return picture_; }

    // Where the grown picture's top-left corner stands for an anchor:
    // centred above it, kept inside a window of the given size (the window's
    // right and bottom edges win for a picture larger than the window).
    static orvel::math::Point2<int> grown_corner(const orvel::math::Point2<int>& anchor,
                                                 const orvel::math::Dimensions2<int>& picture,
                                                 const orvel::math::Dimensions2<int>& window);

protected:
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

private:
    boost::shared_ptr<Kiln::Image> picture_;
    std::string trophy_name_;
    float show_scale_k_ = 5.0f;
    float show_alpha_k_ = 5.0f;
    float hide_scale_k_ = 5.0f;
    float hide_alpha_k_ = 5.0f;
    int state_ = showing;
    orvel::math::Point2<int> anchor_{0, 0};
    float scale_ = 0.0f;
    float alpha_ = 0.0f;
};

// The tooltip picture of a trophy under the layout path `path` (the room
// passes its own path + "/tooltip"): the title "root/task_names/@" + name,
// the medal picture "gui/windows/trophies/medals/medal_" + (place + 1) for
// the first three places or the place text for the others, the task lines
// with their check marks, framed by "root/common/tooltips/trophy_room" and
// captured into one image. Empty when nothing could be drawn.
boost::shared_ptr<Kiln::Image> create_tooltip_info(const Trophies::Trophy& trophy,
                                                   const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                                                   const boost::shared_ptr<orvel::kiln::FontLoader>& fonts,
                                                   const std::string& path);

} // namespace orvel::kiln_game::sun_vale
