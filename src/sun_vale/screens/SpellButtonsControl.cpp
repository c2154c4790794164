#include "sun_vale/screens/SpellButtonsControl.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/common/NamedProperties.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/MathUtils.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/SharedDesign.h"
#include "sun_vale/hero/BuildingSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/ImageProgressButtonSpot.h"
#include "sun_vale/hud/InterfaceSceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/JobButtonsControl.h"
#include "sun_vale/screens/SpellDescriptions.h"
#include "sun_vale/tasks/RequirementsHelperSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const spell_manager = "common_property_manager_id";
const char* const spell_building = "ministerstvo";
const logic::ActionId spell_learned_id("spell_learned");
const logic::ActionId spell_money_spent_id("money_spent");
const logic::ActionId spell_spend_stat_id("spend_stat_param_effect");
const logic::ActionId spell_job_maked_id("job_maked");
const logic::ActionId spell_not_eat_alarm_id("not_eat_alarm");

// Learned units as a damaged save may hold them: below 0 or NaN counts as
// nothing learned yet.
float saved_learn_units(float units)
{
    return orvel::math::clamp_number(units, 0.0f, std::numeric_limits<float>::max());
}

boost::shared_ptr<Kiln::Image> spell_image(const Scene& scene, const std::string& name)
{
    const auto resources = scene_resources(scene);
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

bool spell_building_open(const Scene& scene, const std::string& name)
{
    const boost::shared_ptr<BuildingSceneObject> building = find_building(scene, name);
    return building && building->is_enabled();
}

std::string spell_tooltip_path()
{
    return game_screen_path("spells") + "/tooltip";
}

void add_spell_title(gui::SpotsPanel& spots, const SpellsSceneObject::SpellDataProp& spell, const Scene& scene)
{
    spots.add_spot(gui::make_spots_panel_text_spot(screen_text("root/spell_names/@" + spell.name),
                                                   spell_tooltip_path() + "/title", spell_manager,
                                                   game_font_loader(scene)));
}

boost::shared_ptr<gui::SpotsPanelTextSpot> make_need_mana_spot(const SpellsSceneObject::SpellDataProp& spell,
                                                               const Scene& scene)
{
    orvel::TextParams params;
    params.set_int(L"%mana%", round_for_text(spell.use_units));
    return gui::make_spots_panel_text_spot(screen_text("root/spell_descs/@need_mana", params),
                                           spell_tooltip_path() + "/need_mana", spell_manager,
                                           game_font_loader(scene));
}

int spell_spot_height(gui::SpotsPanelTextSpot& spot)
{
    orvel::math::Dimensions2<int> size;
    spot.dimensions(size);
    return size.height;
}

} // namespace

NamePairAction make_spell_learned_action(const std::string& group, const std::string& spell)
{
    return NamePairAction(spell_learned_id, group, spell);
}

boost::shared_ptr<orvel::kiln::Tooltip> create_spell_tooltip(const SpellsSceneObject::SpellDataProp& spell,
                                                             Scene& scene)
{
    const std::string t = spell_tooltip_path();
    gui::SpotsPanel spots;
    add_spell_title(spots, spell, scene);
    orvel::kiln::KilnPropertyHolder node(t, spell_manager);
    const int step = read_int(node, "desc_offset_y", 20);
    const std::vector<std::wstring> lines = spell_screen_description_lines(scene.name(), spell);
    int index = 0;
    for (const std::wstring& line : lines) {
        auto spot = gui::make_spots_panel_text_spot(line, t + "/desc", spell_manager, game_font_loader(scene));
        spot->set_offset({0, index * step});
        spots.add_spot(spot);
        ++index;
    }
    auto mana = make_need_mana_spot(spell, scene);
    mana->set_offset({0, static_cast<int>(lines.size()) * step});
    spots.add_spot(mana);
    return make_info_tooltip(spots, scene);
}

