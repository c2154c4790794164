/*
 * Adds a tutorial check box, a text and an Escape answer to the base message box. The base class
 * keeps the buttons and the pressed name; Impl holds only the cancelled flag, the check box and
 * the text. build has to run before the check box and the text exist, and until then their
 * accessors give null or false. Afterwards the owner polls the answer, in which a cancel outranks
 * a pressed button.
 */
#include "ash_hollow/menu/ConfirmNewGameControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"

#include <boost/make_shared.hpp>

#include <memory>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char design_node[] = "root/gui/confirm-new-game";
const char tutorial_text_path[] = "root/screens/confirm-new-game/@tutorial_text";
constexpr int confirm_escape_key = 27;

} // namespace

struct ConfirmNewGameControl::Impl
{
    boost::shared_ptr<kiln::ImageCheckButton> check;
    boost::shared_ptr<kiln::PropertyControlHolder> check_holder;
    std::unique_ptr<kiln::TextSpotProp> tutorial_text;
    // Set by Escape and cleared nowhere in this class, not even by a second build.
    bool cancelled = false;
};

ConfirmNewGameControl::ConfirmNewGameControl() : impl_(new Impl) {}

ConfirmNewGameControl::~ConfirmNewGameControl()
{
    // The holder keeps a raw pointer to the check box, so it goes first; the check box is then
    // detached before the reference here is dropped.
    impl_->tutorial_text.reset();
    impl_->check_holder.reset();
    if (impl_->check)
        impl_->check->detach();
    impl_->check.reset();
    delete impl_;
}

void ConfirmNewGameControl::build(const boost::shared_ptr<GameResources>& resources, const std::string& path)
{
    boost::shared_ptr<kiln::ImageLoader> images;
    boost::shared_ptr<kiln::FontLoader> fonts;
    if (resources) {
        images = gui::make_game_resources_image_loader(resources);
        fonts = gui::make_game_resources_font_loader(resources);
    }
    gui::MessageBoxControl::build(path, texts::common_property_manager_id, texts::yes_no, images, fonts,
                                  false);

    // Gives null pictures without resources, so the setters below run either way.
    const auto image = [&images](const char* name) {
        return images ? images->load(name) : boost::shared_ptr<Kiln::Image>();
    };
    const boost::shared_ptr<Kiln::Image> normal = image("buttons/checkbox_normal");
    const boost::shared_ptr<Kiln::Image> active = image("buttons/checkbox_active");
    const boost::shared_ptr<Kiln::Image> checked_normal = image("buttons/checkbox_checked_normal");
    const boost::shared_ptr<Kiln::Image> checked_active = image("buttons/checkbox_checked_active");

    if (impl_->check)
        impl_->check->detach();
    // The old holder points at the old check box, which the next assignment releases, so it has to
    // go before that.
    impl_->check_holder.reset();
    impl_->check = boost::make_shared<kiln::ImageCheckButton>(this, "");
    kiln::ImageCheckButton& check = *impl_->check;
    check.set_normal_image(normal);
    check.set_active_image(active);
    // Each state's selected picture is the other state's active one: unchecked uses
    // checkbox_checked_active here, and checked uses checkbox_active below.
    check.set_selected_image(checked_active);
    check.set_disabled_image(nullptr);
    check.set_checked_normal_image(checked_normal);
    check.set_checked_active_image(checked_active);
    check.set_checked_selected_image(active);
    check.set_checked_disabled_image(nullptr);
    check.set_sound(sun_vale::options_checkbox_sound());
    impl_->check_holder = boost::make_shared<kiln::PropertyControlHolder>(
        impl_->check.get(), std::string(design_node) + "/tutorial_button", texts::common_property_manager_id);
    // The picture, not the design, sizes the box it is drawn in.
    if (normal)
        impl_->check_holder->set_dimensions({normal->GetWidth(), normal->GetHeight()});

    // Without this reset the old text would live until the new one was built, leaving two bound to
    // this control and the same design node for a while.
    impl_->tutorial_text.reset();
    impl_->tutorial_text = std::make_unique<kiln::TextSpotProp>(
        this, std::string(design_node) + "/tutorial_text", fonts, tutorial_text_path,
        texts::common_property_manager_id, texts::lang_property_manager_id);
}

kiln::AcceptResult ConfirmNewGameControl::accepts(const kiln::events::Event& event)
{
    return kiln::AcceptResult().set(dynamic_cast<const kiln::KeyPressEvent*>(&event) != nullptr);
}

kiln::HandleResult ConfirmNewGameControl::handle(const kiln::events::Event& event)
{
    const auto* key = dynamic_cast<const kiln::KeyPressEvent*>(&event);
    // Escape counts only while no other control has taken the press; other keys are returned
    // unhandled.
    if (!key || event.handled() != 0 || key->key() != confirm_escape_key)
        return false;
    impl_->cancelled = true;
    return true;
}

void ConfirmNewGameControl::on_draw(Kiln::Graphics* graphics)
{
    // The box is drawn first, so the text lies over it.
    gui::MessageBoxControl::on_draw(graphics);
    if (impl_->tutorial_text && graphics)
        impl_->tutorial_text->spot()->on_draw(*graphics);
}

bool ConfirmNewGameControl::cancelled() const
{
    return impl_->cancelled;
}

std::string ConfirmNewGameControl::answer() const
{
    // The flag is tested first: a box with "yes" pressed and Escape handled after it still answers
    // "no".
    if (impl_->cancelled)
        return texts::no;
    return pressed_button();
}

bool ConfirmNewGameControl::tutorial_checked() const
{
    return impl_->check && impl_->check->checked();
}

// The box keeps ownership; fetch the pointer again after another build, which replaces the check
// box.
kiln::ImageCheckButton* ConfirmNewGameControl::tutorial_check() const
{
    return impl_->check.get();
}

kiln::TextSpotProp* ConfirmNewGameControl::tutorial_text() const
{
    return impl_->tutorial_text.get();
}

} // namespace orvel::kiln_game::ash_hollow
