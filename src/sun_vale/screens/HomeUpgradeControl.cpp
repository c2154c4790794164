/*
 * Shows the upgrade items of the home's current level as priced buttons and carries out their
 * purchase. The button list is rebuilt as a whole from the home's upgrade object, so it holds no
 * purchase state of its own. A click runs the purchase, which changes the hero and the home and
 * then only sets a flag; the next update sees the flag and rebuilds. The owning screen supplies
 * the scene and displays messages, and it must outlive this window.
 */
#include "sun_vale/screens/HomeUpgradeControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/home/SVHomeUpgradeSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/HomeScreenControl.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const upgrade_manager = "common_property_manager_id";
const logic::ActionId upgrade_home_upgrade_id("home_upgrade");

} // namespace

// The owner may be null, in which case no buttons or title are made.
HomeUpgradeControl::HomeUpgradeControl(HomeScreenControl* owner, const std::string& path)
    : owner_(owner), path_(path)
{
    holder_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(path_, upgrade_manager);
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    holder_->value("background", std::string(),
                   orvel::kiln::TextPropertyUpdater::make([this, scene](const std::string& name) {
                       // Turns the property's image name into a picture. Without resources or a
                       // name the background becomes null, which on_draw() skips.
                       const boost::shared_ptr<SceneResourcesObject> resources =
                           scene ? scene_resources(*scene) : nullptr;
                       background_ = resources && !name.empty() ? resources->image(name)
                                                                : boost::shared_ptr<Kiln::Image>();
                   }));
    rebuild_buttons();
    if (scene) {
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@home_upgrade"),
                                                     path_ + "/title/text", upgrade_manager, game_font_loader(*scene));
        title->set_text_style(title_text_style());
        title_.add_spot(title);
    }
}

// Buttons are shared and could outlive this window if held elsewhere, so they are detached
// explicitly.
HomeUpgradeControl::~HomeUpgradeControl()
{
    for (const auto& button : buttons_)
        button->detach();
}

// Looked up on each call instead of being stored, and null if the owner, the scene or an upgrade
// object of the right type is lacking.
SVHomeUpgradeSceneObject* HomeUpgradeControl::upgrades() const
{
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    return scene ? dynamic_cast<SVHomeUpgradeSceneObject*>(scene->home_upgrade.get()) : nullptr;
}

// Old buttons are detached before their pointers are released, and the parallel skin list and info
// text are cleared with them. If the scene or the upgrade object is missing, the window is simply
// left empty.
void HomeUpgradeControl::rebuild_buttons()
{
    for (const auto& button : buttons_)
        button->detach();
    buttons_.clear();
    skins_.clear();
    info_.clear();
    info_text_.clear();
    Scene* scene = owner_ ? owner_->scene() : nullptr;
    SVHomeUpgradeSceneObject* home = upgrades();
    if (!scene || !home)
        return;
    const boost::shared_ptr<orvel::kiln::ImageLoader> images = scene_image_loader(*scene);
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*scene);
    // Levels count from 0 in the game state but from 1 in property and image paths, so level 0
    // reads from "level_1".
    const std::string level = "level_" + std::to_string(home->level + 1);
    const HeroSceneObject* hero = scene->hero.get();
    unsigned made = 0;
    for (const std::string& item : home->item_names) {
        const bool done = home->bought_items.count(item) != 0;
        const SVHomeUpgradeSceneObject::UpgradeItemDataProp* record = home->find_item(item);
        auto button = boost::make_shared<gui::ButtonWithSpots>();
        auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
            button.get(), path_ + "/buttons/" + level + "/" + item, button->position(), button->dimensions(),
            upgrade_manager);
        // The button keeps its own property holder alive, so both last equally long and no
        // separate list of holders is needed.
        button->set_keep_alive(holder);
        const std::string skin = path_ + "/button_skin" + (done ? "_upgraded" : "");
        if (done)
            ++made;
        button->add_spot(gui::make_image_button_spot(skin + "/back", upgrade_manager, images), 0);
        // In design mode the button's size follows its spots, reaching to their bottom right
        // corner.
        if (orvel::kiln::startup_config::design_mode.get()) {
            const orvel::math::Point2<int> corner = button->spots_bottom_right();
            holder->set_dimensions({corner.x, corner.y});
        }
        const std::string icon = "gui/icons/home_upgrade/" + level + "/" + item;
        boost::shared_ptr<Kiln::Image> normal = resources ? resources->image(icon + "_normal") : nullptr;
        boost::shared_ptr<Kiln::Image> active = resources ? resources->image(icon + "_active") : nullptr;
        boost::shared_ptr<Kiln::Image> selected = resources ? resources->image(icon + "_selected") : nullptr;
        // Missing pictures fall back in a chain: active uses normal, and selected uses active. The
        // order matters, since an item with only a normal picture must have its active one filled
        // in before selected copies it.
        if (!active)
            active = normal;
        if (!selected)
            selected = active;
        button->add_spot(gui::make_image_button_spot(normal, active, selected, normal, skin + "/icon", upgrade_manager,
                                                     images),
                         0);
        const auto fonts = game_font_loader(*scene);
        button->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/home_upgrades/@" + item),
                                                                 skin + "/text", upgrade_manager, fonts, true),
                         0);
        // An item without a record is priced at 0, and without a hero the base price is shown
        // undiscounted. The label drops the fraction, so 149.5 reads 149.
        const float base = record ? record->price : 0.0f;
        orvel::TextParams price;
        price.set_int(L"%price%", static_cast<int>(hero ? hero->discounted_price(base, "dom") : base));
        button->add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", price),
                                                                 skin + "/price", upgrade_manager, fonts, true),
                         0);
        // The item name is captured by value because the loop variable refers into the home's
        // list, which a purchase may change.
        button->set_callback([this, item] { buy(item); });
        attach(button.get());
        buttons_.push_back(button);
        skins_.push_back(skin);
    }
    // The info line reports progress through the level, such as 2 bought out of 5, using the count
    // gathered in the loop above.
    if (!home->item_names.empty()) {
        orvel::TextParams params;
        params.set_uint(L"%upgraded%", made);
        params.set_uint(L"%total%", static_cast<unsigned>(home->item_names.size()));
        info_text_ = screen_text("root/home_upgrades_info/@" + level, params);
        info_.add_spot(gui::make_spots_panel_text_spot(info_text_, path_ + "/info/text", upgrade_manager,
                                                       game_font_loader(*scene)));
    }
}

