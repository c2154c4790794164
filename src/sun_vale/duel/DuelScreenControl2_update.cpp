// The duel screen's frame: slides, bars, hero items, the round's display
// with its damage numbers, the opponent's spell icon, casting a recognised
// drawing, the result box and the prize, the skip button and the tutorial.
#include "sun_vale/duel/DuelScreenControl2.h"

#include "a3d/AnimationRender.h"
#include "game/core/ActionDispatcher.h"
#include "game/gui/dialogs/DialogControl.h"
#include "game/gui/renderables/BaseRenderable.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/XmlText.h"
#include "sun_vale/duel/DrawSpellControl.h"
#include "sun_vale/duel/DuelCurrentShieldsControl.h"
#include "sun_vale/duel/DuelRoundSpellsRenderable.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MessageBoxPlacement.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/hud/SpotsPanelImageProgressSpot.h"
#include "sun_vale/info/SpellsBookView.h"
#include "sun_vale/map/OpponentSpellIconView.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

// The book's spells by name, in its order.
std::vector<std::string> book_spell_names(const SpellsBookView& book)
{
    std::vector<std::string> names;
    for (const SpellCandidate& entry : book.spell_entries())
        names.push_back(entry.name);
    return names;
}


const char* const duel_update_manager = "common_property_manager_id";

} // namespace

std::wstring attacked_value_text(float value)
{
    return L"-" + std::to_wstring(round_for_text(value));
}

namespace {

std::string duel_update_path()
{
    return game_screen_path("duel_2");
}

// A damage number over a side for the length of one animation, its text
// drawn into the animation's "@Damage_value" texture; without the animation
// it dies at once.
class AttackedValueRenderable : public BaseRenderable
{
public:
    AttackedValueRenderable(Scene& scene, const std::string& path, float value)
    {
        const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(scene);
        const auto found = resources ? resources->animation("gui/windows/duel/damage_value") : nullptr;
        if (!found) {
            die();
            return;
        }
        animation.set_animation(found);
        gui::SpotsPanel panel;
        panel.add_spot(gui::make_spots_panel_text_spot(attacked_value_text(value), path + "/value",
                                                       duel_update_manager, game_font_loader(scene)));
        orvel::math::Point2<int> top_left, bottom_right;
        panel.spots_top_left(top_left);
        panel.spots_bottom_right(bottom_right);
        auto image = boost::make_shared<Kiln::MemoryImage>();
        image->Create(50, 50);
        image->ClearBits();
        if (panel.spot_count() && bottom_right.x > top_left.x) {
            panel.set_position(
                {(50 - (bottom_right.x - top_left.x)) / 2, (50 - (bottom_right.y - top_left.y)) / 2});
            Kiln::Graphics graphics(image.get());
            panel.draw(&graphics);
        }
        animation.set_texture_override("@Damage_value", image);
    }

