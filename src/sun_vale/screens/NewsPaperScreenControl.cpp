/*
 * Runs the newspaper panel: two spots buttons, a message box, a sliding page and the charge for a
 * subscription. The button handlers only open things; on_update, which has to be called regularly,
 * notices that the box or the page has closed and then takes the payment, starts the leaving slide
 * and brings the back button back. Whether box_, page_ and slide_ are set is the panel's state, so
 * a second press is ignored while its box or page still exists.
 */
#include "sun_vale/screens/NewsPaperScreenControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "sun_vale/catalogues/DiscountsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/LayerControlMakers.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/hud/MoveControlController.h"
#include "sun_vale/hud/NewsControl.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId news_money_spent_id("money_spent");
const char* const news_manager = "common_property_manager_id";
const char* const news_slide_design = "root/common/arrive_controllers/simple";

} // namespace

NewsPaperScreenControl::NewsPaperScreenControl(Scene* scene) : scene_(scene), path_(game_screen_path("news_paper"))
{
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, news_manager);
    settings_.read(*holder_);
    // The settings are read before this check, so without a scene the back animation getters still
    // answer, while both buttons stay null and the handlers return at once.
    if (!scene_)
        return;
    read_news_ = make_spots_button(*this, path_ + "/read_news", news_manager, screen_text("root/buttons/@read_news"),
                                   true, *scene_);
    read_news_->set_callback([this] { on_read_news_button(); });
    subscribe_news_ = make_spots_button(*this, path_ + "/subscribe_news", news_manager,
                                        screen_text("root/buttons/@subscribe_news"), true, *scene_);
    subscribe_news_->set_callback([this] { on_subscribe_button(); });
    const DiscountsSceneObject* discounts = scene_->discounts.get();
    if (!discounts || !discounts->enabled) {
        // With discounts missing or disabled the subscribe button is hidden and the read button
        // takes the design's position for that case. Its present position is the default, so a
        // design without the value leaves it in place.
        orvel::kiln::KilnPropertyHolder* button_holder = read_news_->keep_alive().get();
        if (button_holder)
            read_news_->set_position(
                button_holder->value("discounts_disabled_position", read_news_->position()));
        subscribe_news_->hide();
    }
}

NewsPaperScreenControl::~NewsPaperScreenControl()
{
    // The slide refers to the page, so it goes first.
    slide_.reset();
    page_.reset();
    box_.reset();
}

const std::string& NewsPaperScreenControl::building_name() const
{
    static const std::string name = "gazeta";
    return name;
}

// Asked once for the question's text and again when a "yes" is handled, so the sum charged follows
// the hero's discount at that moment. Without a hero the plain price counts, without the catalogue
// 0.
float NewsPaperScreenControl::subscription_price() const
{
    const DiscountsSceneObject* discounts = scene_ ? scene_->discounts.get() : nullptr;
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    if (!discounts)
        return 0;
    return hero ? hero->discounted_price(discounts->subscribe_price, "gazeta") : discounts->subscribe_price;
}

void NewsPaperScreenControl::slide_page(const orvel::math::Point2<int>& target)
{
    // Serves both directions. A new slide replaces the one in slide_, and the weak pointer leaves
    // ownership with page_.
    slide_ = std::make_unique<MoveControlController>(target, boost::weak_ptr<orvel::kiln::Control>(page_),
                                                     news_slide_design, news_manager);
}

void NewsPaperScreenControl::on_read_news_button()
{
    if (!scene_ || page_)
        return;
    show_message(L"");
    show_back_button(false);
    page_ = layer_control_makers().make_news_control(*scene_, path_ + "/news_screen", news_manager);
    if (!page_) {
        show_back_button(true);
        return;
    }
    attach(page_.get());
    // Saved before the next line overwrites it, since it is the target of the arriving slide.
    page_layout_position_ = page_->position();
    page_->set_position({page_layout_position_.x, -page_->dimensions().width});
    page_leaving_ = false;
    slide_page(page_layout_position_);
}

void NewsPaperScreenControl::on_subscribe_button()
{
    if (!scene_ || box_)
        return;
    show_message(L"");
    const DiscountsSceneObject* discounts = scene_->discounts.get();
    // The last day is included: with subscribed_until 17 the "ok" notice still appears on day 17,
    // and the question returns on day 18.
    if (discounts && discounts->enabled && discounts->subscribed_until >= scene_->days) {
        box_ = create_message_box("ok", *scene_, "subscribe_news", screen_text("root/messages/@news_subscribed"), {});
    } else {
        orvel::TextParams params;
        params.set_int(L"%price%", round_for_text(subscription_price()));
        box_ = create_message_box("yes; no", *scene_, "subscribe_news",
                                  screen_text("root/messages/@subscribe_news", params), {});
    }
    if (!box_)
        return;
    centre_message_box(*box_);
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
        dispatcher->dispatch(AttachControlEvent(box_.get(), 2, 0));
    show_back_button(false);
}

void NewsPaperScreenControl::on_update(float seconds)
{
    if (box_ && box_->is_closed()) {
        show_message(L"");
        if (box_->pressed_button() == "yes" && scene_) {
            const float price = subscription_price();
            HeroSceneObject* hero = scene_->hero.get();
            DiscountsSceneObject* discounts = scene_->discounts.get();
            if (!hero || hero->params.money < price) {
                show_message(screen_text("root/common/@not_enough_money"));
            } else if (discounts) {
                show_message(screen_text("root/common/@news_subscribed"));
                // Takes the balance that remains, not the sum spent: 50 money at a price of 20
                // passes 30.
                hero->params.accumulate_increase(hero->params.money - price);
                // -1 marks a first subscription and has to be tested before the next line
                // overwrites it. On day 10 the term becomes 17, or 20 with a first bonus of 3.
                const bool first = discounts->subscribed_until == -1;
                discounts->subscribed_until = scene_->days + 7;
                if (first)
                    discounts->subscribed_until += static_cast<std::int32_t>(discounts->first_subscribe_bonus);
                if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_))
                    dispatcher->dispatch(NameValueAction(news_money_spent_id, "gazeta", price));
            }
        }
        box_.reset();
        show_back_button(true);
    }
    // A page closed while it is still sliding in waits until that slide has finished and been
    // cleared, as slide_ holds one movement at a time.
    if (page_ && page_->is_closed() && !page_leaving_ && !slide_) {
        page_leaving_ = true;
        slide_page({page_->position().x, -page_->dimensions().width});
    }
    if (slide_) {
        if (slide_->is_finished())
            slide_.reset();
        else
            slide_->on_update(seconds);
    }
    // The page is let go only when its leaving slide is over. Clearing page_ is what lets
    // on_read_news_button open another.
    if (page_leaving_ && (!slide_ || slide_->is_finished())) {
        slide_.reset();
        show_back_button(true);
        page_->detach();
        page_.reset();
        page_leaving_ = false;
    }
}

} // namespace orvel::kiln_game::sun_vale
