/*
 * Draws a button from a set of images and keeps that set informed of the button's state. The
 * constructor fills the set from the skin, and the setters replace single entries. The state
 * handlers run the base button first and then pass the button to the set. Beside the four state
 * images the set holds a current one, which starts as the normal image.
 */
#include "orvel_kiln_gui/widgets/ImagePushButton.h"

#include "orvel_kiln_gui/widgets/ButtonImages.h"
#include "orvel_kiln_gui/skin/Skin.h"

namespace orvel::kiln {

struct ImagePushButton::Images : ButtonImages
{
};

ImagePushButton::ImagePushButton() : images_(std::make_unique<Images>()) {}

ImagePushButton::ImagePushButton(Control* parent, const std::string& property_path,
                                 const std::string& property_manager_id)
    : BasicButton(parent, property_path, property_manager_id), images_(std::make_unique<Images>())
{
    // With an empty path there is no lookup, so the images, current included, stay null until the
    // setters supply them.
    if (property_path.empty())
        return;
    if (Skin* skin = Skin::instance()) {
        images_->normal = skin->find_image(property_path + "/normal");
        images_->active = skin->find_image(property_path + "/active");
        images_->selected = skin->find_image(property_path + "/selected");
        images_->disabled = skin->find_image(property_path + "/disabled");
    }
    images_->current = images_->normal;
}

// Defined here because unique_ptr can delete Images only where the type is complete.
ImagePushButton::~ImagePushButton() = default;

bool ImagePushButton::draws_content()
{
    return true;
}

void ImagePushButton::on_draw(Kiln::Graphics* graphics)
{
    images_->draw(*this, graphics);
}

void ImagePushButton::on_selected()
{
    // Base first, so the image set is handed a button that has already processed the change. The
    // other three handlers keep this order.
    BasicButton::on_selected();
    images_->on_selected(*this);
}

void ImagePushButton::on_deselected()
{
    BasicButton::on_deselected();
    images_->on_deselected(*this);
}

void ImagePushButton::on_activated()
{
    BasicButton::on_activated();
    images_->on_activated(*this);
}

void ImagePushButton::on_deactivated()
{
    BasicButton::on_deactivated();
    images_->on_deactivated(*this);
}

void ImagePushButton::set_normal_image(const ImagePtr& image)
{
    images_->normal = image;
    // Replaces current whatever state the button is in; the other setters leave current alone.
    images_->current = image;
}

void ImagePushButton::set_active_image(const ImagePtr& image)
{
    images_->active = image;
}

void ImagePushButton::set_selected_image(const ImagePtr& image)
{
    images_->selected = image;
}

void ImagePushButton::set_disabled_image(const ImagePtr& image)
{
    images_->disabled = image;
}

const ImagePushButton::ImagePtr& ImagePushButton::normal_image() const
{
    return images_->normal;
}

const ImagePushButton::ImagePtr& ImagePushButton::active_image() const
{
    return images_->active;
}

const ImagePushButton::ImagePtr& ImagePushButton::selected_image() const
{
    return images_->selected;
}

const ImagePushButton::ImagePtr& ImagePushButton::disabled_image() const
{
    return images_->disabled;
}

const ImagePushButton::ImagePtr& ImagePushButton::current_image() const
{
    return images_->current;
}

} // namespace orvel::kiln
