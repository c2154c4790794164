/*
 * Binds the button's animations, time reset and input mask to named properties. Each property gets
 * a callback that takes the new text, resolves it through a loader where it is a resource name,
 * and hands the result to the base button. The callbacks capture this, so the property holder must
 * not outlive the button or the loaders it uses.
 */
#include "orvel_kiln_gui/widgets/Animation3dButtonProp.h"

#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/Animation3dLoader.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"

namespace orvel::kiln {

Animation3dButtonProp::Animation3dButtonProp(const std::string& property_path,
                                             const boost::shared_ptr<Animation3dLoader>& loader,
                                             const std::string& property_manager_id)
    : animation_loader_(loader)
{
    // The loader is already stored by the initialiser list, so a callback that runs during
    // registration can use it.
    register_properties_(property_path, property_manager_id);
}

Animation3dButtonProp::Animation3dButtonProp(Control* parent, const std::string& property_path,
                                             const boost::shared_ptr<Animation3dLoader>& loader,
                                             const std::string& property_manager_id)
    : Animation3dButton(parent), animation_loader_(loader)
{
    register_properties_(property_path, property_manager_id);
}

Animation3dButtonProp::~Animation3dButtonProp()
{
    // The holder goes first: its callbacks reach into this object and its loaders, which must
    // still be there while it shuts down.
    holder_.reset();
    input_mask_loader_.reset();
    animation_loader_.reset();
}

void Animation3dButtonProp::register_properties_(const std::string& property_path,
                                                 const std::string& property_manager_id)
{
    holder_ = std::make_unique<PropertyControlHolder>(this, property_path, property_manager_id);
    const std::pair<const char*, State> animations[] = {
        {"animation_normal", State::normal},
        {"animation_active", State::active},
        {"animation_selected", State::selected},
        {"animation_disabled", State::disabled},
    };
    for (const auto& [key, state] : animations) {
        // A plain copy for the lambda, since C++17 does not allow capturing a structured binding;
        // the callback also outlives this loop.
        const State s = state;
        holder_->value(std::string(key), std::string(),
                       TextPropertyUpdater::make([this, s](const std::string& name) { set_animation_name(name, s); }));
    }
    holder_->bool_value("reset_time_on_state_change", false,
                        TextPropertyUpdater::make([this](const std::string& text) {
                            // Only these two exact spellings switch the reset on; other text, such
                            // as "True" or "yes", switches it off.
                            set_reset_time_on_state_change(text == "1" || text == "true");
                        }));
}

void Animation3dButtonProp::set_input_mask_loader(const boost::shared_ptr<ImageLoader>& loader)
{
    // Stored before the registration below, whose callback loads through it. A later loader only
    // replaces the pointer: the present mask stays until set_input_mask_name runs again.
    input_mask_loader_ = loader;
    if (!loader || input_mask_registered_)
        return;
    input_mask_registered_ = true;
    holder_->value(std::string("input_mask"), std::string(),
                   TextPropertyUpdater::make([this](const std::string& name) { set_input_mask_name(name); }));
}

void Animation3dButtonProp::set_animation_name(const std::string& name, State state)
{
    // Without a loader the state's animation is cleared rather than kept.
    set_animation(state, animation_loader_ ? animation_loader_->load(name) : AnimationPtr());
}

void Animation3dButtonProp::set_input_mask_name(const std::string& name)
{
    boost::shared_ptr<Kiln::Image> image;
    if (input_mask_loader_)
        image = input_mask_loader_->load(name);
    // An image that is already in memory is used without a copy. With no loader or no image the
    // mask stays null, and that null is passed on to set_input_mask.
    boost::shared_ptr<Kiln::MemoryImage> mask = boost::dynamic_pointer_cast<Kiln::MemoryImage>(image);
    if (image && !mask) {
        // The hit test reads pixels: copy other kinds of image into memory.
        mask.reset(new Kiln::MemoryImage);
        mask->Create(image->GetWidth(), image->GetHeight());
        Kiln::Graphics g(mask.get());
        g.DrawImage(image.get(), 0, 0);
    }
    set_input_mask(mask);
}

} // namespace orvel::kiln
