/*
 * Adds a wide-screen box with its label and two level pictures to the options window it derives
 * from. The constructor sets the box from the stored configuration, changed() later compares the
 * two, and on_draw() cuts the pictures to the sliders' current values. OK runs apply(), which
 * copies the controls into the configuration, writes it out and only then touches the application;
 * cancel() leaves the work to the base class. install_options_maker() registers
 * make_options_screen() as the way the game screens get this window.
 */
#include "ash_hollow/menu/AHOptionsScreenControl.h"

#include "game/core/BaseGameSession.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/screens/GameScreenSystem.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/app/KilnAppBase.h"
#include "kiln/fonts/TextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextSpotProp.h"
#include "orvel_kiln_gui/widgets/ImageCheckButton.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char* const ah_options_path = "root/gui/options";
const char* const ah_options_manager = "common_property_manager_id";
const int ah_options_escape_key = 27;

namespace ah_options_config = orvel::kiln::startup_config;

// A level picture beside a slider: "path" names the game resources' picture,
// "position" follows the design.
struct OptionsLevelImage
{
    explicit OptionsLevelImage(const std::string& node)
        : holder(std::string(ah_options_path) + node, ah_options_manager)
    {
    }

    // The updater is given the address of this object's position, so the struct must not be copied
    // or moved after load(); Impl keeps it in place behind a unique_ptr. Without resources or a
    // "path" value the image stays empty and draw() shows nothing.
    void load(GameResources* resources)
    {
        const std::string name = holder.value("path", std::string());
        if (resources && !name.empty())
            resources->get_image(image, name);
        position = holder.value("position", orvel::math::Point2<int>(0, 0),
                                orvel::properties::make_value_updater<orvel::math::Point2<int>>(&position));
    }

    void draw(Kiln::Graphics& graphics, int percent) const
    {
        if (!image)
            return;
        const int width = AHOptionsScreenControl::level_width(image->GetWidth(), percent);
        if (width > 0)
            graphics.DrawImage_src(image.get(), position.x, position.y,
                                   Kiln::Rect(0, 0, width, image->GetHeight()));
    }

    boost::shared_ptr<Kiln::Image> image;
    orvel::math::Point2<int> position{0, 0};
    orvel::kiln::KilnPropertyHolder holder;
};

} // namespace

struct AHOptionsScreenControl::Impl
{
    boost::shared_ptr<orvel::kiln::ImageCheckButton> wide_screen_check;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> wide_screen_holder;
    std::unique_ptr<orvel::kiln::TextSpotProp> wide_screen_text;
    OptionsLevelImage sound{"/sound"};
    OptionsLevelImage music{"/music"};
};

AHOptionsScreenControl::AHOptionsScreenControl(logic::BaseGame* game,
                                               const boost::shared_ptr<GameResources>& resources)
    : SVOptionsScreenControl(game, resources), impl_(std::make_unique<Impl>())
{
    Impl& d = *impl_;
    d.wide_screen_text = make_text_spot("/wide_screen_text", "root/screens/options/@wide_screen");
    d.sound.load(this->resources().get());
    d.music.load(this->resources().get());
    d.wide_screen_check = make_check_button("/wide_screen", d.wide_screen_holder);
    d.wide_screen_check->set_checked(ah_options_config::wide_screen.get());
}

AHOptionsScreenControl::~AHOptionsScreenControl()
{
    // The holder writes to the box: it goes first.
    impl_->wide_screen_holder.reset();
}

orvel::kiln::ImageCheckButton& AHOptionsScreenControl::wide_screen_check() const
{
    return *impl_->wide_screen_check;
}

int AHOptionsScreenControl::level_width(int image_width, int percent)
{
    // Multiplying first keeps the precision of the integer division: a picture 150 wide at 33
    // percent gives 4950 / 100 = 49, while 33 / 100 taken first would give 0. The clamp keeps the
    // cut inside the picture, so 120 percent still gives 150.
    return image_width * std::clamp(percent, 0, 100) / 100;
}

bool AHOptionsScreenControl::changed() const
{
    return SVOptionsScreenControl::changed() ||
           impl_->wide_screen_check->checked() != ah_options_config::wide_screen.get();
}

void AHOptionsScreenControl::apply()
{
    if (!ok_button().enabled()) {
        cancel();
        return;
    }
    ah_options_config::full_screen.set(full_screen_check().checked());
    ah_options_config::custom_cursor.set(custom_cursor_check().checked());
    ah_options_config::wide_screen.set(impl_->wide_screen_check->checked());
    // The clamp comes before the cast, because a value of -1 would otherwise turn into a huge
    // unsigned volume.
    ah_options_config::sfx_volume.set(static_cast<unsigned>(std::clamp(sfx_value(), 0, 100)));
    ah_options_config::music_volume.set(static_cast<unsigned>(std::clamp(music_value(), 0, 100)));
    // Written after all five values are set and before the mode switch, so the choice is stored
    // even when there is no application object.
    write_user_config();
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get()) {
        // The flag has to be in place before SwitchScreenMode() rebuilds the window.
        app->mNarrowArea = !impl_->wide_screen_check->checked();
        // Forced, so that a changed game area alone rebuilds the window.
        app->SwitchScreenMode(!ah_options_config::full_screen.get(), ah_options_config::acceleration_3d.get(),
                              true);
        app->SetCustomCursorsEnabled(ah_options_config::custom_cursor.get());
    }
    mark_finished();
}

void AHOptionsScreenControl::cancel()
{
    // The qualified call is needed: on_cancel() is overridden to call cancel(), so a plain call
    // would recurse without end.
    SVOptionsScreenControl::on_cancel();
}

orvel::kiln::HandleResult AHOptionsScreenControl::handle(const orvel::kiln::events::Event& event)
{
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event))
        if (key->key() == ah_options_escape_key)
            cancel();
    return SVOptionsScreenControl::handle(event);
}

void AHOptionsScreenControl::on_draw(Kiln::Graphics* graphics)
{
    // The base window is drawn first, so the label and pictures lie on top of it. Slider values
    // are read at each draw, which makes the pictures follow a moving slider.
    SVOptionsScreenControl::on_draw(graphics);
    if (!graphics)
        return;
    Impl& d = *impl_;
    if (d.wide_screen_text->spot())
        d.wide_screen_text->spot()->on_draw(*graphics);
    d.sound.draw(*graphics, sfx_value());
    d.music.draw(*graphics, music_value());
}

boost::shared_ptr<sun_vale::OptionsView> make_options_screen(gui::GameScreenSystem& system)
{
    const boost::shared_ptr<logic::BaseGameSession>& session = system.session();
    // With no session the window is still built, with a null game and empty resources.
    if (!session)
        return boost::make_shared<AHOptionsScreenControl>(nullptr);
    // Over the menu there is no game yet: the session's resources serve.
    return boost::make_shared<AHOptionsScreenControl>(session->game().get(), session->game_resources());
}

void install_options_maker()
{
    sun_vale::game_screen_makers().options = &make_options_screen;
}

} // namespace orvel::kiln_game::ash_hollow
