/*
 * Lets the player try out sound and cursor settings live and then either keeps or undoes them. The
 * stored startup options are the reference throughout: the constructor fills the controls from
 * them, each update compares the two to enable OK, OK copies the controls into them, and Cancel
 * applies them to the application again. Closing only raises a flag, which the owner polls before
 * it drops the window. Positions, sizes and texts come from property holders tied to the controls,
 * so the order of building and tearing down matters.
 */
#include "sun_vale/app/SVOptionsScreenControl.h"

#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/logic/AppFileLayout.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln_app/App.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"
#include "orvel_kiln_gui/widgets/Slidebar.h"
#include "properties/KilnPropertyHolder.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "sun_vale/hud/GameLayerServices.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

// The parts append their node to this path, so "/ok" is laid out under "root/gui/options/ok".
const char* const options_path = "root/gui/options";
const char* const options_manager = "common_property_manager_id";
const char* const options_text_manager = "lang_property_manager_id";

namespace options_config = orvel::kiln::startup_config;

} // namespace

// A pure virtual destructor still needs a body, since the destructor of every derived window calls
// it.
OptionsScreenControl::~OptionsScreenControl() = default;

SVOptionsScreenControl::SVOptionsScreenControl(logic::BaseGame* game,
                                               const boost::shared_ptr<GameResources>& resources)
    : game_(game), resources_(resources)
{
    const std::string path = options_path;
    // Resources that were passed in win over the game's; with neither, the pointer stays empty and
    // the helpers below pass on empty loaders and pictures.
    if (!resources_ && game_)
        resources_ = game_resources_of_game(*game_);
    title_text_ = make_text_spot("/title", "root/screens/options/@title");
    sfx_text_ = make_text_spot("/sfx_text", "root/screens/options/@sfx");
    music_text_ = make_text_spot("/music_text", "root/screens/options/@music");
    full_screen_text_ = make_text_spot("/full_screen_text", "root/screens/options/@full_screen");
    custom_cursor_text_ = make_text_spot("/custom_cursor_text", "root/screens/options/@custom_cursor");

    holder_ = std::make_unique<kiln::PropertyControlHolder>(this, path, options_manager);
    if (resources_)
        resources_->get_image(background_, "options/background");
    // Only in design mode does the background picture dictate the window's size.
    if (background_ && kiln::startup_config::design_mode.get())
        holder_->set_dimensions({background_->GetWidth(), background_->GetHeight()});

    full_screen_check_ = make_check_button("/full_screen", full_screen_holder_);
    custom_cursor_check_ = make_check_button("/custom_cursor", custom_cursor_holder_);

    // The stored mode is the one the application runs in now.
    if (const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        options_config::full_screen.set(!app->mWindowedCurrent);
    // Read after the option was brought in line with the running mode, so a mode changed elsewhere
    // does not show up as an unsaved change when the window opens.
    full_screen_check_->set_checked(options_config::full_screen.get());
    custom_cursor_check_->set_checked(options_config::custom_cursor.get());
    // Set after the initial state, so that opening the window does not touch the cursor. The full
    // screen box has no such callback: the mode is switched only by OK.
    custom_cursor_check_->set_check_callback([](bool checked) {
        if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
            app->SetCustomCursorsEnabled(checked);
    });

    // Capped while still unsigned, so that a huge stored number cannot turn negative in the cast;
    // a stored 250 gives 100.
    sfx_value_ = static_cast<int>(std::min(options_config::sfx_volume.get(), 100u));
    music_value_ = static_cast<int>(std::min(options_config::music_volume.get(), 100u));
    sfx_slider_ = make_slider("/sfx_volume", sfx_value_, sfx_holder_);
    music_slider_ = make_slider("/music_volume", music_value_, music_holder_);
    // The listeners come after the values, so that building the window
    // changes no volume.
    sfx_slider_->set_callback([this](int percent) { on_sfx_changed(percent); });
    music_slider_->set_callback([this](int percent) { on_music_changed(percent); });

    ok_button_ = make_button("/ok", "root/common/@options_ok", &SVOptionsScreenControl::on_ok);
    cancel_button_ =
        make_button("/cancel", "root/common/@options_cancel", &SVOptionsScreenControl::on_cancel);
    // Nothing differs yet; on_update enables the button once something does.
    ok_button_->set_enabled(false);
}

SVOptionsScreenControl::~SVOptionsScreenControl()
{
    // The holders write to the controls and the sliders: they go first.
    holder_.reset();
    // The updaters made in make_slider hold bare pointers to the sliders, so these two must be
    // gone before the sliders are. Resetting them here keeps that true even if the members are
    // reordered.
    sfx_holder_.reset();
    music_holder_.reset();
    full_screen_holder_.reset();
    custom_cursor_holder_.reset();
}

// The node gives the place in the layout and text_path the words, each a separate path. Without
// resources the font loader is empty, and on_draw skips a text that has no spot.
std::unique_ptr<kiln::TextSpotProp> SVOptionsScreenControl::make_text_spot(const std::string& node,
                                                                         const std::string& text_path)
{
    const boost::shared_ptr<kiln::FontLoader> fonts =
        resources_ ? gui::make_game_resources_font_loader(resources_) : boost::shared_ptr<kiln::FontLoader>();
    return std::make_unique<kiln::TextSpotProp>(this, std::string(options_path) + node, fonts, text_path,
                                                options_manager, options_text_manager);
}

// The holder comes back through the reference and points at the button without owning it, so the
// caller must release it before the button.
boost::shared_ptr<kiln::ImageCheckButton>
SVOptionsScreenControl::make_check_button(const std::string& node, std::unique_ptr<kiln::PropertyControlHolder>& holder)
{
    boost::shared_ptr<Kiln::Image> normal, active, checked_normal, checked_active;
    if (resources_) {
        resources_->get_image(normal, "buttons/checkbox_normal");
        resources_->get_image(active, "buttons/checkbox_active");
        resources_->get_image(checked_normal, "buttons/checkbox_checked_normal");
        resources_->get_image(checked_active, "buttons/checkbox_checked_active");
    }
    // A pressed box already shows the state it is about to take.
    auto button = boost::make_shared<kiln::ImageCheckButton>(this, "");
    button->set_normal_image(normal);
    button->set_active_image(active);
    button->set_selected_image(checked_active);
    button->set_disabled_image(nullptr);
    button->set_checked_normal_image(checked_normal);
    button->set_checked_active_image(checked_active);
    // The pressed pictures are crossed: a checked box under the mouse button shows the unchecked
    // active picture, an unchecked one the checked active picture.
    button->set_checked_selected_image(active);
    button->set_checked_disabled_image(nullptr);
    button->set_sound(options_checkbox_sound());
    holder = std::make_unique<kiln::PropertyControlHolder>(button.get(), std::string(options_path) + node,
                                                           options_manager);
    // The picture's size replaces the designed one; without a picture the holder's own dimensions
    // stand.
    if (normal)
        holder->set_dimensions({normal->GetWidth(), normal->GetHeight()});
    return button;
}

// The caller owns both the slider and its holder. No callback is set here, so the starting percent
// is not reported to anyone.
std::unique_ptr<kiln::Slidebar>
SVOptionsScreenControl::make_slider(const std::string& node, int percent,
                                    std::unique_ptr<kiln::KilnPropertyHolder>& holder)
{
    boost::shared_ptr<Kiln::Image> thumb;
    if (resources_)
        resources_->get_image(thumb, "options/slider");
    auto slider = std::make_unique<kiln::Slidebar>(widget(), boost::shared_ptr<Kiln::Image>(), thumb);
    holder = std::make_unique<kiln::KilnPropertyHolder>(std::string(options_path) + node, options_manager);
    kiln::Slidebar* bar = slider.get();
    // The value read now is applied further down; the updater serves later changes of the
    // property. It moves the bar and keeps its width and height, and a text that does not parse
    // leaves the bar where it is.
    const orvel::math::Point2<int> at =
        holder->value("position", orvel::math::Point2<int>(0, 0),
                      kiln::TextPropertyUpdater::make([bar](const std::string& text) {
                          orvel::math::Point2<int> p;
                          if (kiln::from_property_text(text, p))
                              bar->SetBounds(p.x, p.y, bar->mWidth, bar->mHeight);
                      }));
    // The counterpart for the size: this updater keeps the position, so the two properties can
    // change independently of each other.
    const orvel::math::Dimensions2<int> size =
        holder->value("dimensions", orvel::math::Dimensions2<int>(0, 0),
                      kiln::TextPropertyUpdater::make([bar](const std::string& text) {
                          orvel::math::Dimensions2<int> d;
                          if (kiln::from_property_text(text, d))
                              bar->SetBounds(bar->mX, bar->mY, d.width, d.height);
                      }));
    slider->SetBounds(at.x, at.y, size.width, size.height);
    slider->set_percent(percent);
    return slider;
}

// Builds the button from the back picture up: the picture sets the size, then the text is laid
// over it. The window keeps the returned pointer, since attach gets only a bare one.
boost::shared_ptr<gui::ButtonWithSpots>
SVOptionsScreenControl::make_button(const std::string& node, const std::string& text_path,
                                    void (SVOptionsScreenControl::*action)())
{
    const std::string path = std::string(options_path) + node;
    const boost::shared_ptr<GameResources>& resources = resources_;
    auto button = boost::make_shared<gui::ButtonWithSpots>();
    auto holder = boost::make_shared<kiln::PropertyControlHolder>(button.get(), path, button->position(),
                                                                  button->dimensions(), options_manager);
    // Unlike the check boxes, whose holders are window members, the button itself keeps its holder
    // alive.
    button->set_keep_alive(holder);
    button->add_spot(gui::make_image_button_spot(path + "/back", options_manager,
                                                 resources ? gui::make_game_resources_image_loader(resources)
                                                           : boost::shared_ptr<kiln::ImageLoader>()),
                     0);
    // Measured before the text is added, so that only the back picture counts: one ending at (120,
    // 40) makes a 120x40 button, however long the translated text is.
    const orvel::math::Point2<int> corner = button->spots_bottom_right();
    holder->set_dimensions({corner.x, corner.y});
    const kiln::Skin* skin = kiln::Skin::instance();
    button->add_spot(gui::make_text_button_spot(skin ? skin->text(text_path) : std::wstring(), path + "/text",
                                                options_manager,
                                                resources ? gui::make_game_resources_font_loader(resources)
                                                          : boost::shared_ptr<kiln::FontLoader>()),
                     0);
    // Calling through a member pointer still dispatches virtually, so a derived window's on_ok or
    // on_cancel is the one that runs.
    button->set_callback([this, action] { (this->*action)(); });
    attach(button.get());
    return button;
}

// Applies the volume at once but leaves the stored option alone; that difference is what changed()
// detects and what on_cancel undoes. The application takes a fraction, so 45 percent is passed as
// 0.45.
void SVOptionsScreenControl::on_sfx_changed(int percent)
{
    sfx_value_ = std::clamp(percent, 0, 100);
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        app->SetSfxVolume(sfx_value_ / 100.0);
}

void SVOptionsScreenControl::on_music_changed(int percent)
{
    music_value_ = std::clamp(percent, 0, 100);
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        app->SetMusicVolume(music_value_ / 100.0);
}

// Compares values rather than remembering edits: a slider moved from 70 to 40 and back to 70
// counts as unchanged. The casts to unsigned rely on the listeners' clamping to 0..100.
bool SVOptionsScreenControl::changed() const
{
    return full_screen_check_->checked() != options_config::full_screen.get() ||
           custom_cursor_check_->checked() != options_config::custom_cursor.get() ||
           static_cast<unsigned>(sfx_value_) != options_config::sfx_volume.get() ||
           static_cast<unsigned>(music_value_) != options_config::music_volume.get();
}

void SVOptionsScreenControl::on_update(float)
{
    // Polled on each update instead of being triggered by the controls; changed() is virtual, so a
    // derived window's extra options count too.
    ok_button_->set_enabled(changed());
}

void SVOptionsScreenControl::on_ok()
{
    // The enabled state dates from the last on_update, so code that alters a control and calls
    // on_ok directly must let an update run in between. With nothing to store, OK closes the
    // window the way Cancel does.
    if (!ok_button_->enabled()) {
        on_cancel();
        return;
    }
    // The options must be set first: the file is written from them, and the mode switch below
    // reads them back.
    options_config::full_screen.set(full_screen_check_->checked());
    options_config::custom_cursor.set(custom_cursor_check_->checked());
    options_config::sfx_volume.set(static_cast<unsigned>(std::min(sfx_value_, 100)));
    options_config::music_volume.set(static_cast<unsigned>(std::min(music_value_, 100)));
    write_user_config();
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        // The first argument asks for windowed mode, hence the negation. The volumes need no call
        // here, as the sliders have already applied them.
        app->SwitchScreenMode(!options_config::full_screen.get(), options_config::acceleration_3d.get(),
                              false);
        app->SetCustomCursorsEnabled(options_config::custom_cursor.get());
    }
    // Only a flag, because this runs inside the OK button's own callback, where destroying the
    // window would destroy the button too.
    finished_ = true;
}

