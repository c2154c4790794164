#pragma once
// The work tab's parts, shared by its construction and drawing file and
// its shift file. Private to DoWorkTabControl.
#include "ash_hollow/screens/jobs/DoWorkTabControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "orvel/Math2D.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <map>
#include <memory>
#include <string>

namespace Kiln {
class Image;
}
namespace orvel::kiln {
class FakeDrawingControl;
class KilnPropertyHolder;
class PropertyControlHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game::gui {
class TextButtonSpot;
}
namespace orvel::kiln_game::sun_vale {
class HeroSceneObject;
class JobsSceneObject;
} // namespace orvel::kiln_game::sun_vale

namespace orvel::kiln_game::ash_hollow {

struct DoWorkTabControl::Impl
{
    using Spot = gui::ButtonWithSpots::BaseSpot;

    Impl(DoWorkTabControl* control, sun_vale::Scene* town);

    sun_vale::HeroSceneObject* hero() const;
    sun_vale::JobsSceneObject* jobs() const;
    void build();
    void set_text(const std::string& spot, const std::wstring& text);
    void make_text(const std::string& spot, const std::wstring& text);
    void make_buttons();
    void refresh_progress();
    void refresh_progress_tooltip();
    void draw_text(Kiln::Graphics* graphics, const std::string& spot);

    DoWorkTabControl* owner = nullptr;
    sun_vale::Scene* scene = nullptr;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> design;
    // The page's text spots by name, and what each shows.
    std::map<std::string, boost::shared_ptr<gui::TextButtonSpot>> texts;
    std::map<std::string, std::wstring> shown;
    // Declared before its holder, whose updater writes it.
    orvel::math::Point2<int> progress_back_position{0, 0};
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> progress_back_node;
    boost::shared_ptr<Kiln::Image> progress_back;
    boost::shared_ptr<Spot> progress_spot;
    std::array<boost::shared_ptr<gui::ButtonWithSpots>, 3> buttons;
    boost::shared_ptr<orvel::kiln::FakeDrawingControl> tooltip_area;
    bool expert = false;
    float progress = 0.0f;
    bool busy = false;
};

} // namespace orvel::kiln_game::ash_hollow
