#pragma once
// A scaled copy of a character's picture that shows a framed tooltip with
// the hero's name and skills while the cursor rests on a solid pixel of it
// (alpha 200 and above). The copy and the tooltip are made from the
// picture and the hero as they are then, and made again by show_picture
// (the hero was made anew meanwhile). Moving onto a clear pixel of the
// picture hides the tooltip; leaving the picture keeps it as it is. Design
// at the path given: the control's layout, "scale", "subject_image_position"
// (followed live) and "tooltip" ("position", "name", "skill_name",
// "skill_value", "skills_lines_offset"). Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln {
class Tooltip;
}
namespace orvel::kiln_game::sun_vale {
class Scene;
}

namespace orvel::kiln_game::ash_hollow {

class SubjectImageControl : public orvel::kiln::Control
{
public:
    SubjectImageControl(const boost::shared_ptr<Kiln::Image>& picture, sun_vale::Scene* scene,
                        const std::string& path);
    ~SubjectImageControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // A new picture in the same place, and a new tooltip with the hero's
    // present name and skills (hidden until pointed at).
    void show_picture(const boost::shared_ptr<Kiln::Image>& picture);

    // The scaled copy and where it stands in the control.
    const boost::shared_ptr<Kiln::MemoryImage>& picture() const;
    orvel::math::Point2<int> picture_position() const;
    const boost::shared_ptr<orvel::kiln::Tooltip>& skills_tooltip() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