    orvel::kiln::a3d::AnimationRender animation;

protected:
    void on_update(float seconds) override
    {
        if (is_dead())
            return;
        animation.update(seconds);
        if (animation.time() >= animation.play_time())
            die();
    }
    void on_draw(Kiln::Graphics* graphics) override
    {
        if (graphics && animation.has_animation())
            animation.render(*graphics);
    }
};

bool still_alive(const boost::shared_ptr<BaseRenderable>& renderable)
{
    return renderable && !renderable->is_dead();
}

// Moves toward the target by at most `step` without passing it.
float approach(float value, float target, float step)
{
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

} // namespace

void DuelScreenControl2::build_bars()
{
    const DuelState& state = scene->duel_opponents->duel_state;
    shown_hero_morale = target_hero_morale = state.hero.stat("morale");
    shown_opponent_morale = target_opponent_morale = state.opponent.stat("morale");
    shown_hero_mana = state.hero.stat("magic_units");
    shown_opponent_mana = state.opponent.stat("magic_units");
    const std::string path = duel_update_path();
    const char* const names[] = {"/hero_morale", "/hero_mana", "/opponent_morale", "/opponent_mana"};
    const float values[] = {shown_hero_morale, shown_hero_mana, shown_opponent_morale, shown_opponent_mana};
    const auto images = scene_image_loader(*scene);
    for (int bar = 0; bar < 4; ++bar) {
        const std::string node = path + names[bar];
        const float maximum = bar_maximum(static_cast<Bar>(bar));
        bars[std::size_t(bar)] = make_spots_panel_image_progress_spot(
            node + "/progress", duel_update_manager, images, maximum != 0.0f ? values[bar] / maximum : 0.0f);
        auto panel = std::make_shared<gui::SpotsPanel>();
        panel->add_spot(gui::make_spots_panel_image_spot(node + "/frame", duel_update_manager, images));
        panel->add_spot(bars[std::size_t(bar)]);
        panel->add_spot(gui::make_spots_panel_image_spot(node + "/icon", duel_update_manager, images));
        bar_panels[std::size_t(bar)] = panel;
    }
}

float DuelScreenControl2::bar_maximum(Bar bar) const
{
    const HeroSceneObject* hero = scene->hero.get();
    const auto* record = rules.opponent_record();
    switch (bar) {
    case hero_morale_bar:
        return hero ? hero->effective_max_morale() : 0.0f;
    case hero_mana_bar:
        return hero ? hero->effective_max_magic_units() : 0.0f;
    case opponent_morale_bar:
        return record ? record->morale : 0.0f;
    case opponent_mana_bar:
        return record ? record->magic_units : 0.0f;
    }
    return 0.0f;
}

bool DuelScreenControl2::drawing_ready() const
{
    return draw_spell->is_shown() && draw_spell->is_hint_idle();
}

void DuelScreenControl2::update_bars(float seconds)
{
    const DuelState& state = scene->duel_opponents->duel_state;
    if (!round_renderable) {
        shown_hero_morale = target_hero_morale = state.hero.stat("morale");
        shown_opponent_morale = target_opponent_morale = state.opponent.stat("morale");
    } else {
        shown_hero_morale = approach(shown_hero_morale, target_hero_morale, 10.0f * seconds);
        shown_opponent_morale = approach(shown_opponent_morale, target_opponent_morale, 10.0f * seconds);
    }
    shown_hero_mana = approach(shown_hero_mana, state.hero.stat("magic_units"), 10.0f * seconds);
    shown_opponent_mana = approach(shown_opponent_mana, state.opponent.stat("magic_units"), 10.0f * seconds);
    const float values[] = {shown_hero_morale, shown_hero_mana, shown_opponent_morale, shown_opponent_mana};
    for (int bar = 0; bar < 4; ++bar) {
        const float maximum = bar_maximum(static_cast<Bar>(bar));
        if (bars[std::size_t(bar)])
            bars[std::size_t(bar)]->progress = maximum != 0.0f ? values[bar] / maximum : 0.0f;
    }
}

void DuelScreenControl2::rebuild_hero_items()
{
    const std::vector<DuelSide::Item>& items = scene->duel_opponents->duel_state.hero.items;
    if (items.size() == hero_items.size())
        return;
    hovered_item = nullptr;
    release_tooltip(item_tooltip);
    hero_items.clear();
    const auto images = scene_image_loader(*scene);
    const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*scene);
    for (std::size_t n = 0; n < items.size(); ++n) {
        auto data = boost::make_shared<ItemData>();
        data->group = items[n].group;
        data->name = items[n].name;
        data->panel = std::make_shared<gui::SpotsPanel>();
        const std::string node = duel_update_path() + "/hero_items/item_" + std::to_string(n + 1);
        const auto picture = [&](const std::string& name) {
            return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
        };
        data->panel->add_spot(gui::make_spots_panel_image_spot(picture("gui/windows/duel/circle_back"),
                                                               node + "/back", duel_update_manager, images));
        data->panel->add_spot(gui::make_spots_panel_image_spot(
            picture("gui/icons/goods/" + data->group + "/" + data->name + "_normal"), node + "/item",
            duel_update_manager, images));
        hero_items.push_back(data);
    }
}

