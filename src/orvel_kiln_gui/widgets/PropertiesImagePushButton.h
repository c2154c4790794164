#pragma once
// orvel::kiln::PropertiesImagePushButton: an image push button whose normal
// image path is the editable property "normal_image_path" (common manager);
// the other three paths are set in code. Every path change reloads all four
// images by path without adding them to the skin's cache. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "orvel_kiln_gui/widgets/BasicButton.h"

namespace Kiln {
class Image;
} // namespace Kiln

namespace orvel::kiln {

class KilnPropertyHolder;

class PropertiesImagePushButton : public BasicButton
{
public:
    using ImagePtr = boost::shared_ptr<Kiln::Image>;

    PropertiesImagePushButton();
    PropertiesImagePushButton(Control* parent, const std::string& property_path);
    ~PropertiesImagePushButton() override;

    bool draws_content() override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_selected() override;
    void on_deselected() override;
    void on_activated() override;
    void on_deactivated() override;

    void set_normal_image_path(const std::string& path);
    void set_active_image_path(const std::string& path);
    void set_selected_image_path(const std::string& path);
    void set_disabled_image_path(const std::string& path);
    // Also makes it the current image.
    void set_normal_image(const ImagePtr& image);
    void set_active_image(const ImagePtr& image);
    void set_selected_image(const ImagePtr& image);
    void set_disabled_image(const ImagePtr& image);
    // True when any of the four images is missing.
    bool images_incomplete() const;
    const ImagePtr& current_image() const;

private:
    void reload_images_();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::kiln
