/*
 * Runs the modal window where a new player names the hero: it builds the character part and the
 * Next button, slides both in from the right and lays a dark veil behind them. Each update moves
 * the parts, steps `fade_` and allows Next only while the name field holds text. `on_next` stores
 * the name, sets `closing_` and sends the parts back out, after which `on_update` lowers `fade_`
 * to 0. The owner polls `closing` and `fade` before reading `name`; the control does not remove
 * itself.
 */
#include "ash_hollow/screens/building/AHMakeCharacterScreenControl.h"

#include "ash_hollow/screens/AreaCentre.h"
#include "ash_hollow/screens/building/MakeCharacterControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "kiln/graphics/Graphics.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/screens/PanelKit.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "webstats/WebStatistics.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char window_manager[] = "common_property_manager_id";
const char character_name[] = "character_control";
const char next_name[] = "next_button";
constexpr int escape_key = 27;

// Empty without a skin or without the text, so the button is still made, only with no label.
std::wstring next_label()
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin && skin->text_exists("root/buttons/@character_next") ? skin->text("root/buttons/@character_next")
                                                                      : std::wstring();
}

} // namespace

std::wstring AHMakeCharacterScreenControl::recommended_name()
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    return skin && skin->text_exists(recommended_name_path) ? skin->text(recommended_name_path) : std::wstring();
}

AHMakeCharacterScreenControl::AHMakeCharacterScreenControl(const std::wstring& recommended_name,
                                                           const std::string& character_set,
                                                           const logic::BaseScene* scene,
                                                           const boost::shared_ptr<GameResources>& resources)
    : resources_(resources),
      arrive_(std::make_unique<sun_vale::MoveControlsController>("root/common/arrive_controllers/main_menu_profiles",
                                                                 window_manager))
{
    // The set's name picks the design branch: "girl_set" reads
    // root/gui/make_character/girl_set/character, so a new set needs a branch of its own.
    const std::string path = std::string(design_path) + "/" + character_set + "/character";
    character_ = boost::make_shared<MakeCharacterControl>(path, character_set, scene, resources);
    // The holder works on a bare pointer to the character part, which is why the destructor drops
    // it first.
    character_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(character_.get(), path, window_manager);
    attach(character_.get());
    character_->set_name_text(recommended_name);

    boost::shared_ptr<orvel::kiln::ImageLoader> images;
    boost::shared_ptr<orvel::kiln::FontLoader> fonts;
    // Without resources both loaders stay null and are handed to the button that way.
    if (resources) {
        images = gui::make_game_resources_image_loader(resources);
        fonts = gui::make_game_resources_font_loader(resources);
    }
    next_button_ = sun_vale::make_spots_button(*this, std::string(design_path) + "/next", window_manager, next_label(),
                                               false, images, fonts);
    next_button_->set_callback([this] { on_next(); });

    // The window and its Next move together, the window to the area's middle.
    const int shift = area_centring_shift(character_->position().x, character_->dimensions().width);
    for (orvel::kiln::Control* part : {static_cast<orvel::kiln::Control*>(character_.get()),
                                       static_cast<orvel::kiln::Control*>(next_button_.get())})
        part->set_position({part->position().x + shift, part->position().y});
    // Resting places are read after the centring; the parked ones lie width - at.x further right.
    // With a width of 1024, the character at 300 and Next at 500, the parked x are 1024 and 1224:
    // the gap of 200 is kept, so the two travel as one.
    const int width = sun_vale::window_width();
    const orvel::math::Point2<int> at = character_->position();
    arrive_->add_control(character_name, boost::weak_ptr<orvel::kiln::Control>(character_), at, {width, at.y});
    const orvel::math::Point2<int> next_at = next_button_->position();
    arrive_->add_control(next_name, boost::weak_ptr<orvel::kiln::Control>(next_button_), next_at,
                         {next_at.x + width - at.x, next_at.y});
    // Both parts are parked off to the right before `show`, so neither stands at its resting place
    // when the slide begins.
    character_->set_position({width, at.y});
    next_button_->set_position({next_at.x + width - at.x, next_at.y});
    arrive_->show(character_name);
    arrive_->show(next_name);
}

AHMakeCharacterScreenControl::~AHMakeCharacterScreenControl()
{
    // The holder goes before the part it points to. Both parts are shared and may be held
    // elsewhere through the accessors, so they are detached here rather than left with a dead
    // parent.
    character_holder_.reset();
    if (next_button_)
        next_button_->detach();
    if (character_)
        character_->detach();
}

orvel::kiln::AcceptResult AHMakeCharacterScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult AHMakeCharacterScreenControl::handle(const orvel::kiln::events::Event& event)
{
    // Modal: nothing under the window hears the cursor, and Escape has no
    // way back to offer.
    if (const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event))
        return inside(cursor->position());
    // Of the keys only Escape is claimed; the others are answered as unhandled here.
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event))
        return key->key() == escape_key;
    return false;
}

void AHMakeCharacterScreenControl::on_update(float seconds)
{
    orvel::kiln::Control::on_update(seconds);
    arrive_->on_update(seconds);
    // The veil takes a second to come and a fifth of one to go: a frame of 0.1 s adds 0.1 but
    // takes away 0.5. The clamp lets `fade_` end at exactly 0, the value the owner waits for.
    if (closing_)
        fade_ = std::max(0.0f, fade_ - seconds * 5.0f);
    else
        fade_ = std::min(1.0f, fade_ + seconds);
    // Decided anew in every update, so Next follows the typing; a name made of blanks counts as
    // text.
    next_button_->set_enabled(!character_->name_text().empty());
}

void AHMakeCharacterScreenControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // Kept and put back below, or later drawing would take on the veil's colour.
    const Kiln::Color kept = graphics->GetColor();
    // Full fade gives alpha 150 of 255, so the scene stays visible; the 0.5 rounds to nearest, and
    // a fade of 0.5 gives 75.
    graphics->SetColor(Kiln::Color(0, 0, 0, static_cast<int>(fade_ * 150.0f + 0.5f)));
    const orvel::math::Dimensions2<int> size = dimensions();
    graphics->FillRect(0, 0, size.width, size.height);
    graphics->SetColor(kept);
}

void AHMakeCharacterScreenControl::on_next()
{
    // Copied before `closing_` is set, so an owner that sees the flag finds the name in place.
    name_ = character_->name_text();
    closing_ = true;
    arrive_->hide(character_name);
    arrive_->hide(next_name);
    // The head is posted as 0 when the character has no current image.
    const auto& image = character_->current_image();
    WebStatistics::instance().post_event("player&character_set=" + character_->character_set() +
                                         "&head=" + std::to_string(image ? image->part_set("head") : 0));
}

} // namespace orvel::kiln_game::ash_hollow