void DuelScreenControl2::update_round_display(float seconds)
{
    if (!round_renderable) {
        hero_attacked_value.reset();
        opponent_attacked_value.reset();
        return;
    }
    round_renderable->update(seconds);
    if (round_renderable->is_dead()) {
        round_renderable.reset();
        current_shields->leaving_allowed = true;
        if (!finished)
            draw_spell->visible = true;
        return;
    }
    const std::string node = duel_update_path() + "/attacked_value";
    const struct
    {
        float damage;
        boost::shared_ptr<BaseRenderable>& field;
        orvel::math::Point2<int> at;
        float& target;
    } sides[] = {{round_renderable->damage_to_hero(), hero_attacked_value, hero_attacked_value_pos, target_hero_morale},
                 {round_renderable->damage_to_opponent(), opponent_attacked_value, opponent_attacked_value_pos,
                  target_opponent_morale}};
    for (const auto& side : sides) {
        if (side.damage == 0.0f)
            continue;
        auto value = boost::make_shared<AttackedValueRenderable>(*scene, node, side.damage);
        value->animation.set_position(static_cast<float>(side.at.x), static_cast<float>(side.at.y));
        side.field = value;
        side.target -= side.damage;
    }
}

void DuelScreenControl2::update_opponent_spell_icon(float seconds)
{
    if (opponent_spell_icon) {
        opponent_spell_icon->update(seconds);
        if (!opponent_spell_icon->visible() && opponent_spell_icon->alpha() == 0.0f)
            opponent_spell_icon.reset();
        return;
    }
    const bool wanted = is_hardcore() ? draw_spell->applied : (!round_shown() && !won && !lost);
    if (!wanted)
        return;
    if (const OpponentSpellIconMaker& maker = opponent_spell_icon_maker()) {
        opponent_spell_icon = maker(rules.next_opponent_spell(), scene, opponent_spell_icon_scale);
        if (opponent_spell_icon)
            opponent_spell_icon->set_position(opponent_spell_icon_pos);
    }
}

void DuelScreenControl2::update_casting()
{
    if (!draw_spell->applied || !draw_spell->is_hint_idle())
        return;
    if (draw_spell->visible && draw_spell->alpha == 1.0f) {
        draw_spell->visible = false;
        return;
    }
    if (draw_spell->visible || draw_spell->alpha != 0.0f)
        return;
    rules.play_round(draw_spell->applied_spell, rules.next_opponent_spell(), draw_spell->hint_requested);
    draw_spell->reset();
    if (opponent_spell_icon)
        opponent_spell_icon->fade_out();
}

void DuelScreenControl2::open_message_box(const std::string& name, const std::wstring& text)
{
    message_box = create_message_box("ok", *scene, name, text, {});
    if (!message_box)
        return;
    centre_message_box(*message_box);
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene))
        dispatcher->dispatch(AttachControlEvent(message_box.get(), 2, 0));
}

void DuelScreenControl2::open_result_box()
{
    finished = false;
    std::wstring text;
    if (won) {
        orvel::TextParams params;
        if (!opponent_name.empty()) {
            const auto& characters = scene->character_generator.characters();
            const auto found = characters.find(opponent_name);
            const std::wstring display = found != characters.end() && !found->second.display_name.empty()
                                             ? found->second.display_name
                                             : orvel::kiln::xml::from_utf8(opponent_name);
            params.set_text(L"%opponent_name%", display);
        }
        params.set_int(L"%prize%", round_for_text(win_prize));
        text = screen_text("root/messages/@duel_win", params);
    } else if (lost) {
        text = screen_text("root/messages/@duel_lose");
    }
    open_message_box("duel_result", text);
    play_sound(won ? "duel_win" : "duel_lose", *scene, false);
}

void DuelScreenControl2::take_closed_box()
{
    if (!message_box || !message_box->is_closed())
        return;
    if (message_box->parent())
        message_box->detach();
    message_box.reset();
    closed_ = true;
    if (!won)
        return;
    if (HeroSceneObject* hero = scene->hero.get()) {
        hero->params.morale = hero->effective_max_morale();
        hero->params.accumulate_increase(hero->params.money + win_prize);
    }
    if (scene->duel_opponents)
        scene->duel_opponents->select_special_opponent("");
}

