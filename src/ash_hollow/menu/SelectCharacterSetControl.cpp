/*
 * Lets the player pick between two hero sets and then confirm or cancel. The choice buttons act as
 * a pair: choosing one selects it, clears the other and records the set's name, and on_update
 * enables ok once either is selected. Button presses and Escape end in the same methods, which
 * only change state in Impl, so the owner polls done and cancelled and then reads the set. Impl's
 * constructor builds and attaches the buttons; the outer constructor connects their callbacks
 * afterwards.
 */
#include "ash_hollow/menu/SelectCharacterSetControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/fonts/TextMarkup.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <memory>

namespace orvel::kiln_game::ash_hollow {

namespace {

constexpr int selector_escape_key = 27;
const char boy_set[] = "boy_set";
const char girl_set[] = "girl_set";

// ButtonWithSpots filters: always, only while selected, only while not.
constexpr int always = 0;
constexpr int when_selected = 1;
constexpr int when_unselected = 2;

} // namespace

struct SelectCharacterSetControl::Impl
{
    // Runs while the owner's impl_ is not yet set, so the helpers take the owner as a parameter
    // and nothing here may call owner methods that use impl_. Null resources leave both loaders
    // and the background null.
    Impl(SelectCharacterSetControl* owner, const boost::shared_ptr<GameResources>& game_resources)
        : resources(game_resources), holder(owner, design_path, texts::common_property_manager_id)
    {
        if (resources) {
            images = gui::make_game_resources_image_loader(resources);
            fonts = gui::make_game_resources_font_loader(resources);
        }
        const std::string s = design_path;
        // Read once through a temporary holder, so the picture is fixed at construction.
        orvel::kiln::KilnPropertyHolder background_holder(s + "/background",
                                                          texts::common_property_manager_id);
        const std::string background_name = background_holder.value("path", std::string());
        if (resources && !background_name.empty())
            resources->get_image(background, background_name);
        title = std::make_unique<kiln::TextSpotProp>(owner, s + "/text", fonts, s + "/text/@label",
                                                     texts::common_property_manager_id,
                                                     texts::lang_property_manager_id);
        make_choice(*owner, boy, s + "/male");
        make_choice(*owner, girl, s + "/female");
        make_fixed(*owner, ok, s + "/ok");
        make_fixed(*owner, cancel, s + "/cancel");
    }

    // The button is given shared ownership of its holder, so the design binding needs no member of
    // its own. The control gets only a raw pointer, as the buttons are members of Impl; this is
    // why the destructor detaches them.
    void hold(kiln::Control& owner, gui::ButtonWithSpots& button, const std::string& path)
    {
        button.set_keep_alive(boost::make_shared<kiln::PropertyControlHolder>(
            &button, path, texts::common_property_manager_id));
        button.set_inside_by_rectangle(true);
        owner.attach(&button);
    }

    // The boy's or the girl's button: plain spots while not chosen, the
    // checked ones while chosen; it spans from its origin to its spots'
    // lower-right corner.
    void make_choice(kiln::Control& owner, gui::ButtonWithSpots& button, const std::string& path)
    {
        const std::wstring label = sun_vale::screen_text(path + "/@label");
        const std::string manager = texts::common_property_manager_id;
        button.add_spot(gui::make_image_button_spot(path + "/back", manager, images), when_unselected);
        button.add_spot(gui::make_image_button_spot(path + "/back_checked", manager, images), when_selected);
        button.add_spot(gui::make_text_button_spot(label, path + "/text", manager, fonts), when_unselected);
        button.add_spot(gui::make_text_button_spot(label, path + "/text-checked", manager, fonts),
                        when_selected);
        hold(owner, button, path);
        // Measured after the spots are added and applied after the design is bound, so it replaces
        // the earlier size. Spots reaching to (120, 80) give a 120 by 80 button; a corner at (0,
        // 80) leaves the size as it was.
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        if (button.spot_count() && corner.x > 0 && corner.y > 0)
            button.set_dimensions({corner.x, corner.y});
    }

    // Ok and cancel look the same selected or not, so one picture and one text are enough, and
    // fit_button_to_spots does the sizing.
    void make_fixed(kiln::Control& owner, gui::ButtonWithSpots& button, const std::string& path)
    {
        const std::string manager = texts::common_property_manager_id;
        button.add_spot(gui::make_image_button_spot(path + "/back", manager, images), always);
        button.add_spot(gui::make_text_button_spot(sun_vale::screen_text(path + "/@label"), path + "/text",
                                                   manager, fonts),
                        always);
        hold(owner, button, path);
        fit_button_to_spots(button);
    }

