#pragma once
// orvel::kiln::ImagePushButton: a push button drawn from one image per state
// (normal, active, selected, disabled), stretched over the control. A
// missing image draws nothing; the button never falls back to another
// state's image. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "orvel_kiln_gui/widgets/BasicButton.h"

namespace Kiln {
class Image;
} // namespace Kiln

namespace orvel::kiln {

class ImagePushButton : public BasicButton
{
public:
    using ImagePtr = boost::shared_ptr<Kiln::Image>;

    ImagePushButton();
    // The images are the skin's path + "/normal", "/active", "/selected" and
    // "/disabled".
    ImagePushButton(Control* parent, const std::string& property_path, const std::string& property_manager_id);
    ~ImagePushButton() override;

    bool draws_content() override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    // Also makes it the current image. No setter resizes the control.
    void set_normal_image(const ImagePtr& image);
    void set_active_image(const ImagePtr& image);
    void set_selected_image(const ImagePtr& image);
    void set_disabled_image(const ImagePtr& image);
    const ImagePtr& normal_image() const;
    const ImagePtr& active_image() const;
    const ImagePtr& selected_image() const;
    const ImagePtr& disabled_image() const;
    const ImagePtr& current_image() const;

private:
    struct Images;
    std::unique_ptr<Images> images_;
};

} // namespace orvel::kiln