// Ignores unknown and already bought items, so a second click before the rebuild does not charge
// twice.
void HomeUpgradeControl::buy(const std::string& item)
{
    if (!owner_)
        return;
    owner_->show_message(L"");
    Scene* scene = owner_->scene();
    SVHomeUpgradeSceneObject* home = upgrades();
    HeroSceneObject* hero = scene ? scene->hero.get() : nullptr;
    if (!home || !hero)
        return;
    const SVHomeUpgradeSceneObject::UpgradeItemDataProp* record = home->find_item(item);
    if (!record || home->bought_items.count(item) != 0)
        return;
    const float price = hero->discounted_price(record->price, "dom");
    // The money left is worked out first and a negative result refuses the purchase. Having
    // exactly the price is enough: 100 minus 100 leaves 0 and passes.
    const float rest = hero->params.money - price;
    if (rest < 0) {
        owner_->show_message(screen_text("root/common/@not_enough_money"));
        return;
    }
    hero->params.accumulate_increase(rest);
    const bool level_done = home->buy_item(item);
    // The list is examined after the purchase, so an empty one here means that no further level
    // offers items. back() sets a message itself, so the closing message has to come after it.
    if (level_done) {
        if (home->item_names.empty()) {
            owner_->back();
            owner_->show_message(screen_text("root/common/@all_upgrades_maked"));
        }
        if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene))
            dispatcher->dispatch(logic::BaseAction(upgrade_home_upgrade_id));
        play_sound("home_upgrade_complete", *scene, false);
    } else {
        play_sound("home_upgrade", *scene, false);
    }
    // The rebuild waits for on_update() because this code runs inside the callback of one of the
    // buttons. Rebuilding here could destroy that button together with the item name being used.
    rebuild_ = true;
}

orvel::kiln::AcceptResult HomeUpgradeControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_cursor_events(event);
}

// Claims unhandled cursor events inside the window's rectangle, including those between its
// buttons. Events outside it, other kinds of event and those already handled are left alone.
orvel::kiln::HandleResult HomeUpgradeControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return false;
    const orvel::math::Point2<int> at = cursor->position();
    const orvel::math::Point2<int> origin = absolute_position();
    const orvel::math::Dimensions2<int> size = dimensions();
    return at.x >= origin.x && at.y >= origin.y && at.x < origin.x + size.width && at.y < origin.y + size.height;
}

void HomeUpgradeControl::on_update(float)
{
    if (!rebuild_)
        return;
    // Cleared before the rebuild, so a single purchase causes a single rebuild and a request made
    // meanwhile would be kept for the next update.
    rebuild_ = false;
    rebuild_buttons();
}

// The background goes first so that the info line and the title are painted over it.
void HomeUpgradeControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    info_.draw(graphics);
    title_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