void DuelScreenControl2::raise_dialog()
{
    if (!scene->dialogs().has_dialog() || !parent())
        return;
    orvel::kiln::Control* dialog = scene->dialogs().current_dialog_control().get();
    if (!dialog || dialog->parent() == parent())
        return;
    if (dialog->parent())
        dialog->detach();
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene))
        dispatcher->dispatch(AttachControlEvent(dialog, 2, 1));
}

void DuelScreenControl2::update_tutorial()
{
    raise_dialog();
    if (!tutorial_flags)
        return;
    std::array<bool, 6>& flags = *tutorial_flags;
    const auto show = [&](std::size_t flag, const char* dialog) {
        flags[flag] = true;
        show_dialog(dialog, *scene, 0.0f);
    };
    // The first two hints wait for their slide without holding back the rest.
    if (!flags[0] && move_controller->is_shown("spells_book_button")) {
        draw_spell->enabled = false;
        show(0, "tutorial/duel/spells_book_button");
        return;
    }
    if (!flags[1] && move_controller->is_shown("spells_book_control")) {
        show(1, "tutorial/duel/select_spell");
        return;
    }
    if (!flags[2]) {
        if (draw_spell->hint_requested) {
            draw_spell->enabled = true;
            show(2, "tutorial/duel/draw_spell");
        }
        return;
    }
    if (!flags[3]) {
        if (!round_shown() && !draw_spell->hint_requested && draw_spell->is_hint_idle()) {
            draw_spell->enabled = false;
            show(3, "tutorial/duel/opponent_morale");
        }
        return;
    }
    if (!flags[4]) {
        if (is_hardcore()) {
            draw_spell->enabled = true;
            flags[4] = true;
        } else if (!scene->dialogs().has_dialog()) {
            draw_spell->enabled = true;
            show(4, "tutorial/duel/opponent_spell");
        }
        return;
    }
    if (!flags[5] && move_controller->is_shown("skip_button"))
        show(5, "tutorial/duel/skip_button");
}

void DuelScreenControl2::on_update(float seconds)
{
    orvel::ProfileScope profile("DuelScreenControl2::on_update");
    if (closed_ || !scene->duel_opponents)
        return;
    move_controller->on_update(seconds);
    if (spells_book && spells_book->close_requested()) {
        spells_book->clear_close_request();
        move_controller->hide("spells_book_control");
    }
    if (background && background->has_animation())
        background->update(seconds);
    if (enemy_idle && enemy_idle->has_animation())
        enemy_idle->update(seconds);

    if (drawing_ready()) {
        if (!move_controller->is_shown("spells_book_button") && !move_controller->is_showing("spells_book_button"))
            move_controller->show("spells_book_button");
    } else {
        for (const char* name : {"spells_book_button", "skip_button"})
            if (!move_controller->is_hidden(name) && !move_controller->is_hiding(name))
                move_controller->hide(name);
    }

    update_bars(seconds);
    rebuild_hero_items();
    update_round_display(seconds);
    for (boost::shared_ptr<BaseRenderable>* value : {&hero_attacked_value, &opponent_attacked_value})
        if (*value) {
            (*value)->update(seconds);
            if (!still_alive(*value))
                value->reset();
        }
    update_opponent_spell_icon(seconds);
    update_casting();

    if (finished && draw_spell->is_hint_idle() && !round_shown())
        open_result_box();
    take_closed_box();
    if (closed_)
        return;

    if (!round_shown() && drawing_ready() && spells_book) {
        const std::vector<std::string> spells = book_spell_names(*spells_book);
        // Neither drawing nor skipping would ever let such a hero cast, and
        // the opponent waits for the hero: the duel is lost at once.
        if (!finished && !message_box && !rules.hero_can_cast_any(spells))
            rules.forfeit();
        else if (move_controller->is_hidden("skip_button") && rules.any_spell_not_enough_mana(spells))
            move_controller->show("skip_button");
    }
    update_tutorial();
}

} // namespace orvel::kiln_game::sun_vale
