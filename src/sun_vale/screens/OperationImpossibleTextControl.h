#pragma once
// The building screen's message line: a text fades in (alpha +2 a second),
// holds for the design's "time_to_hide" (10 s by default), fades out (-1 a
// second) and is gone; a new text starts again, an empty one clears the
// line at once. Nested in the main building screen. Main thread only.
#include "orvel/Math2D.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class MemoryImage;
}

namespace orvel::kiln_game::sun_vale {

class Scene;

class OperationImpossibleTextControl : public orvel::kiln::Control
{
public:
    enum State
    {
        fading_in = 0,
        holding = 1,
        fading_out = 2,
        hidden = 3
    };

    OperationImpossibleTextControl(Scene* scene, const std::string& path, const std::string& manager_id);
    ~OperationImpossibleTextControl() override;

    void set_text(const std::wstring& text);
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    int state() const { return state_; }
    float alpha() const { return alpha_; }
    const std::wstring& text() const { return text_; }
    const boost::shared_ptr<Kiln::MemoryImage>& image() const { return image_; }
    // Where the text's picture stands within the control.
    const orvel::math::Point2<int>& text_position() const { return text_position_; }

private:
    Scene* scene_;
    std::string path_;
    std::string manager_id_;
    float hold_ = 10.0f;
    int state_ = hidden;
    orvel::math::Point2<int> text_position_{0, 0};
    float alpha_ = 1.0f;
    std::wstring text_;
    boost::shared_ptr<Kiln::MemoryImage> image_;
};

} // namespace orvel::kiln_game::sun_vale
