#pragma once
// The hero statistics' pets panel: a title, a row of slot pictures and one
// icon per pet the hero owns, in catalogue order (children of the panel), each
// with a tooltip naming the pet and the skills it improves while the hero
// sleeps. At least as many slots stand as the catalogue has sub groups
// (counted once per group). Layout below the path Q: "slots_start_offset",
// "slots_dx", "pets_image_offset", "/title", "/slot_background" ("path")
// and "/tooltip". Built once from the catalogue and the owned pets; a pet
// bought later shows in the next panel. The slots follow later
// layout changes, the icons keep their places. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class StaticImage;
class Tooltip;
} // namespace orvel::kiln

namespace orvel::kiln_game::sun_vale {

class Scene;

class StatsPetsControl : public orvel::kiln::Control
{
public:
    StatsPetsControl(const std::string& path, Scene& scene);
    ~StatsPetsControl() override;

    void on_draw(Kiln::Graphics* graphics) override;

    const std::vector<boost::shared_ptr<orvel::kiln::StaticImage>>& pet_icons() const;
    unsigned slot_count() const;
    // Where the slots are drawn, in drawing order (control coordinates).
    std::vector<orvel::math::Point2<int>> slot_positions() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// A tooltip of the design "root/common/tooltips/tooltip" (its frame the
// scene picture named by "frame_image") showing the control.
boost::shared_ptr<orvel::kiln::Tooltip> make_content_tooltip(const Scene& scene,
                                                             const boost::shared_ptr<orvel::kiln::Control>& content);

} // namespace orvel::kiln_game::sun_vale
