/*
 * Builds and rebuilds a scrolled grid of lesson buttons, tracks the hovered one and carries out
 * the purchase and progress of a lesson. Rebuilds are deferred: an action or a given lesson only
 * raises rebuild_pending_, and the next on_update calls the derived recreate_buttons. The rebuild
 * steps depend on order: begin_rebuild empties buttons_, each button is then made, given its spots
 * and placed, and end_rebuild sizes the content from the grid's reach. hovered_button_ and
 * pressed_button_ are plain pointers to entries owned by buttons_, so they must be cleared or
 * renewed whenever that vector is emptied.
 */
#include "sun_vale/screens/panels/LessonGridControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/ImageProgressButtonSpot.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/screens/JobButtonsControl.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const lesson_manager = "common_property_manager_id";
const logic::ActionId lesson_job_maked_id("job_maked");
const logic::ActionId lesson_money_spent_id("money_spent");
const logic::ActionId lesson_spend_stat_id("spend_stat_param_effect");
const logic::ActionId lesson_not_eat_alarm_id("not_eat_alarm");

} // namespace

// No button is made here, since recreate_buttons is pure virtual at this point; rebuild_pending_
// starts true, so the first on_update builds them. A null scene is accepted and leaves the panel
// without a title or an action registration.
LessonGridControl::LessonGridControl(Scene* scene, const std::string& design, const std::string& title,
                                           const char* handle_scope)
    : scene_(scene), path_(design), handle_scope_(handle_scope)
{
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, lesson_manager);
    panel_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&panel_, path_ + "/panel", lesson_manager);
    scroll_holder_ =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&scroll_bar_, path_ + "/scroll", lesson_manager);
    logic::ActionDispatcher* dispatcher = scene_ ? find_scene_dispatcher(*scene_) : nullptr;
    if (dispatcher)
        registrations_ = std::make_unique<logic::PacketActionRegistrator>(*dispatcher);
    settings_.read(*holder_);
    if (scene_) {
        auto text = gui::make_spots_panel_text_spot(screen_text(title), path_ + "/title/text", lesson_manager,
                                                    game_font_loader(*scene_));
        text->set_text_style("root/common/text_styles/title");
        title_spots_.add_spot(text);
    }
    if (registrations_)
        registrations_->register_action(lesson_job_maked_id,
                                        [this](const logic::BaseAction& action) { on_action(action); });
}

LessonGridControl::~LessonGridControl()
{
    // The registered callback captures this, so the registration goes before anything the callback
    // could touch.
    registrations_.reset();
    // scrolling_ is declared after scroll_bar_ and so is destroyed before it; clearing the pointer
    // here keeps the bar from holding a dead object.
    scroll_bar_.set_scrollable(nullptr);
    tooltip_.reset();
    not_enough_box_.reset();
    // Controls are attached by plain pointer, so the links are undone from the innermost outwards
    // while both ends still exist. A button may also outlive the panel if someone else shares its
    // ButtonData.
    for (const auto& data : buttons_)
        data->button->detach();
    content_.detach();
    panel_.detach();
    scroll_bar_.detach();
}

// Only raises the flag, so several jobs reported between two updates cost one rebuild.
void LessonGridControl::on_action(const logic::BaseAction& action)
{
    if (action.id == lesson_job_maked_id)
        rebuild_pending_ = true;
}

boost::shared_ptr<Kiln::Image> LessonGridControl::image(const std::string& name) const
{
    const auto resources = scene_ ? scene_resources(*scene_) : nullptr;
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

// A missing scene or an unknown building counts as closed.
bool LessonGridControl::building_open(const std::string& name) const
{
    const boost::shared_ptr<BuildingSceneObject> building = scene_ ? find_building(*scene_, name) : nullptr;
    return building && building->is_enabled();
}

// Must come before the first make_button of a rebuild. The caller passes the two names it fills on
// to make_button, which uses them to find the hovered and pressed buttons again.
ButtonGrid LessonGridControl::begin_rebuild(const std::string& back_image, std::string& hovered,
                                                               std::string& pressed)
{
    if (scene_) {
        back_image_ = image(back_image);
        if (const auto resources = game_resources(*scene_))
            init_scroll_bar(scroll_bar_, *resources);
    }
    scroll_bar_.set_scrollable(&scrolling_);
    // In design mode sizes are taken afresh on each rebuild. The bar gets its preferred width and
    // at least its preferred height: with a preferred 16 by 40, a bar 300 high becomes 16 by 300.
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Dimensions2<int> least = scroll_bar_.preferred_dimensions();
        scroll_holder_->set_dimensions({least.width, std::max(scroll_bar_.dimensions().height, least.height)});
        if (back_image_)
            holder_->set_dimensions({back_image_->GetWidth(), back_image_->GetHeight()});
    }
    // The names are copied out while the old entries still exist; the pointers are then cleared,
    // because buttons_.clear() can destroy what they point to.
    hovered = hovered_button_ ? hovered_button_->name : std::string();
    pressed = pressed_button_ ? pressed_button_->name : std::string();
    hovered_button_ = nullptr;
    pressed_button_ = nullptr;
    for (const auto& data : buttons_)
        data->button->detach();
    buttons_.clear();
    // A new grid starts with no reach, so a rebuild with fewer buttons can shrink the content.
    return ButtonGrid(*holder_, *panel_holder_);
}

// The result is not yet in buttons_, though hovered_button_ or pressed_button_ may already point
// to it. The caller must keep it and pass it to place_in_grid, or that pointer dangles.
boost::shared_ptr<LessonGridControl::ButtonData> LessonGridControl::make_button(const std::string& group,
                                                                                      const std::string& name,
                                                                                      const std::string& hovered,
                                                                                      const std::string& pressed)
{
    auto data = boost::make_shared<ButtonData>();
    data->group = group;
    data->name = name;
    data->button = boost::make_shared<gui::ButtonWithSpots>();
    // Only the name is compared, not the group: if two buttons share a name, the later one made
    // takes over the hover.
    if (name == hovered)
        hovered_button_ = data.get();
    if (name == pressed)
        pressed_button_ = data.get();
    return data;
}

// Needs a scene, and must run before place_in_grid, which reads the button's dimensions as the
// cell size.
void LessonGridControl::add_lesson_spots(gui::ButtonWithSpots& button, const LessonLook& look) const
{
    const std::string& p = look.design;
    const auto images = scene_image_loader(*scene_);
    const auto fonts = game_font_loader(*scene_);
    button.add_spot(gui::make_image_button_spot(p + "/back", lesson_manager, images), 0);
    // Measured while the back is the first spot added here, so the texts and the icon added later
    // do not enter into this size.
    const orvel::math::Point2<int> corner = button.spots_bottom_right();
    button.set_dimensions({corner.x, corner.y});
    // A complete lesson wins over a started one, so when both flags are set neither progress nor
    // price is shown.
    if (look.complete) {
        button.add_spot(gui::make_image_button_spot(p + "/complete", lesson_manager, images), 0);
    } else if (look.started) {
        button.add_spot(make_image_progress_button_spot(p + "/progress", lesson_manager, images, look.progress), 0);
        orvel::TextParams percent;
        // Truncation keeps an unfinished lesson from being rounded up: 0.456 shows 45 and 0.996
        // shows 99. The floor of 0 guards the cast, as converting a negative float to an unsigned
        // type is undefined.
        percent.set_uint(L"%percent%", static_cast<std::uint32_t>(std::max(0.0f, std::trunc(look.progress * 100.0f))));
        button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text(look.in_progress_text, percent),
                                                                p + "/in_progress", lesson_manager, fonts, true),
                        0);
    } else {
        orvel::TextParams price_text;
        price_text.set_float(L"%price%", look.price);
        button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", price_text),
                                                                p + "/price", lesson_manager, fonts, true),
                        0);
    }
    button.add_spot(
        boost::make_shared<gui::TextButtonSpot>(look.label, p + look.label_node, lesson_manager, fonts, true), 0);
    button.add_spot(gui::make_image_button_spot(image(look.icon + "_normal"), image(look.icon + "_active"),
                                                image(look.icon + "_selected"), image(look.icon + "_disabled"),
                                                p + "/icon", lesson_manager, images),
                    0);
    button.enable_hand_cursor();
}

// The index is the count before the push, so the first button after begin_rebuild gets cell 0.
// content_ receives a plain pointer, and the entry in buttons_ is what keeps the button alive.
void LessonGridControl::place_in_grid(ButtonGrid& grid, const boost::shared_ptr<ButtonData>& data)
{
    gui::ButtonWithSpots& button = *data->button;
    grid.place(button, buttons_.size(), button.dimensions());
    content_.attach(&button);
    buttons_.push_back(data);
}

void LessonGridControl::end_rebuild(const ButtonGrid& grid)
{
    // The size is set on every rebuild, whereas the three controls are attached only while they
    // have no parent, so they stay in place from one rebuild to the next.
    content_.set_dimensions(grid.content_dimensions());
    if (!content_.parent())
        panel_.attach(&content_);
    if (!panel_.parent())
        attach(&panel_);
    if (!scroll_bar_.parent())
        attach(&scroll_bar_);
}

LessonGridControl::ButtonData* LessonGridControl::button_at(const orvel::math::Point2<int>& point)
{
    return grid_button_at(buttons_, point);
}

// All refusals come before the first change to the hero, so a refused lesson costs neither money
// nor time. Without a hero nothing happens at all.
void LessonGridControl::give_lesson(const Lesson& lesson)
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    if (!hero)
        return;
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    if (scene_->not_eat_alarm.alarm(lesson.time)) {
        if (dispatcher)
            dispatcher->dispatch(logic::BaseAction(lesson_not_eat_alarm_id));
        return;
    }
    // Spending the last unit is allowed: 4 left for a lesson of 4 gives 0 and passes, 3 left gives
    // -1 and is refused.
    const float rest = hero->params.time_units - lesson.time;
    if (rest < 0) {
        show_message(screen_text("root/common/@not_enough_time_units"));
        request_go_sleep();
        return;
    }
    // Tested before any money is taken: a course that can give no lesson
    // (learned, or with nothing to learn) must not charge again on every press.
    if (lesson.learn_units <= lesson.units) {
        show_message(screen_text("root/common/@already_learned"));
        return;
    }
    bool started = false;
    // An existing entry means the course was paid for earlier, so only the first lesson checks and
    // takes money. Having exactly the price is enough.
    if (!lesson.has_entry) {
        const float price = hero->discounted_price(lesson.price, lesson.place);
        if (hero->params.money < price) {
            show_message(screen_text("root/common/@not_enough_money"));
            return;
        }
        // The argument is the balance left after paying, not the price: 100 with a price of 30
        // passes 70.
        hero->params.accumulate_increase(hero->params.money - price);
        if (dispatcher) {
            if (lesson.paid)
                lesson.paid(*dispatcher);
            dispatcher->dispatch(NameValueAction(lesson_money_spent_id, lesson.place, price));
        }
        started = true;
    }
    show_message(L"");
    hero->params.time_units = rest;
    if (dispatcher)
        dispatcher->dispatch(NameValueAction(lesson_spend_stat_id, "time_units", 0.0f));
    const float gain = lesson_gain(lesson.time, hero->param(lesson.skill), hero->param_max(lesson.skill),
                                   hero->param("morale"), hero->param_max("morale"));
    // The cap keeps progress within the course: 90 learned plus a gain of 15 out of 100 stores
    // 100, and the surplus is lost.
    const float reached = std::min(lesson.units + gain, lesson.learn_units);
    // store_units must be set, as calling an empty boost::function throws, and the time has
    // already been spent by now.
    lesson.store_units(reached);
    // Exact float comparison works here because std::min returns learn_units itself once the cap
    // applies.
    if (reached == lesson.learn_units) {
        // completed may receive a null dispatcher, unlike paid, which is called only when there is
        // one.
        if (lesson.completed)
            lesson.completed(dispatcher);
        show_message(screen_text("root/common/@" + lesson.texts + "_complete"));
        play_sound(lesson.sounds + "_complete", *scene_, false);
    } else {
        orvel::TextParams params;
        params.set_uint(L"%percent%",
                        static_cast<std::uint32_t>(std::max(0.0f, std::trunc(reached / lesson.learn_units * 100.0f))));
        show_message(screen_text("root/common/@" + lesson.texts + "_complete_prc", params));
        play_sound(lesson.sounds + (started ? "_started" : "_continue"), *scene_, false);
    }
    // The buttons are not replaced on the spot, because the press being handled may have come from
    // one of them.
    rebuild_pending_ = true;
}

// Needs a scene. The target is stored only once the box exists; on_update then hands both to
// settle_not_enough_box.
void LessonGridControl::offer_walk(const std::string& buttons, const std::wstring& text,
                                      const std::string& target)
{
    not_enough_box_ = create_message_box(buttons, *scene_, "not_enough_dialog", text, {});
    if (!not_enough_box_)
        return;
    place_dialog(*not_enough_box_, *scene_);
    target_building_ = target;
}

void LessonGridControl::on_update(float)
{
    if (rebuild_pending_) {
        // Cleared before the call, so a rebuild requested while the buttons are being made is kept
        // for the next update.
        rebuild_pending_ = false;
        recreate_buttons();
    }
    settle_not_enough_box(not_enough_box_, target_building_, scene_);
}

void LessonGridControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (back_image_)
        graphics->DrawImage(back_image_.get(), 0, 0);
    title_spots_.draw(graphics);
}

orvel::kiln::AcceptResult LessonGridControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_cursor_events(event);
}

// May be called with nothing hovered; the preview is hidden even then.
void LessonGridControl::drop_hover()
{
    if (InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr)
        hud->hide_stat_preview("time_units");
    tooltip_.reset();
    hovered_button_ = nullptr;
}

LessonGridControl::Hover LessonGridControl::move_hover(const orvel::math::Point2<int>& point)
{
    if (!inside(point)) {
        drop_hover();
        return Hover::outside;
    }
    ButtonData* data = button_at(point);
    // Both may be null: moving across a gap between buttons is reported as the same hover, so the
    // caller need not renew anything.
    if (data == hovered_button_)
        return Hover::same;
    drop_hover();
    hovered_button_ = data;
    return Hover::changed;
}

// Cursor moves reach the derived panel through update_tooltip. The second callback removes just
// the tooltip and leaves hovered_button_ set, while the last one also hides the preview and
// forgets the button.
orvel::kiln::HandleResult LessonGridControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile(handle_scope_);
    // A press keeps the hover: the rebuild after the lesson renews its preview.
    return handle_grid_cursor(
        event, scroll_bar_, buttons_, pressed_button_,
        [this](const orvel::math::Point2<int>& at) { return update_tooltip(at); }, [this] { tooltip_.reset(); },
        [this] { drop_hover(); });
}

} // namespace orvel::kiln_game::sun_vale
