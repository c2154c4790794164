#pragma once
// orvel::kiln_game::sun_vale::TaskProgressScreenControl: how far the hero
// and the opponents have come in the current task set (layout
// "root/gui/game_screens/task_progress" of the common design manager). Each
// participant, in place order, has a line starting at "line_pos_<N>"
// (participants after the fifth share the fifth line): a bar (green for the
// hero, pink for the opponents) of 50 + round((W - 50) x G) pixels, the
// rightmost columns of the bar picture of width W for the progress G, a
// ball and the faculty badge centred on the line start and the head
// centred on the bar's tip. Everything but the heads (composed once per
// name) is recomputed on every draw. It takes every event but cursor events
// over the HUD's buttons; Escape and a press outside it close it through
// "close_screen". Main thread only.
#include "kiln/base/Rect.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class PropertyControlHolder;
}
namespace orvel::kiln_game::gui {
class ButtonWithSpots;
class SpotsPanel;
} // namespace orvel::kiln_game::gui

namespace orvel::kiln_game::sun_vale {

class Scene;

class TaskProgressScreenControl : public orvel::kiln::Control
{
public:
    // What one participant's line shows, in window coordinates.
    struct Line
    {
        std::string name;
        float progress = 0;
        // The shown bar length; 0 without a bar picture.
        int bar_length = 0;
        // The part of the bar picture drawn at bar_at.
        Kiln::Rect bar_source;
        orvel::math::Point2<int> bar_at;
        orvel::math::Point2<int> ball_at;
        orvel::math::Point2<int> badge_at;
        orvel::math::Point2<int> head_at;
        boost::shared_ptr<Kiln::Image> bar;
        boost::shared_ptr<Kiln::Image> ball;
        boost::shared_ptr<Kiln::Image> badge;
        boost::shared_ptr<Kiln::Image> head;
    };

    // The scene is not owned and must outlive the window.
    explicit TaskProgressScreenControl(Scene& scene);
    ~TaskProgressScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Runs "close_screen" at once; the tasks object slides the window out.
    void close();

    // The participants' lines as they stand now, in place order.
    std::vector<Line> lines();
    gui::ButtonWithSpots& exit_button() { return *exit_button_; }
    const std::map<std::string, boost::shared_ptr<Kiln::Image>>& heads() const { return heads_; }

    // The bar length for a bar picture `width` wide at `progress`: 50 +
    // round((width - 50) x progress) with the progress taken into 0..1, and
    // never more columns than the picture has (a picture narrower than 50
    // shows whole); 0 for a picture without width.
    static int bar_length(int width, float progress);

private:
    boost::shared_ptr<Kiln::Image> head_(const std::string& name);

    Scene* scene_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> holder_;
    std::array<orvel::math::Point2<int>, 5> line_positions_{};
    boost::shared_ptr<Kiln::Image> pink_bar_;
    boost::shared_ptr<Kiln::Image> pink_ball_;
    boost::shared_ptr<Kiln::Image> green_bar_;
    boost::shared_ptr<Kiln::Image> green_ball_;
    std::unique_ptr<gui::SpotsPanel> background_panel_;
    boost::shared_ptr<gui::ButtonWithSpots> exit_button_;
    std::map<std::string, boost::shared_ptr<Kiln::Image>> heads_;
    std::unique_ptr<gui::SpotsPanel> title_panel_;
};

} // namespace orvel::kiln_game::sun_vale