SpellButtonsControl::SpellButtonsControl(Scene* scene) : scene_(scene), path_(game_screen_path("spells"))
{
    holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(this, path_, spell_manager);
    panel_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&panel_, path_ + "/panel", spell_manager);
    scroll_holder_ =
        std::make_unique<orvel::kiln::PropertyControlHolder>(&scroll_bar_, path_ + "/scroll", spell_manager);
    logic::ActionDispatcher* dispatcher = scene_ ? find_scene_dispatcher(*scene_) : nullptr;
    if (dispatcher)
        registrations_ = std::make_unique<logic::PacketActionRegistrator>(*dispatcher);
    settings_.read(*holder_);
    if (scene_) {
        auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_spell"),
                                                     path_ + "/title/text", spell_manager, game_font_loader(*scene_));
        title->set_text_style("root/common/text_styles/title");
        title_spots_.add_spot(title);
    }
    if (registrations_)
        registrations_->register_action(spell_job_maked_id,
                                        [this](const logic::BaseAction& action) { on_action(action); });
}

SpellButtonsControl::~SpellButtonsControl()
{
    registrations_.reset();
    scroll_bar_.set_scrollable(nullptr);
    tooltip_.reset();
    not_enough_box_.reset();
    for (const auto& data : buttons_)
        data->button->detach();
    content_.detach();
    panel_.detach();
    scroll_bar_.detach();
}

const std::string& SpellButtonsControl::building_name() const
{
    static const std::string name = spell_building;
    return name;
}

void SpellButtonsControl::on_action(const logic::BaseAction& action)
{
    if (action.id == spell_job_maked_id)
        rebuild_pending_ = true;
}

void SpellButtonsControl::recreate_buttons()
{
    orvel::ProfileScope profile("SpellButtonsControl::recreate_buttons()");
    if (scene_) {
        back_image_ = spell_image(*scene_, "gui/windows/spells_back");
        if (const auto resources = game_resources(*scene_))
            init_scroll_bar(scroll_bar_, *resources);
    }
    scroll_bar_.set_scrollable(&scrolling_);
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Dimensions2<int> least = scroll_bar_.preferred_dimensions();
        scroll_holder_->set_dimensions({least.width, std::max(scroll_bar_.dimensions().height, least.height)});
        if (back_image_)
            holder_->set_dimensions({back_image_->GetWidth(), back_image_->GetHeight()});
    }
    const std::string hovered = hovered_button_ ? hovered_button_->name : std::string();
    const std::string pressed = pressed_button_ ? pressed_button_->name : std::string();
    hovered_button_ = nullptr;
    pressed_button_ = nullptr;
    // The new spots take the designs the old ones read.
    const orvel::kiln::SharedDesignHold hold;
    for (const auto& data : buttons_)
        data->button->detach();
    buttons_.clear();
    const orvel::math::Vector2<int> offset = holder_->value("button_offset", orvel::math::Vector2<int>(0, 0));
    unsigned cols = read_unsigned(*holder_, "cols", 3u);
    if (cols == 0)
        cols = 1;
    const orvel::math::Point2<int> first = panel_holder_->value("first_position", orvel::math::Point2<int>(0, 0));
    orvel::math::Point2<int> extent(0, 0);
    SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    const std::vector<std::string> groups = spells ? spells->group_names() : std::vector<std::string>();
    for (const std::string& group : groups) {
        const unsigned count = spells->group_item_count(group);
        for (unsigned i = 0; i < count; ++i) {
            const SpellsSceneObject::SpellPtr spell = spells->item_at(group, i);
            if (!spell)
                continue;
            const bool conditions_met = spells->conditions_met(group, spell->name);
            float units = 0;
            const bool started = spells->get_learn_progress(group, spell->name, units);
            units = saved_learn_units(units);
            const float price = hero ? hero->discounted_price(spell->price, spell_building) : spell->price;
            const bool learned = started && spell->learn_units <= units;
            const bool denied = !started && (!conditions_met || !hero || hero->params.money < price);
            const float progress = spell->learn_units > 0
                                       ? orvel::math::clamp_number(units / spell->learn_units, 0.0f, 1.0f)
                                       : 0.0f;
            auto data = boost::make_shared<ButtonData>();
            data->group = group;
            data->name = spell->name;
            data->button = boost::make_shared<gui::ButtonWithSpots>();
            if (data->name == hovered) {
                hovered_button_ = data.get();
                show_time_units_preview(*data);
            }
            if (data->name == pressed)
                pressed_button_ = data.get();
            gui::ButtonWithSpots& button = *data->button;
            const std::string p =
                path_ + "/button" + (learned ? "_complete" : started ? "_in_progress" : denied ? "_deny" : "");
            const auto images = scene_image_loader(*scene_);
            const auto fonts = game_font_loader(*scene_);
            button.add_spot(gui::make_image_button_spot(p + "/back", spell_manager, images), 0);
            const orvel::math::Point2<int> corner = button.spots_bottom_right();
            button.set_dimensions({corner.x, corner.y});
            if (learned) {
                button.add_spot(gui::make_image_button_spot(p + "/complete", spell_manager, images), 0);
            } else if (started) {
                button.add_spot(make_image_progress_button_spot(p + "/progress", spell_manager, images, progress), 0);
                orvel::TextParams percent;
                percent.set_uint(L"%percent%",
                                 static_cast<std::uint32_t>(std::max(0.0f, std::trunc(progress * 100.0f))));
                button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/spells/@in_progress", percent),
                                                                        p + "/in_progress", spell_manager, fonts, true),
                                0);
            } else {
                orvel::TextParams price_text;
                price_text.set_float(L"%price%", price);
                button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text("root/common/@price", price_text),
                                                                        p + "/price", spell_manager, fonts, true),
                                0);
            }
            const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
            const std::wstring label = skin && skin->text_exists("root/spell_button_names", spell->name)
                                           ? screen_text("root/spell_button_names/@" + spell->name)
                                           : screen_text("root/spell_names/@" + spell->name);
            button.add_spot(boost::make_shared<gui::TextButtonSpot>(label, p + "/name", spell_manager, fonts, true), 0);
            const std::string icon = "gui/icons/spells/" + group + "/" + spell->name;
            button.add_spot(gui::make_image_button_spot(spell_image(*scene_, icon + "_normal"),
                                                        spell_image(*scene_, icon + "_active"),
                                                        spell_image(*scene_, icon + "_selected"),
                                                        spell_image(*scene_, icon + "_disabled"), p + "/icon",
                                                        spell_manager, images),
                            0);
            const std::string name = spell->name;
            button.set_callback(
                [this, group, name, conditions_met] { on_spell_button(group, name, conditions_met); });
            button.enable_hand_cursor();
            const orvel::math::Dimensions2<int> cell = button.dimensions();
            button.set_position(grid_position(buttons_.size(), cols, first, offset, cell));
            extent.x = std::max(extent.x, button.position().x + cell.width);
            extent.y = std::max(extent.y, button.position().y + cell.height);
            content_.attach(&button);
            buttons_.push_back(data);
        }
    }
    content_.set_dimensions({extent.x + first.x, extent.y + first.y});
    if (!content_.parent())
        panel_.attach(&content_);
    if (!panel_.parent())
        attach(&panel_);
    if (!scroll_bar_.parent())
        attach(&scroll_bar_);
}

