#pragma once
// orvel::kiln::ImageCheckButton: a check box drawn from eight images (four
// states, unchecked and checked), each in its own size at the top-left. A
// click released over the box toggles the check and tells the check
// callback; so does the second press of a double click, which reaches
// buttons as their open event only. Main thread only.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "orvel_kiln_gui/widgets/BasicButton.h"

namespace Kiln {
class Image;
} // namespace Kiln

namespace orvel::kiln {

class ImageCheckButton : public BasicButton
{
public:
    using ImagePtr = boost::shared_ptr<Kiln::Image>;
    using CheckCallback = boost::function<void(bool)>;

    // The images are the skin's path + "/normal" ... "/checked-disabled".
    ImageCheckButton(Control* parent, const std::string& property_path);
    ~ImageCheckButton() override;

    bool draws_content() override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_selected() override;
    void on_deselected() override;
    void on_alternate_press() override;
    void on_activated() override;
    void on_deactivated() override;

    bool checked() const;
    // Nothing when unchanged; otherwise the picture follows and the callback
    // hears the value.
    void set_checked(bool checked);
    void set_check_callback(const CheckCallback& callback);

    // Also current when no image is current yet.
    void set_normal_image(const ImagePtr& image);
    void set_active_image(const ImagePtr& image);
    void set_selected_image(const ImagePtr& image);
    void set_disabled_image(const ImagePtr& image);
    void set_checked_normal_image(const ImagePtr& image);
    void set_checked_active_image(const ImagePtr& image);
    void set_checked_selected_image(const ImagePtr& image);
    void set_checked_disabled_image(const ImagePtr& image);
    const ImagePtr& current_image() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln
