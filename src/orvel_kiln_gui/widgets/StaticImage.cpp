/*
 * Shows a single image by passing drawing, scaling and mirroring on to an ImageSpot. The picture
 * arrives either by name, looked up in the skin by load_image_(), or directly through set_image().
 * The two differ in sizing: a named image is fitted to the control's size, while a direct one sets
 * that size.
 */
#include "orvel_kiln_gui/widgets/StaticImage.h"

#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/widgets/ImageSpot.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

struct StaticImage::StaticImage_Impl_
{
    explicit StaticImage_Impl_(StaticImage& o) : owner(o) {}
    StaticImage& owner;
    std::string image_name;
    ImageSpot spot;
};

StaticImage::StaticImage() : impl_(std::make_unique<StaticImage_Impl_>(*this)) {}

StaticImage::StaticImage(const std::string& property_path, const std::string& property_manager_id)
    : BasicStatic(property_path, property_manager_id), impl_(std::make_unique<StaticImage_Impl_>(*this))
{
    impl_->image_name = property_path;
    load_image_();
}

StaticImage::StaticImage(Control* parent)
    : BasicStatic(parent, std::string(), kLangPropertyManagerId), impl_(std::make_unique<StaticImage_Impl_>(*this))
{
}

StaticImage::StaticImage(Control* parent, const std::string& property_path, const std::string& property_manager_id)
    : BasicStatic(parent, property_path, property_manager_id), impl_(std::make_unique<StaticImage_Impl_>(*this))
{
    impl_->image_name = property_path;
    load_image_();
}

StaticImage::~StaticImage() = default;

bool StaticImage::draws_content()
{
    return true;
}

void StaticImage::on_draw(Kiln::Graphics* graphics)
{
    Control::on_draw(graphics);
    impl_->spot.draw(graphics);
}

void StaticImage::on_dimensions_changed()
{
    // impl_ is still empty while the base constructor reads the size.
    if (impl_)
        impl_->spot.set_dimensions(dimensions());
}

void StaticImage::set_image_name(const std::string& name)
{
    // The early return avoids a second skin lookup when the name is unchanged.
    if (name == impl_->image_name)
        return;
    impl_->image_name = name;
    load_image_();
}

const std::string& StaticImage::image_name() const
{
    return impl_->image_name;
}

void StaticImage::set_image(const boost::shared_ptr<Kiln::Image>& image)
{
    impl_->spot.set_image(image);
    // An empty image clears the spot but leaves the control's size alone, since there is nothing
    // to measure.
    if (image)
        Control::set_dimensions({image->GetWidth(), image->GetHeight()});
}

const boost::shared_ptr<Kiln::Image>& StaticImage::image() const
{
    return impl_->spot.image();
}

orvel::math::Dimensions2<int> StaticImage::image_size() const
{
    return impl_->spot.image_size();
}

void StaticImage::set_scale(float scale)
{
    impl_->spot.set_scale(scale);
}

float StaticImage::scale() const
{
    return impl_->spot.scale();
}

void StaticImage::set_mirror(bool mirror)
{
    impl_->spot.set_mirror(mirror);
}

bool StaticImage::mirror() const
{
    return impl_->spot.mirror();
}

ImageSpot& StaticImage::spot()
{
    return impl_->spot;
}

void StaticImage::load_image_()
{
    // An empty name leaves the spot untouched.
    if (impl_->image_name.empty())
        return;
    boost::shared_ptr<Kiln::Image> image;
    if (Skin* skin = Skin::instance()) {
        // The skin element's path is tried first and the resource id only if that gives nothing.
        image = skin->image_by_path(impl_->image_name);
        if (!image)
            image = skin->find_image(impl_->image_name);
    }
    // The result is stored even when empty, so a failed lookup removes the previous picture. The
    // size is passed on as well because the base constructor sized the control before the spot
    // existed.
    impl_->spot.set_image(image);
    impl_->spot.set_dimensions(dimensions());
}

} // namespace orvel::kiln
