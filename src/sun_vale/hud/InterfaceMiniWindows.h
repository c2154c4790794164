#pragma once
// The menu bar's three pop-up windows, filled each time they are about to
// slide in: the hero's skills with their values, the current tasks with
// their check boxes (the block of lines ends at the window's bottom edge),
// and the heads of the hero and the rivals on the podium in ranking order.
// Their layouts live below the bar's path; each fills its rectangle (or its
// block) with "back_color" under its content. Main thread only.
#include "game/gui/spots/SpotsPanel.h"
#include "kiln/graphics/Color.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <string>
#include <vector>

namespace Kiln {
class Image;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class StatMiniWindowControl : public orvel::kiln::Control
{
public:
    StatMiniWindowControl(Scene* scene, const std::string& path);
    ~StatMiniWindowControl() override;
    void on_draw(Kiln::Graphics* graphics) override;
    void fill();

    Scene* scene;
    std::string path;
    Kiln::Color back_color{0, 0, 0, 150};
    orvel::math::Point2<int> first_pos{0, 0};
    int line_offset = 20;
    std::vector<boost::shared_ptr<gui::SpotsPanel>> lines;
    orvel::kiln::PropertyControlHolder properties;
};

class TasksMiniWindowControl : public orvel::kiln::Control
{
public:
    TasksMiniWindowControl(Scene* scene, const std::string& path);
    ~TasksMiniWindowControl() override;
    void on_draw(Kiln::Graphics* graphics) override;
    void fill();
    // The background is the window's height unless the lines end above its
    // bottom edge: then they move down to end there and it is as high as
    // they are.
    void stack_from_bottom();

    Scene* scene;
    std::string path;
    int content_width = 0;
    int content_height = 0;
    Kiln::Color back_color{0, 0, 0, 150};
    orvel::math::Point2<int> first_pos{0, 0};
    int line_offset = 0;
    std::vector<boost::shared_ptr<gui::SpotsPanel>> lines;
    orvel::kiln::PropertyControlHolder properties;
};

class TaskProgressMiniWindowControl : public orvel::kiln::Control
{
public:
    struct Place
    {
        boost::shared_ptr<Kiln::Image> image;
        int x = 0;
        int y = 0;
    };

    TaskProgressMiniWindowControl(Scene* scene, const std::string& path);
    ~TaskProgressMiniWindowControl() override;
    void on_draw(Kiln::Graphics* graphics) override;
    void fill();

    Scene* scene;
    std::string path;
    boost::shared_ptr<Kiln::Image> image;
    Kiln::Color back_color{0, 0, 0, 150};
    std::vector<Place> lines;
    orvel::kiln::PropertyControlHolder properties;
};

} // namespace orvel::kiln_game::sun_vale
