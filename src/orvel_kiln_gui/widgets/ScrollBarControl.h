#pragma once
// orvel::kiln::ScrollBarControl: a scroll bar made of two arrow buttons and
// a thumb that scrolls a separate content area through ScrollCallback, which
// the content's owner implements (the bar never owns it). It scrolls by
// arrow presses with auto-repeat (one step at once, two after 0.5 s, then
// two every 0.1 s), by dragging the thumb, by dragging the content itself
// (vertical bars) and by the wheel. Without a callback it is inert. Content
// positions are offsets: (0, 0) shows the start, negative values scroll
// towards the end. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>

#include "orvel_kiln_gui/controls/Control.h"

namespace Kiln {
class Image;
} // namespace Kiln

namespace orvel::kiln {

class ImagePushButton;

class ScrollBarControl : public Control
{
public:
    class ScrollCallback
    {
    public:
        virtual ~ScrollCallback() = default;
        virtual orvel::math::Point2<int> content_position() = 0;
        virtual orvel::math::Dimensions2<int> content_dimensions() = 0;
        virtual orvel::math::Dimensions2<int> view_dimensions() = 0;
        virtual void set_content_position(const orvel::math::Point2<int>& position) = 0;
        // Whether a cursor position lies over the scrolled content.
        virtual bool inside(const orvel::math::Point2<int>& point) = 0;
    };

    enum Orientation
    {
        horizontal = 0,
        vertical = 1,
    };

    explicit ScrollBarControl(int orientation);
    ~ScrollBarControl() override;

    AcceptResult accepts(const events::Event& event) override;
    HandleResult handle(const events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_dimensions_changed() override;
    void on_enabled_changed() override;

    void set_scrollable(ScrollCallback* callback);
    void set_background_image(const boost::shared_ptr<Kiln::Image>& image);
    // arrow 0 first (up/left), 1 second; state 0 normal .. 3 disabled. A
    // non-empty image sizes the button.
    void set_arrow_image(const boost::shared_ptr<Kiln::Image>& image, int arrow, int state);
    void set_thumb_image(const boost::shared_ptr<Kiln::Image>& image, int state);
    // The built-in grey 16 x 16 look for all twelve images.
    void set_default_images();
    orvel::math::Dimensions2<int> preferred_dimensions() const;
    int orientation() const;
    void scroll_to(int offset);
    bool is_offset_visible(int offset);
    void scroll_by(int steps_x, int steps_y, bool update_thumb);
    void relayout();

    ImagePushButton& first_arrow();
    ImagePushButton& second_arrow();
    ImagePushButton& thumb();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln
