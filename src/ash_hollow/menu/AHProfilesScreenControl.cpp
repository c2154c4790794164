/*
 * Shows the stored players as a list with four buttons and slides all of it in and out. Select,
 * new and cancel end in slide_out(), which starts the hiding moves and sets closing. on_update()
 * must keep running after that: it drives both arrive controllers, reports closed once the list is
 * hidden, polls the list for a double click and carries the delete box through to its answer. The
 * background is drawn by on_draw() at the position of an unattached control that a controller
 * moves.
 */
#include "ash_hollow/menu/AHProfilesScreenControl.h"

#include "ash_hollow/menu/AHProfilesScreenProfilesControl.h"
#include "game/core/BaseGameSession.h"
#include "game/core/User.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/logic/GameSession.h"
#include "game/logic/LastGameInfo.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const profiles_screen_path = "root/gui/profiles";
const char* const profiles_screen_manager = "common_property_manager_id";
const char* const profiles_confirm_name = "confirm_remove_profile";
const char* const profiles_list_name = "profiles_control";
constexpr int profiles_escape_key = 27;

orvel::math::Dimensions2<int> profiles_screen_size()
{
    if (const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        return {app->EffectiveWidth(), app->EffectiveHeight()};
    return {0, 0};
}

} // namespace

struct AHProfilesScreenControl::Impl
{
    explicit Impl(gui::GameScreenSystem& system)
        : system(system), holder(profiles_screen_path, profiles_screen_manager),
          arrive("root/common/arrive_controllers/main_menu_profiles", profiles_screen_manager),
          scroll_arrive("root/common/arrive_controllers/main_menu_profiles_scroll", profiles_screen_manager)
    {
        if (const boost::shared_ptr<logic::BaseGameSession>& session = system.session())
            resources = session->game_resources();
    }

    gui::GameScreenSystem& system;
    boost::shared_ptr<GameResources> resources;
    // closing is set when the parts start to leave and closed when the list has left. Neither is
    // cleared again, so a screen that has begun to close cannot be reused.
    bool closing = false;
    bool closed = false;
    bool new_requested = false;
    // Never attached: it only carries the background's place, which the
    // arrive controller moves.
    boost::shared_ptr<orvel::kiln::Control> back_control = boost::make_shared<orvel::kiln::Control>();
    gui::SpotsPanel background;
    orvel::math::Point2<int> subject_image_pos{0, 0};
    orvel::kiln::KilnPropertyHolder holder;
    // These controls are owned here while attach() is given raw pointers, so the destructor
    // detaches them before Impl lets them go.
    boost::shared_ptr<ProfilesControl> profiles;
    boost::shared_ptr<gui::ButtonWithSpots> select_button;
    boost::shared_ptr<gui::ButtonWithSpots> delete_button;
    boost::shared_ptr<gui::ButtonWithSpots> new_button;
    boost::shared_ptr<gui::ButtonWithSpots> cancel_button;
    sun_vale::MoveControlsController arrive;
    sun_vale::MoveControlsController scroll_arrive;
    boost::shared_ptr<gui::MessageBoxControl> confirmation;
};

