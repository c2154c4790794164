/*
 * A button with a lasting check mark and two sets of four pictures, one for each check state. The
 * notifications inherited from BasicButton pick the current picture from the checked, selected and
 * hover flags, and on_draw paints it or a disabled one. A click toggles the check in
 * on_deselected, a double click once more in on_alternate_press, and code can change it through
 * set_checked. All three run the check callback after the new state and picture are in place.
 */
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"

#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

struct ImageCheckButton::Impl
{
    explicit Impl(ImageCheckButton& o) : owner(o) {}
    ImageCheckButton& owner;
    ImagePtr normal, active, selected, disabled;
    ImagePtr checked_normal, checked_active, checked_selected, checked_disabled;
    // The picture last picked by a state change, not looked up again at drawing time.
    ImagePtr current;
    bool checked = false;
    CheckCallback check_callback;
};

ImageCheckButton::ImageCheckButton(Control* parent, const std::string& property_path)
    : BasicButton(parent, property_path, kLangPropertyManagerId), impl_(std::make_unique<Impl>(*this))
{
    // Without a skin every picture stays null until a setter supplies it.
    if (Skin* skin = Skin::instance()) {
        Impl& d = *impl_;
        d.normal = skin->find_image(property_path + "/normal");
        d.active = skin->find_image(property_path + "/active");
        d.selected = skin->find_image(property_path + "/selected");
        d.disabled = skin->find_image(property_path + "/disabled");
        d.checked_normal = skin->find_image(property_path + "/checked-normal");
        d.checked_active = skin->find_image(property_path + "/checked-active");
        d.checked_selected = skin->find_image(property_path + "/checked-selected");
        d.checked_disabled = skin->find_image(property_path + "/checked-disabled");
    }
    impl_->current = impl_->normal;
}

ImageCheckButton::~ImageCheckButton() = default;

bool ImageCheckButton::draws_content()
{
    return true;
}

void ImageCheckButton::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    const Impl& d = *impl_;
    const ImagePtr& disabled_image = d.checked ? d.checked_disabled : d.disabled;
    // If no disabled picture exists for this check state, the current one is drawn instead.
    const ImagePtr& image = (!enabled() && disabled_image) ? disabled_image : d.current;
    if (image)
        graphics->DrawImage(image.get(), 0, 0);
}

void ImageCheckButton::on_selected()
{
    BasicButton::on_selected();
    impl_->current = impl_->checked ? impl_->checked_selected : impl_->selected;
}

// Follows on_press on a normal click, so a press callback still reads the old check value while
// the check callback gets the new one.
void ImageCheckButton::on_deselected()
{
    BasicButton::on_deselected();
    Impl& d = *impl_;
    // Dragged off before the release: the check stays as it was. For instance, an unchecked box
    // goes back to its normal picture and no callback runs.
    if (!active()) {
        d.current = d.checked ? d.checked_normal : d.normal;
        return;
    }
    // Released over the box: that is the click that toggles the check.
    d.checked = !d.checked;
    // Picked before the callback, so a callback that calls set_checked has the last word on the
    // picture.
    d.current = d.checked ? d.checked_active : d.active;
    if (d.check_callback)
        d.check_callback(d.checked);
}

void ImageCheckButton::on_alternate_press()
{
    BasicButton::on_alternate_press();
    // The second of two quick clicks: the player counts it as a click.
    Impl& d = *impl_;
    // An alternate press does not pass through on_deselected, so the toggle is done here as well.
    d.checked = !d.checked;
    d.current = d.checked ? d.checked_active : d.active;
    if (d.check_callback)
        d.check_callback(d.checked);
}

void ImageCheckButton::on_activated()
{
    BasicButton::on_activated();
    Impl& d = *impl_;
    // Selected is possible here when the cursor leaves with the button held and then comes back.
    if (d.checked)
        d.current = selected() ? d.checked_selected : d.checked_active;
    else
        d.current = selected() ? d.selected : d.active;
}

void ImageCheckButton::on_deactivated()
{
    BasicButton::on_deactivated();
    // Shows the normal picture even if the button is still held down outside.
    impl_->current = impl_->checked ? impl_->checked_normal : impl_->normal;
}

bool ImageCheckButton::checked() const
{
    return impl_->checked;
}

void ImageCheckButton::set_checked(bool checked)
{
    Impl& d = *impl_;
    // An unchanged value runs no callback, so a check callback may pass its own value back without
    // looping.
    if (d.checked == checked)
        return;
    d.checked = checked;
    if (checked)
        d.current = active() ? d.checked_active : d.checked_normal;
    else
        d.current = active() ? d.active : d.normal;
    // Runs for changes made from code too, not just for clicks.
    if (d.check_callback)
        d.check_callback(checked);
}

void ImageCheckButton::set_check_callback(const CheckCallback& callback)
{
    impl_->check_callback = callback;
}

void ImageCheckButton::set_normal_image(const ImagePtr& image)
{
    impl_->normal = image;
    // Fills an empty display at once; a picture already showing stays until the next state change.
    if (!impl_->current)
        impl_->current = image;
}

void ImageCheckButton::set_active_image(const ImagePtr& image)
{
    // Stored for later: it appears when the next state change picks it.
    impl_->active = image;
}

void ImageCheckButton::set_selected_image(const ImagePtr& image)
{
    impl_->selected = image;
}

void ImageCheckButton::set_disabled_image(const ImagePtr& image)
{
    // Takes effect at the next draw, since on_draw reads the disabled pictures directly.
    impl_->disabled = image;
}

void ImageCheckButton::set_checked_normal_image(const ImagePtr& image)
{
    impl_->checked_normal = image;
}

void ImageCheckButton::set_checked_active_image(const ImagePtr& image)
{
    impl_->checked_active = image;
}

void ImageCheckButton::set_checked_selected_image(const ImagePtr& image)
{
    impl_->checked_selected = image;
}

void ImageCheckButton::set_checked_disabled_image(const ImagePtr& image)
{
    impl_->checked_disabled = image;
}

// May differ from what is on screen: the disabled picture is chosen in on_draw and never stored
// here.
const ImageCheckButton::ImagePtr& ImageCheckButton::current_image() const
{
    return impl_->current;
}

} // namespace orvel::kiln