SpellButtonsControl::ButtonData* SpellButtonsControl::button_at(const orvel::math::Point2<int>& point)
{
    return grid_button_at(buttons_, point);
}

void SpellButtonsControl::on_spell_button(const std::string& group, const std::string& name, bool conditions_met)
{
    if (!scene_)
        return;
    if (!conditions_met) {
        open_requirement_dialog(group, name);
        return;
    }
    SpellsSceneObject* spells = scene_->spells.get();
    HeroSceneObject* hero = scene_->hero.get();
    const SpellsSceneObject::SpellPtr spell = spells ? spells->find_item(group, name) : nullptr;
    if (!spell || !hero)
        return;
    logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene_);
    if (scene_->not_eat_alarm.alarm(spell->learn_time)) {
        if (dispatcher)
            dispatcher->dispatch(logic::BaseAction(spell_not_eat_alarm_id));
        return;
    }
    const float rest = hero->params.time_units - spell->learn_time;
    if (rest < 0) {
        show_message(screen_text("root/common/@not_enough_time_units"));
        request_go_sleep();
        return;
    }
    float units = 0;
    const bool has_entry = spells->get_learn_progress(group, name, units);
    units = saved_learn_units(units);
    // Tested before any money is taken: a spell that can give no lesson (learned, or
    // with nothing to learn) must not charge again on every press.
    if (spell->learn_units <= units) {
        show_message(screen_text("root/common/@already_learned"));
        return;
    }
    bool started = false;
    if (!has_entry) {
        const float price = hero->discounted_price(spell->price, spell_building);
        if (hero->params.money < price) {
            show_message(screen_text("root/common/@not_enough_money"));
            return;
        }
        hero->params.accumulate_increase(hero->params.money - price);
        if (dispatcher)
            dispatcher->dispatch(NameValueAction(spell_money_spent_id, spell_building, price));
        started = true;
    }
    show_message(L"");
    hero->params.time_units = rest;
    if (dispatcher)
        dispatcher->dispatch(NameValueAction(spell_spend_stat_id, "time_units", 0.0f));
    const float gain = lesson_gain(spell->learn_time, hero->param("intellect"), hero->param_max("intellect"),
                                   hero->param("morale"), hero->param_max("morale"));
    const float reached = std::min(units + gain, spell->learn_units);
    spells->learn_progress[group][name] = reached;
    if (reached == spell->learn_units) {
        if (dispatcher)
            dispatcher->dispatch(make_spell_learned_action(group, name));
        show_message(screen_text("root/common/@spell_complete"));
        play_sound("learn_spell_complete", *scene_, false);
    } else {
        orvel::TextParams params;
        params.set_uint(L"%percent%",
                        static_cast<std::uint32_t>(std::max(0.0f, std::trunc(reached / spell->learn_units * 100.0f))));
        show_message(screen_text("root/common/@spell_complete_prc", params));
        play_sound(started ? "learn_spell_started" : "learn_spell_continue", *scene_, false);
    }
    rebuild_pending_ = true;
}