AHProfilesScreenControl::AHProfilesScreenControl(gui::GameScreenSystem& system)
    : impl_(std::make_unique<Impl>(system))
{
    Impl& d = *impl_;
    const std::string path = profiles_screen_path;
    const orvel::math::Dimensions2<int> size = profiles_screen_size();
    set_dimensions(size);
    d.subject_image_pos = d.holder.value("subject_image_pos", orvel::math::Point2<int>(0, 0));

    d.background.add_spot(
        gui::make_spots_panel_image_spot(path + "/background/back", profiles_screen_manager,
                                         gui::make_game_resources_image_loader(d.resources)));
    orvel::math::Point2<int> right;
    d.background.spots_bottom_right(right);
    // The background hides by its own width to the left: a right edge at 400 gives the hidden
    // place (-400, 0). With no spot in the panel the measured point is not used and the background
    // does not move.
    const int back_width = d.background.spot_count() > 0 ? right.x : 0;
    d.arrive.add_control("back_control", d.back_control, d.back_control->position(), {-back_width, 0});

    d.profiles = boost::make_shared<ProfilesControl>(system);
    attach(d.profiles.get());

    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    // Without a skin the buttons get an empty text. The callback captures the screen itself, so a
    // button must not be pressed once the screen is gone.
    const auto button = [&](const std::string& node, const std::string& text,
                            void (AHProfilesScreenControl::*action)()) {
        auto made = sun_vale::make_spots_button(*this, path + node, profiles_screen_manager,
                                                skin ? skin->text(text) : std::wstring(), false,
                                                gui::make_game_resources_image_loader(d.resources),
                                                gui::make_game_resources_font_loader(d.resources));
        made->set_callback([this, action] { (this->*action)(); });
        return made;
    };
    d.select_button = button("/select", "root/gui/profile/@select", &AHProfilesScreenControl::on_select);
    d.delete_button = button("/delete", "root/gui/profile/@delete", &AHProfilesScreenControl::on_delete);
    d.new_button = button("/new", "root/gui/profile/@new", &AHProfilesScreenControl::on_new);
    d.cancel_button = button("/cancel", "root/gui/profile/@cancel", &AHProfilesScreenControl::on_cancel);

    const orvel::math::Point2<int> list_at = d.profiles->position();
    d.scroll_arrive.add_control(profiles_list_name, d.profiles, list_at, {size.width, list_at.y});
    // The list hides with its left side on the screen's right edge, and the buttons move by the
    // same distance, so the group keeps its shape. On a screen 1024 wide with the list at x = 600
    // the offset is 424, and a button at x = 650 hides at 1074.
    const orvel::math::Point2<int> offset{size.width - list_at.x, 0};
    for (const auto& [name, made] :
         {std::pair{"select_button", d.select_button}, std::pair{"delete_button", d.delete_button},
          std::pair{"new_button", d.new_button}, std::pair{"cancel_button", d.cancel_button}}) {
        const orvel::math::Point2<int> at = made->position();
        d.arrive.add_control(name, made, at, {at.x + offset.x, at.y + offset.y});
    }
    // The result of record() is dereferenced without a null check, so a name listed here must have
    // been added to the controller above. Each control is put at its hidden place before show(),
    // so that it slides in from there.
    for (const char* name : {"back_control", "select_button", "delete_button", "new_button", "cancel_button"}) {
        const sun_vale::MoveControlsController::ControlRecord* record = d.arrive.record(name);
        if (const boost::shared_ptr<orvel::kiln::Control> control = record->control.lock())
            control->set_position(record->hidden);
        d.arrive.show(name);
    }
    d.profiles->set_position({size.width, list_at.y});
    d.scroll_arrive.show(profiles_list_name);
}

AHProfilesScreenControl::~AHProfilesScreenControl()
{
    Impl& d = *impl_;
    for (const boost::shared_ptr<orvel::kiln::Control>& control :
         {boost::shared_ptr<orvel::kiln::Control>(d.confirmation),
          boost::shared_ptr<orvel::kiln::Control>(d.profiles),
          boost::shared_ptr<orvel::kiln::Control>(d.select_button),
          boost::shared_ptr<orvel::kiln::Control>(d.delete_button),
          boost::shared_ptr<orvel::kiln::Control>(d.new_button),
          boost::shared_ptr<orvel::kiln::Control>(d.cancel_button)})
        if (control)
            control->detach();
}

bool AHProfilesScreenControl::closed() const
{
    return impl_->closed;
}
bool AHProfilesScreenControl::closing() const
{
    return impl_->closing;
}
bool AHProfilesScreenControl::new_requested() const
{
    return impl_->new_requested;
}
AHProfilesScreenControl::ProfilesControl* AHProfilesScreenControl::profiles() const
{
    return impl_->profiles.get();
}
gui::ButtonWithSpots& AHProfilesScreenControl::select_button() const
{
    return *impl_->select_button;
}
gui::ButtonWithSpots& AHProfilesScreenControl::delete_button() const
{
    return *impl_->delete_button;
}
gui::ButtonWithSpots& AHProfilesScreenControl::new_button() const
{
    return *impl_->new_button;
}
gui::ButtonWithSpots& AHProfilesScreenControl::cancel_button() const
{
    return *impl_->cancel_button;
}
gui::MessageBoxControl* AHProfilesScreenControl::confirmation() const
{
    return impl_->confirmation.get();
}

void AHProfilesScreenControl::on_select()
{
    Impl& d = *impl_;
    // The closing check matters because another click can arrive while the parts slide out, and a
    // second run would set the user again.
    if (!d.profiles || !d.select_button->enabled() || d.closing)
        return;
    const boost::shared_ptr<logic::User> user = d.profiles->selected_user();
    if (const boost::shared_ptr<logic::BaseGameSession>& session = d.system.session())
        session->set_user(user);
    // The name is remembered only for a real user and only when the session is a
    // sun_vale::GameSession; another kind of session just gets the user set.
    if (user)
        if (auto* session = dynamic_cast<sun_vale::GameSession*>(d.system.session().get()))
            session->users().set_last_user(user->name());
    slide_out();
}

void AHProfilesScreenControl::on_delete()
{
    Impl& d = *impl_;
    auto box = boost::make_shared<gui::MessageBoxControl>();
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    const std::wstring text = skin ? skin->text("root/messages/@confirm_remove_profile") : std::wstring();
    if (!text.empty())
        box->set_parameter("text", text);
    box->build(std::string("root/gui/message_box/") + profiles_confirm_name, profiles_screen_manager,
               "yes;no", gui::make_game_resources_image_loader(d.resources),
               gui::make_game_resources_font_loader(d.resources), false);
    if (d.confirmation)
        d.confirmation->detach();
    d.confirmation = box;
    box->set_dimensions(profiles_screen_size());
    const orvel::math::Point2<int> at =
        d.holder.value("confirm_remove_profile_position", orvel::math::Point2<int>(0, 0));
    attach(box.get());
    // The box comes down from above the screen. Its height is read after the resize to the screen
    // size, so a height of 768 makes it start at y = -768, wholly out of sight.
    d.arrive.add_control(profiles_confirm_name, box, at, {at.x, -box->dimensions().height});
    box->set_position({at.x, -box->dimensions().height});
    d.arrive.show(profiles_confirm_name);
}

