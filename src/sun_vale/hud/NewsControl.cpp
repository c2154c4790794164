/*
 * Shows the newspaper page for the day's discount: the constructor gathers the pictures, their
 * design nodes and the back button, and choose_news picks the text and picture once from the
 * scene's discounts. After that the page only draws what it holds and watches input. The back
 * button, Escape and a press outside the page all just set closed_; nothing here removes the page,
 * which is left to its owner.
 */
#include "sun_vale/hud/NewsControl.h"

#include "game/core/BaseScene.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/screens/PanelKit.h"

#include <windows.h>

namespace orvel::kiln_game::sun_vale {

namespace {

// An empty pointer, when the scene has no resources object, is a normal result: drawing and the
// design-mode sizing both check for it.
boost::shared_ptr<Kiln::Image> news_scene_image(const logic::BaseScene& scene, const std::string& name)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

orvel::math::Point2<int> news_spot_position(orvel::kiln::KilnPropertyHolder* spot)
{
    return spot ? spot->value("position", orvel::math::Point2<int>(0, 0)) : orvel::math::Point2<int>(0, 0);
}

} // namespace

NewsControl::NewsControl() = default;

// The title's node comes from the language property manager, unlike the page's and the news
// picture's, which use the caller's manager. choose_news comes last and needs path_, set in the
// initialiser list, to build its spots.
NewsControl::NewsControl(logic::BaseScene& scene, const std::string& path, const std::string& manager_id)
    : path_(path)
{
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path, manager_id);
    background_ = news_scene_image(scene, "gui/windows/newspaper/newspaper_back");
    news_image_spot_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(path + "/news_image", manager_id);
    title_ = news_scene_image(scene, "gui/windows/newspaper/news_name");
    title_spot_ = std::make_unique<orvel::kiln::KilnPropertyHolder>(path + "/title", "lang_property_manager_id");
    // In design mode the sizes of the loaded pictures are written to the nodes, so the page and
    // title dimensions there match the artwork.
    if (orvel::kiln::startup_config::design_mode.get()) {
        if (background_)
            holder_->set_dimensions({background_->GetWidth(), background_->GetHeight()});
        if (title_)
            title_spot_->write("dimensions", orvel::kiln::to_property_text(orvel::math::Dimensions2<int>(
                                                 title_->GetWidth(), title_->GetHeight())));
    }
    exit_ = make_spots_button(*this, path + "/exit", manager_id, screen_text("root/common/@back"), false, scene);
    // The callback captures this page, so it must not be run after the page is destroyed.
    exit_->set_callback([this] { closed_ = true; });
    choose_news(scene);
}

NewsControl::~NewsControl() = default;

void NewsControl::choose_news(logic::BaseScene& scene)
{
    // Only a sun_vale Scene with a discounts object has news; in other scenes the page keeps its
    // background, title and back button.
    auto* town = dynamic_cast<Scene*>(&scene);
    DiscountsSceneObject* discounts = town ? town->discounts.get() : nullptr;
    if (!discounts)
        return;
    const DiscountsSceneObject::DiscountData* today = discounts->todays_discounts();
    // A day without a discount (no place named) has no news: the page
    // stays empty rather than showing a text path built from no place.
    if (!today || today->place.empty())
        return;
    const std::string& place = today->place;
    orvel::TextParams params;
    std::string text_path;
    // The first matching bonus decides the text, so a day with both free food and a price discount
    // is announced as free food. Only the free food and plain discount texts get a parameter
    // filled in.
    if (!today->free_food.empty()) {
        text_path = "root/discounts/free_food/@" + place;
        params.set_text(L"%food_name%", screen_text("root/food_names/@" + today->free_food));
    } else if (today->visit_morale_bonus > 0) {
        text_path = "root/discounts/visit_morale_bonus/@" + place;
    } else if (today->time_units_bonus > 0) {
        text_path = "root/discounts/visit_time_units_bonus/@" + place;
    } else if (today->magic_units_bonus > 0) {
        text_path = "root/discounts/visit_magic_units_bonus/@" + place;
    } else if (today->dayly_speed_k > 0) {
        text_path = "root/discounts/visit_dayly_speed_k_bonus/@" + place;
    } else {
        // This last case takes all remaining days, including one whose discount is 0. A discount
        // of 0.25 at place "shop" reads "root/discounts/@shop" with %discount% set to 25.
        text_path = "root/discounts/@" + place;
        params.set_int(L"%discount%", round_for_text(today->discount * 100.0f));
    }
    news_text_ = screen_text(text_path, params);
    text_.add_spot(gui::make_spots_panel_text_spot(news_text_, path_ + "/news_text", "lang_property_manager_id",
                                                   game_font_loader(scene)));
    news_image_ = news_scene_image(scene, "gui/windows/newspaper/discount_images/" + place);
    // The sales picture depends on the discount alone, so it also appears beside a bonus text when
    // the day has both.
    if (today->discount > 0)
        sales_.add_spot(gui::make_spots_panel_image_spot(path_ + "/sales", "common_property_manager_id",
                                                         scene_image_loader(scene)));
}

orvel::kiln::AcceptResult NewsControl::accepts(const orvel::kiln::events::Event&)
{
    // Everything is accepted, whatever its position, because handle must also see Escape and
    // presses outside the page.
    orvel::kiln::AcceptResult result;
    return result.set(true);
}

orvel::kiln::HandleResult NewsControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    // Escape puts the page away as its back button does, before the game
    // menu takes the key.
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        // Other keys are left unhandled so that they can go on to whoever else wants them.
        if (key->key() != VK_ESCAPE)
            return false;
        closed_ = true;
        return true;
    }
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return false;
    // The right and bottom edges are outside: a page 400 wide at x 100 covers 100 to 499.
    const orvel::math::Point2<int> at = cursor->position();
    const orvel::math::Point2<int> origin = absolute_position();
    const orvel::math::Dimensions2<int> size = dimensions();
    const bool inside_page =
        at.x >= origin.x && at.y >= origin.y && at.x < origin.x + size.width && at.y < origin.y + size.height;
    // Pointer events over the page are taken even when they do nothing, which keeps them from the
    // controls beneath.
    if (inside_page)
        return true;
    // A press outside closes the page but is still reported as unhandled, so it can also act on
    // what was pressed.
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event))
        closed_ = true;
    return false;
}

void NewsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    // The order is the layering: later pictures cover earlier ones, and the text comes last, on
    // top of the sales picture.
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    if (news_image_) {
        const orvel::math::Point2<int> at = news_spot_position(news_image_spot_.get());
        graphics->DrawImage(news_image_.get(), at.x, at.y);
    }
    if (title_) {
        const orvel::math::Point2<int> at = news_spot_position(title_spot_.get());
        graphics->DrawImage(title_.get(), at.x, at.y);
    }
    sales_.draw(graphics);
    text_.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
