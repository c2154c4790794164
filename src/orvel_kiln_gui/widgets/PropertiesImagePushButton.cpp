/*
 * Keeps four image paths and the images loaded from them, and draws the button from those images.
 * A change of the normal path, through the property or the setter, ends in reload_images_, as do
 * the setters for the other paths. The image setters bypass the paths and write straight into the
 * same image set. State handlers run the base button first, then update the set.
 */
#include "orvel_kiln_gui/widgets/PropertiesImagePushButton.h"

#include "orvel_kiln_gui/widgets/ButtonImages.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

struct PropertiesImagePushButton::Impl
{
    ButtonImages images;
    // Stays null after default construction, which binds no property.
    std::unique_ptr<KilnPropertyHolder> holder;
    // An empty path means that state has no image after a reload.
    std::string normal_path;
    std::string active_path;
    std::string selected_path;
    std::string disabled_path;
};

PropertiesImagePushButton::PropertiesImagePushButton() : impl_(std::make_unique<Impl>()) {}

PropertiesImagePushButton::PropertiesImagePushButton(Control* parent, const std::string& property_path)
    : BasicButton(parent, property_path, kLangPropertyManagerId), impl_(std::make_unique<Impl>())
{
    // impl_ has to exist by now, because the updater below writes through it.
    impl_->holder = std::make_unique<KilnPropertyHolder>(property_path, true);
    if (property_path.empty())
        return;
    // The updater captures this without owning it, so it must not be called once the button is
    // destroyed.
    impl_->holder->value(std::string("normal_image_path"), std::string(),
                         TextPropertyUpdater::make([this](const std::string& path) { set_normal_image_path(path); }));
}

PropertiesImagePushButton::~PropertiesImagePushButton() = default;

bool PropertiesImagePushButton::draws_content()
{
    return true;
}

void PropertiesImagePushButton::on_draw(Kiln::Graphics* graphics)
{
    impl_->images.draw(*this, graphics);
}

void PropertiesImagePushButton::on_selected()
{
    BasicButton::on_selected();
    impl_->images.on_selected(*this);
}

void PropertiesImagePushButton::on_deselected()
{
    BasicButton::on_deselected();
    impl_->images.on_deselected(*this);
}

void PropertiesImagePushButton::on_activated()
{
    BasicButton::on_activated();
    impl_->images.on_activated(*this);
}

void PropertiesImagePushButton::on_deactivated()
{
    BasicButton::on_deactivated();
    impl_->images.on_deactivated(*this);
}

void PropertiesImagePushButton::set_normal_image_path(const std::string& path)
{
    impl_->normal_path = path;
    reload_images_();
}

void PropertiesImagePushButton::set_active_image_path(const std::string& path)
{
    impl_->active_path = path;
    reload_images_();
}

void PropertiesImagePushButton::set_selected_image_path(const std::string& path)
{
    impl_->selected_path = path;
    reload_images_();
}

void PropertiesImagePushButton::set_disabled_image_path(const std::string& path)
{
    impl_->disabled_path = path;
    reload_images_();
}

// Rebuilds the four images from the stored paths. Images given directly through the image setters
// are overwritten: after set_active_image, a change of the normal path leaves active null if
// active_path is empty.
void PropertiesImagePushButton::reload_images_()
{
    Skin* skin = Skin::instance();
    const auto load = [skin](const std::string& path) -> ImagePtr {
        // Without a path or a skin the result is null, so a reload can also clear an image that
        // was loaded before.
        if (path.empty() || !skin)
            return {};
        return skin->get_image(path, true);
    };
    ButtonImages& images = impl_->images;
    images.normal = load(impl_->normal_path);
    images.active = load(impl_->active_path);
    images.selected = load(impl_->selected_path);
    images.disabled = load(impl_->disabled_path);
    // The normal image becomes current even if the button is active, selected or disabled at this
    // moment.
    images.current = images.normal;
}

void PropertiesImagePushButton::set_normal_image(const ImagePtr& image)
{
    impl_->images.normal = image;
    // Lasts until the next path change, when the reload replaces both pointers.
    impl_->images.current = image;
}

void PropertiesImagePushButton::set_active_image(const ImagePtr& image)
{
    impl_->images.active = image;
}

void PropertiesImagePushButton::set_selected_image(const ImagePtr& image)
{
    impl_->images.selected = image;
}

void PropertiesImagePushButton::set_disabled_image(const ImagePtr& image)
{
    impl_->images.disabled = image;
}

bool PropertiesImagePushButton::images_incomplete() const
{
    const ButtonImages& images = impl_->images;
    // Setting only the normal path still gives true, since the other three images stay null.
    return !images.normal || !images.active || !images.selected || !images.disabled;
}

const PropertiesImagePushButton::ImagePtr& PropertiesImagePushButton::current_image() const
{
    return impl_->images.current;
}

} // namespace orvel::kiln