void SVOptionsScreenControl::write_user_config()
{
    // The cast gives null when there is no application or it is of another type; then nothing is
    // written and no warning appears.
    const auto* app = dynamic_cast<const kiln::App*>(Kiln::KilnAppBase::Get());
    // A failed write is only logged: the new options stay in force for this run and the window
    // still closes.
    if (app && !app->save_user_config())
        if (orvel::LogMessage m = orvel::default_warning_log().message(); m.stream)
            *m.stream << "The options could not be written to the user configuration file now" << std::endl;
}

// Puts back what was tried out live. The full screen box needs no undoing, since ticking it has
// not switched anything.
void SVOptionsScreenControl::on_cancel()
{
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        app->SetSfxVolume(options_config::sfx_volume.get() / 100.0);
        app->SetMusicVolume(options_config::music_volume.get() / 100.0);
        app->SetCustomCursorsEnabled(options_config::custom_cursor.get());
    }
    finished_ = true;
}

// Accepting every event, wherever it falls, is what lets handle see a press outside the window.
kiln::AcceptResult SVOptionsScreenControl::accepts(const kiln::events::Event&)
{
    return kiln::AcceptResult().set(true);
}

kiln::HandleResult SVOptionsScreenControl::handle(const kiln::events::Event& event)
{
    if (const auto* press = dynamic_cast<const kiln::SelectPressEvent*>(&event))
        if (!inside(press->position()))
            on_cancel();
    // Modal: nothing below the window sees the event.
    return true;
}

// Draws the background first so that the texts lie on top of it. The text objects themselves are
// made by the constructor in every case, but each one's spot may be missing.
void SVOptionsScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (background_)
        kiln::draw_image(background_, graphics, 0, 0);
    for (const auto* text : {title_text_.get(), sfx_text_.get(), music_text_.get(), full_screen_text_.get(),
                             custom_cursor_text_.get()})
        if (text->spot())
            text->spot()->on_draw(*graphics);
}

// Must run before the game screen asks for its options window. Each call of the maker builds a new
// window; with no session or no game it passes null, and the window then comes up without pictures
// or fonts.
void install_options_maker()
{
    game_screen_makers().options = [](gui::GameScreenSystem& system) -> boost::shared_ptr<OptionsView> {
        const boost::shared_ptr<logic::BaseGameSession>& session = system.session();
        return boost::make_shared<SVOptionsScreenControl>(session ? session->game().get() : nullptr);
    };
}

} // namespace orvel::kiln_game::sun_vale
