/*
 * Puts the question of a new or continued game to the player, as a window of three buttons and a
 * title over a picture. Nothing is started here: the buttons' callbacks and the Escape key only
 * store a value in the choice, which the main menu reads in its on_calculate before it destroys
 * the window. Size and picture come from a property node whose updaters call back into the window,
 * so the resources and the holder must be in place before the properties are bound.
 */
#include "sun_vale/app/NewOrContinueGameScreen.h"

#include "game/core/BaseGame.h"
#include "game/gui/resources/GameResources.h"
#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/spots/MenuButton.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const question_path = "root/gui/new_or_continue_game";
const char* const question_manager = "common_property_manager_id";
const char* const question_button_style = "root/gui/button_styles/menu";
constexpr int question_escape_key = 27;

} // namespace

NewOrContinueGameScreen::NewOrContinueGameScreen(logic::BaseGame* game,
                                                 const boost::shared_ptr<GameResources>& resources)
    : game_(game), resources_(game_ ? game_resources_of_game(*game_) : boost::shared_ptr<GameResources>())
{
    // A null game, or one that gives no resources, falls back on those passed in. Both may be
    // null: then no picture is looked up and the buttons get no font loader.
    if (!resources_)
        resources_ = resources;
    const std::string path = question_path;
    holder_ = std::make_unique<kiln::KilnPropertyHolder>(path, question_manager);
    new_button_ = std::make_unique<gui::MenuButton>(this, path + "/new", question_button_style, question_manager);
    continue_button_ =
        std::make_unique<gui::MenuButton>(this, path + "/continue", question_button_style, question_manager);
    cancel_button_ = std::make_unique<gui::MenuButton>(this, path + "/cancel", question_button_style, question_manager);
    title_ = std::make_unique<gui::SpotsPanel>();

    using orvel::properties::make_property_value_updater;
    holder_->value("dimensions", orvel::math::Dimensions2<int>(640, 480),
                   make_property_value_updater<orvel::math::Dimensions2<int>>(
                       [this](const orvel::math::Dimensions2<int>& size) { set_dimensions(size); }));
    // An updater that runs during the binding already finds resources_ and holder_ set;
    // set_background needs the first to look the picture up and the second to write its size back.
    holder_->value("background", "",
                   kiln::TextPropertyUpdater::make([this](const std::string& name) { set_background(name); }));

    const boost::shared_ptr<kiln::FontLoader> fonts =
        resources_ ? gui::make_game_resources_font_loader(resources_) : boost::shared_ptr<kiln::FontLoader>();
    const std::pair<gui::MenuButton*, Choice> buttons[] = {
        {new_button_.get(), new_game}, {continue_button_.get(), continue_game}, {cancel_button_.get(), cancel}};
    for (const auto& [button, value] : buttons) {
        if (fonts)
            button->set_font_loader(fonts);
        // The callback outlives the loop, so it takes its own copy of the answer: 1, 2 or 3.
        const Choice answer = value;
        button->push_button().set_callback([this, answer] { set_choice(answer); });
    }

    // The style is named before the spot binds its properties (see the game
    // menu).
    const kiln::Skin* skin = kiln::Skin::instance();
    auto title = boost::make_shared<gui::SpotsPanelTextSpot>(path + "/title/text", question_manager, fonts);
    title->set_text(skin ? skin->text("root/screens/titles/@new_or_continue_game") : std::wstring());
    title->set_text_style(title_text_style());
    title->register_properties();
    title_->add_spot(title);
}

NewOrContinueGameScreen::~NewOrContinueGameScreen()
{
    // The holder's updaters call into this window: it goes first.
    holder_.reset();
}

void NewOrContinueGameScreen::set_background(const std::string& name)
{
    // Starts empty, so an empty name or absent resources drop the earlier background instead of
    // keeping it.
    boost::shared_ptr<Kiln::Image> picture;
    if (resources_ && !name.empty())
        resources_->get_image(picture, name);
    background_ = picture;
    // A picture of 500 x 300 writes "500; 300", which reaches set_dimensions through the node's
    // updater. With no picture the node's size stays as it was.
    if (background_ && holder_)
        holder_->write("dimensions",
                       std::to_string(background_->GetWidth()) + "; " + std::to_string(background_->GetHeight()));
}

kiln::AcceptResult NewOrContinueGameScreen::accepts(const kiln::events::Event& event)
{
    return kiln::AcceptResult().set(dynamic_cast<const kiln::KeyPressEvent*>(&event) != nullptr);
}

kiln::HandleResult NewOrContinueGameScreen::handle(const kiln::events::Event& event)
{
    const auto* key = dynamic_cast<const kiln::KeyPressEvent*>(&event);
    // Returning false leaves the event to others: a key some control has already handled must not
    // cancel the question as well.
    if (!key || event.handled() != 0 || key->key() != question_escape_key)
        return false;
    set_choice(cancel);
    return true;
}

void NewOrContinueGameScreen::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    // Drawn after the picture, which would otherwise cover the title.
    title_->draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
