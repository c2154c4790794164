#pragma once
// The hero's figure: a background picture and the hero's composed character
// picture centred in the panel (plus a designed offset). Layout below the
// path H: "/background" ("position", "path") and "/subject_image" ("scale",
// "offset"); the background position and the figure offset follow later
// property changes. A hero of the "default" subject shows no figure. Built
// once; the owner builds a new panel to show a changed look. Main thread
// only.
#include "orvel_kiln_gui/controls/Control.h"

#include <memory>
#include <string>

namespace orvel::kiln_game::sun_vale {

class Scene;
class SubjectImageSpot;

class StatsHeroImageControl : public orvel::kiln::Control
{
public:
    StatsHeroImageControl(const std::string& path, Scene& scene);
    ~StatsHeroImageControl() override;

    void on_draw(Kiln::Graphics* graphics) override;

    // Null without a figure.
    SubjectImageSpot* figure() const;
    orvel::math::Point2<int> background_position() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln_game::sun_vale
