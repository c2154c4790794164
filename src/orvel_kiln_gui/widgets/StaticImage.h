#pragma once
// orvel::kiln::StaticImage: a control that shows one skin image through an
// ImageSpot. The image name is a skin element: its "path" value names an
// image file, else the name is taken as an image resource id. A name that
// finds nothing shows nothing and keeps the control's size. Main thread only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

#include "orvel_kiln_gui/controls/BasicStatic.h"

namespace Kiln {
class Image;
} // namespace Kiln

namespace orvel::kiln {

class ImageSpot;

class StaticImage : public BasicStatic
{
public:
    StaticImage();
    // The image name is the property path; the image is loaded at once.
    StaticImage(const std::string& property_path, const std::string& property_manager_id);
    explicit StaticImage(Control* parent);
    StaticImage(Control* parent, const std::string& property_path, const std::string& property_manager_id);
    ~StaticImage() override;

    bool draws_content() override;
    void on_draw(Kiln::Graphics* graphics) override;
    void on_dimensions_changed() override;

    // Reloads only when the name differs.
    void set_image_name(const std::string& name);
    const std::string& image_name() const;
    // A non-empty image resizes the control to the image.
    void set_image(const boost::shared_ptr<Kiln::Image>& image);
    const boost::shared_ptr<Kiln::Image>& image() const;
    orvel::math::Dimensions2<int> image_size() const;
    void set_scale(float scale);
    float scale() const;
    void set_mirror(bool mirror);
    bool mirror() const;
    ImageSpot& spot();

private:
    void load_image_();

    struct StaticImage_Impl_;
    std::unique_ptr<StaticImage_Impl_> impl_;
};

} // namespace orvel::kiln