    boost::shared_ptr<GameResources> resources;
    kiln::PropertyControlHolder holder;
    boost::shared_ptr<kiln::ImageLoader> images;
    boost::shared_ptr<kiln::FontLoader> fonts;
    boost::shared_ptr<Kiln::Image> background;
    std::unique_ptr<kiln::TextSpotProp> title;
    gui::ButtonWithSpots boy;
    gui::ButtonWithSpots girl;
    gui::ButtonWithSpots ok;
    gui::ButtonWithSpots cancel;
    bool done = false;
    bool cancelled = false;
    // Names a set even before a choice is made, so it counts only once done is true.
    std::string set = girl_set;
};

SelectCharacterSetControl::SelectCharacterSetControl(const boost::shared_ptr<GameResources>& resources)
    : impl_(new Impl(this, resources))
{
    // Connected only now because the callbacks reach the buttons through impl_, which is set once
    // Impl is complete.
    impl_->boy.set_callback([this] { choose_boy(); });
    impl_->girl.set_callback([this] { choose_girl(); });
    impl_->ok.set_callback([this] { confirm(); });
    impl_->cancel.set_callback([this] { cancel(); });
    // Held back until on_update finds a selected choice.
    impl_->ok.set_enabled(false);
}

SelectCharacterSetControl::~SelectCharacterSetControl()
{
    // Detached in the reverse order of attaching and before the delete: the base class is
    // destroyed later and must not be left with pointers to buttons that are gone.
    impl_->cancel.detach();
    impl_->ok.detach();
    impl_->girl.detach();
    impl_->boy.detach();
    delete impl_;
}

void SelectCharacterSetControl::choose_boy()
{
    // Both flags are written, so choosing again or switching leaves exactly one of the two
    // selected.
    impl_->boy.set_selected(true);
    impl_->girl.set_selected(false);
    impl_->set = boy_set;
}

void SelectCharacterSetControl::choose_girl()
{
    impl_->girl.set_selected(true);
    impl_->boy.set_selected(false);
    impl_->set = girl_set;
}

void SelectCharacterSetControl::confirm()
{
    // Makes no check of its own; the disabled ok button is what holds it back until a choice is
    // made.
    impl_->done = true;
}

void SelectCharacterSetControl::cancel()
{
    // A confirmed choice stands: once done is set, a later cancel leaves the flag as it was.
    if (!impl_->done)
        impl_->cancelled = true;
}

bool SelectCharacterSetControl::cancelled() const
{
    return impl_->cancelled;
}

bool SelectCharacterSetControl::done() const
{
    return impl_->done;
}

const std::string& SelectCharacterSetControl::set() const
{
    return impl_->set;
}

gui::ButtonWithSpots& SelectCharacterSetControl::boy_button() const
{
    return impl_->boy;
}

gui::ButtonWithSpots& SelectCharacterSetControl::girl_button() const
{
    return impl_->girl;
}

gui::ButtonWithSpots& SelectCharacterSetControl::ok_button() const
{
    return impl_->ok;
}

gui::ButtonWithSpots& SelectCharacterSetControl::cancel_button() const
{
    return impl_->cancel;
}

kiln::AcceptResult SelectCharacterSetControl::accepts(const kiln::events::Event& event)
{
    return kiln::AcceptResult().set(dynamic_cast<const kiln::KeyPressEvent*>(&event) != nullptr);
}

kiln::HandleResult SelectCharacterSetControl::handle(const kiln::events::Event& event)
{
    const auto* key = dynamic_cast<const kiln::KeyPressEvent*>(&event);
    if (!key || event.handled() != 0 || key->key() != selector_escape_key)
        return false;
    // Same path as the cancel button; the key counts as handled even when done turns the call into
    // a no-op.
    cancel();
    return true;
}

void SelectCharacterSetControl::on_update(float seconds)
{
    kiln::Control::on_update(seconds);
    // Recomputed at each update, so ok follows a choice at the next update and not in the click
    // itself.
    impl_->ok.set_enabled(impl_->boy.is_selected() || impl_->girl.is_selected());
}

void SelectCharacterSetControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // The background goes first, so the title lies over it; either may be missing.
    if (impl_->background)
        kiln::draw_image(impl_->background, graphics, 0, 0);
    if (impl_->title && impl_->title->spot())
        impl_->title->spot()->on_draw(*graphics);
}

} // namespace orvel::kiln_game::ash_hollow