void AHProfilesScreenControl::on_new()
{
    // A close already begun by select or cancel must not turn into a request for a new player.
    if (impl_->closing)
        return;
    impl_->new_requested = true;
    slide_out();
}

void AHProfilesScreenControl::on_cancel()
{
    if (!impl_->closing)
        slide_out();
}

void AHProfilesScreenControl::slide_out()
{
    Impl& d = *impl_;
    d.arrive.hide("back_control");
    d.scroll_arrive.hide(profiles_list_name);
    for (const char* name : {"select_button", "delete_button", "new_button", "cancel_button"})
        d.arrive.hide(name);
    // From here on the work is left to on_update(), which needs further frames to move the parts
    // out before it sets closed.
    d.closing = true;
}

orvel::kiln::AcceptResult AHProfilesScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

// An open delete box switches off both shortcuts below, yet every event is still reported as
// handled.
orvel::kiln::HandleResult AHProfilesScreenControl::handle(const orvel::kiln::events::Event& event)
{
    // A click that no row or button took selects the marked profile; the
    // press on a button is the button's (its release presses it).
    if (!event.handled() && dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event) && !impl_->confirmation)
        on_select();
    // Escape leaves as Cancel does; while the delete box asks, it is the box's.
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event))
        if (!event.handled() && key->key() == profiles_escape_key && !impl_->confirmation)
            on_cancel();
    // Modal.
    return true;
}

void AHProfilesScreenControl::on_update(float seconds)
{
    Impl& d = *impl_;
    // The controllers move first, so that the hidden tests below see this frame's state.
    d.arrive.on_update(seconds);
    d.scroll_arrive.on_update(seconds);
    // The list does not clear chosen() once it is set: if Select is still disabled now,
    // on_select() refuses and the next update tries again.
    if (!d.closing && d.profiles && d.profiles->chosen())
        on_select();
    // Worked out anew each frame, since removing the last profile leaves no marked name. It comes
    // before the delete box's answer below, which relies on the delete button's state.
    const bool marked = d.profiles && !d.profiles->selected_name().empty();
    d.select_button->set_enabled(marked);
    d.delete_button->set_enabled(marked);
    // Only the list is waited for; the background and the buttons belong to the other controller,
    // which is not asked.
    if (d.closing && d.scroll_arrive.is_hidden(profiles_list_name))
        d.closed = true;
    // A closed box needs several frames: the first starts its way out, the next ones wait while it
    // is hiding, and the one that finds it hidden acts on the answer and drops the box. The
    // profile is therefore removed only after the box has left the screen.
    if (d.confirmation && d.confirmation->is_closed()) {
        if (d.arrive.is_hidden(profiles_confirm_name)) {
            // Only the player's "yes" removes a profile.
            if (d.confirmation->pressed_button() == "yes" && d.profiles && d.delete_button->enabled())
                d.profiles->remove_profile(d.profiles->selected_name());
            d.arrive.remove_control(profiles_confirm_name);
            d.confirmation->detach();
            d.confirmation.reset();
        } else if (!d.arrive.is_hiding(profiles_confirm_name)) {
            d.arrive.hide(profiles_confirm_name);
        }
    }
    d.background.update(seconds);
}

void AHProfilesScreenControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("AHProfilesScreenControl::on_draw");
    if (!graphics)
        return;
    Impl& d = *impl_;
    // The background and the hero share this moving origin: with it at (-100, 0) and
    // subject_image_pos at (300, 80), the hero is drawn at (200, 80).
    const orvel::math::Point2<int> back = d.back_control->position();
    d.background.set_position(back);
    d.background.draw(graphics);
    if (!d.profiles)
        return;
    const boost::shared_ptr<sun_vale::LastGameInfo> info = d.profiles->selected_info();
    if (info && info->image_set != "default" && info->hero_image)
        orvel::kiln::draw_image(info->hero_image, graphics, back.x + d.subject_image_pos.x,
                                back.y + d.subject_image_pos.y);
}

std::wstring shown_hero_name(const std::wstring& hero_name, const logic::User& user)
{
    // Only an empty string counts as no name: a user called "Ann" with an unnamed hero gives
    // "Ann", while a hero name made of blanks is returned as it is.
    return hero_name.empty() ? user.name() : hero_name;
}

} // namespace orvel::kiln_game::ash_hollow
