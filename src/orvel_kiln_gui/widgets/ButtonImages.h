#pragma once
// The four state images of the image push buttons and the rules that pick
// and draw the current one, shared by ImagePushButton and
// PropertiesImagePushButton. Main thread only.

#include <boost/shared_ptr.hpp>

namespace Kiln {
class Graphics;
class Image;
} // namespace Kiln

namespace orvel::kiln {

class BasicButton;

struct ButtonImages
{
    using ImagePtr = boost::shared_ptr<Kiln::Image>;

    ImagePtr normal;
    ImagePtr active;
    ImagePtr selected;
    ImagePtr disabled;
    ImagePtr current;

    void on_selected(BasicButton& button);
    void on_deselected(BasicButton& button);
    void on_activated(BasicButton& button);
    void on_deactivated(BasicButton& button);
    // The disabled image while disabled (when set), else the current image,
    // stretched over the control.
    void draw(BasicButton& button, Kiln::Graphics* graphics) const;
};

} // namespace orvel::kiln