void SpellButtonsControl::open_requirement_dialog(const std::string& group, const std::string& name)
{
    show_message(L"");
    std::vector<RequirementData> requirements;
    RequirementsHelperSceneObject::make_requirements(requirements, *scene_,
                                                     spell_requirements_path(scene_->name(), group, name));
    for (const RequirementData& requirement : requirements) {
        if (requirement.allowed)
            continue;
        std::wstring text;
        std::string target;
        if (requirement.type == requirement_item_exist) {
            if (!spell_building_open(*scene_, requirement.group))
                continue;
            orvel::TextParams params;
            params.set_text(L"%item_name%", screen_text("root/goods_names/@" + requirement.name));
            text = screen_text("root/not_enough_dialog/@spell_need_item", params);
            target = requirement.group;
        } else if (requirement.type == requirement_enough_skill) {
            if (!spell_building_open(*scene_, "colledge"))
                continue;
            const HeroSceneObject* hero = scene_->hero.get();
            orvel::TextParams params;
            params.set_text(L"%skill_name%", screen_text("root/skill_names/@" + requirement.name));
            params.set_int(L"%value%", round_for_text(requirement.value));
            params.set_int(L"%current_value%", round_for_text(hero ? hero->param(requirement.name) : 0.0f));
            text = screen_text("root/not_enough_dialog/@spell_need_skill_value", params);
            target = "colledge";
        } else if (requirement.type == requirement_skill_course_learned) {
            if (!spell_building_open(*scene_, requirement.group))
                continue;
            const bool any = requirement.value == 1.0f;
            orvel::TextParams params;
            params.set_text(L"%skill_course_name%", skill_course_names_text(requirement.name, any));
            text = screen_text(std::string("root/not_enough_dialog/@spell_need_skill_course") + (any ? "_any" : ""),
                               params);
            target = requirement.group;
        } else {
            continue;
        }
        not_enough_box_ = create_message_box("yes; no", *scene_, "not_enough_dialog", text, {});
        if (!not_enough_box_)
            return;
        place_dialog(*not_enough_box_, *scene_);
        target_building_ = target;
        return;
    }
    show_message(screen_text("root/common/@cant_learn_now"));
}

void SpellButtonsControl::on_update(float)
{
    if (rebuild_pending_) {
        rebuild_pending_ = false;
        recreate_buttons();
    }
    if (not_enough_box_ && not_enough_box_->is_closed()) {
        if (not_enough_box_->pressed_button() == "yes" && !target_building_.empty() && scene_) {
            dispatch_custom_actions(
                ActionVector{immediate_custom_record("close_screen"), walk_to_building_record(target_building_)},
                scene_);
        }
        target_building_.clear();
        not_enough_box_.reset();
    }
}

void SpellButtonsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (back_image_)
        graphics->DrawImage(back_image_.get(), 0, 0);
    title_spots_.draw(graphics);
}

orvel::kiln::AcceptResult SpellButtonsControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_cursor_events(event);
}

void SpellButtonsControl::drop_hover()
{
    if (InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr)
        hud->hide_stat_preview("time_units");
    tooltip_.reset();
    hovered_button_ = nullptr;
}

orvel::kiln::HandleResult SpellButtonsControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::ProfileScope profile("SpellButtonsControl::handle");
    if (event.handled() != 0) {
        if (!handled_by_grid(event, scroll_bar_, buttons_)) {
            drop_hover();
            return false;
        }
    }
    const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event);
    if (!cursor)
        return false;
    const orvel::math::Point2<int> at = cursor->position();
    if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event)) {
        if (pressed_button_) {
            if (!pressed_button_->button->inside(at))
                pressed_button_ = nullptr;
            return false;
        }
        return update_tooltip(at);
    }
    if (dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event)) {
        pressed_button_ = button_at(at);
        if (pressed_button_)
            tooltip_.reset();
        return false;
    }
    if (dynamic_cast<const orvel::kiln::WheelEvent*>(&event)) {
        pressed_button_ = nullptr;
        return update_tooltip(at);
    }
    return false;
}

void SpellButtonsControl::show_time_units_preview(const ButtonData& data)
{
    HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    InterfaceSceneObject* hud = scene_ ? scene_->interface.get() : nullptr;
    SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    const SpellsSceneObject::SpellPtr spell = spells ? spells->find_item(data.group, data.name) : nullptr;
    if (!hero || !hud || !spell)
        return;
    const float rest = hero->params.time_units - spell->learn_time;
    if (rest < 0 || !spells->conditions_met(data.group, data.name))
        return;
    float units = 0;
    if (spells->get_learn_progress(data.group, data.name, units) && spell->learn_units <= units)
        return;
    hud->show_stat_preview("time_units", std::clamp(rest, 0.0f, std::max(0.0f, hero->param_max("time_units"))));
}

bool SpellButtonsControl::update_tooltip(const orvel::math::Point2<int>& point)
{
    if (!inside(point)) {
        drop_hover();
        return false;
    }
    ButtonData* data = button_at(point);
    if (data == hovered_button_)
        return true;
    drop_hover();
    hovered_button_ = data;
    if (!data || !scene_)
        return true;
    SpellsSceneObject* spells = scene_->spells.get();
    const SpellsSceneObject::SpellPtr spell = spells ? spells->find_item(data->group, data->name) : nullptr;
    if (!spell)
        return true;
    std::vector<RequirementData> requirements;
    RequirementsHelperSceneObject::make_requirements(requirements, *scene_,
                                                     spell_requirements_path(scene_->name(), data->group, data->name));
    const std::string t = path_ + "/tooltip";
    const auto fonts = game_font_loader(*scene_);
    gui::SpotsPanel spots;
    add_spell_title(spots, *spell, *scene_);
    orvel::kiln::KilnPropertyHolder node(t, spell_manager);
    const int gap = read_int(node, "desc_lines_offset", 0);
    int y = 0;
    bool first = true;
    const std::vector<std::wstring> lines = spell_screen_description_lines(scene_->name(), *spell);
    for (const std::wstring& line : lines) {
        if (!first)
            y += gap;
        first = false;
        auto spot = gui::make_spots_panel_text_spot(line, t + "/desc", spell_manager, fonts);
        spot->set_offset({0, y});
        spots.add_spot(spot);
        y += spell_spot_height(*spot);
    }
    auto mana = make_need_mana_spot(*spell, *scene_);
    if (!lines.empty())
        y += gap;
    mana->set_offset({0, y});
    spots.add_spot(mana);
    y += spell_spot_height(*mana);
    add_requirement_rows(spots, *scene_, t, screen_text("root/spells/info/@requirements_text"), requirements, y);
    tooltip_ = make_info_tooltip(spots, *scene_);
    if (tooltip_)
        place_item_tooltip(*tooltip_, node, *scene_);
    show_time_units_preview(*data);
    return true;
}

} // namespace orvel::kiln_game::sun_vale
