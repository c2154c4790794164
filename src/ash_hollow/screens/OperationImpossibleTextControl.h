#pragma once
// The scene's floating message for a refused operation: the text on a plate
// stretched from three images (left, tiled centre, right), fading in for
// half a second, resting the text's "time_to_hide" (10 s by default) and
// fading out in one second. A new text starts again from fading in; an
// empty one clears the message at once. The text and the plate are drawn
// once per text into memory images; a frame draws only those two with the
// current opacity. A plate image that is missing, or a centre image without
// width, leaves the plate out and the text is still shown. The control
// takes no events. Main thread only.
#include "ash_hollow/scene/LayerScreenMakers.h"
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class OperationImpossibleTextControl : public OperationImpossibleTextView
{
public:
    enum State
    {
        fading_in = 0,
        resting = 1,
        fading_out = 2,
        idle = 3
    };

    // Reads "text_offset" at the path, the plate's centre ("position" at
    // path + "/text") and its three images (path + "/background").
    OperationImpossibleTextControl(const logic::BaseScene* scene, const std::string& design_path,
                                   const std::string& property_manager_id);
    ~OperationImpossibleTextControl() override;

    void show_text(const std::wstring& text) override;

    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    int state() const;
    float alpha() const;
    const boost::shared_ptr<Kiln::MemoryImage>& text_image() const;
    const boost::shared_ptr<Kiln::MemoryImage>& plate_image() const;

private:
    struct Impl;
    Impl* impl_;
};

// Makes the scene's messages object show its refusals through this control.
void install_operation_impossible_text_maker();

// Draws the plate for a text `width` pixels wide: left, the centre image
// tiled (its left part filling the remainder), right; empty when an image is
// missing or has no width or height.
boost::shared_ptr<Kiln::MemoryImage> make_text_plate(Kiln::Image* left, Kiln::Image* center,
                                                     Kiln::Image* right, int width);

} // namespace orvel::kiln_game::ash_hollow
