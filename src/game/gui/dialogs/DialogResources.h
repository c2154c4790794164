#pragma once
// orvel::kiln_game::gui::DialogResources: where a dialog's page spots find
// their pictures, 3D animations and fonts by name. Every lookup carries the
// "common" flag of the spot: set, the resource comes from the game-wide
// resources shared by all dialogs; clear, from the resources of the scene
// that shows the dialog. A lookup never throws: an unknown name or a missing
// source gives an empty pointer, and the spot that asked draws nothing.
// Game layers implement it; streams recreate the implementations by type
// name. Held by boost::shared_ptr, shared by a dialog control and its
// spots. Main thread only.

#include <boost/shared_ptr.hpp>

#include <string>

#include "orvel/Object.h"

namespace Kiln {
class Font;
class Image;
} // namespace Kiln

namespace orvel::kiln::a3d {
class Animation;
}

namespace orvel::kiln_game::gui {

class DialogResources : public orvel::io::Object
{
public:
    ~DialogResources() override = default;

    virtual void image(boost::shared_ptr<Kiln::Image>& image, const std::string& name, bool common) = 0;
    virtual void animation(boost::shared_ptr<orvel::kiln::a3d::Animation>& animation, const std::string& name,
                           bool common) = 0;
    virtual void font(boost::shared_ptr<Kiln::Font>& font, const std::string& name, bool common) = 0;
    // Called by spots that were told to unload their resource when the page
    // they die on is left.
    virtual void release_resource(const std::string& name, bool common) = 0;
};

} // namespace orvel::kiln_game::gui
