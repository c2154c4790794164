/*
 * Shows a duel and passes the player's choices to DuelRoundRules, which calls back into the same
 * object as its display. The constructor reads the layout, starts or resumes the duel, prepares
 * the opponent's figure and sets up the controls, with the spells book and two buttons waiting
 * outside the window. A round played through the rules returns as round_started, show_round and,
 * if it decides the duel, duel_ended, all before play_round returns. show_round makes the
 * renderable that on_draw then paints and whose show_enemy_idle decides about the idle figure.
 */
#include "sun_vale/duel/DuelScreenControl2.h"

#include "a3d/AnimationRender.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/screens/GameActions.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/SpotsPanel.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/logic/Game.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "sun_vale/characters/SubjectImage.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln/XmlText.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/widgets/Tooltip.h"
#include "properties/ValueUpdaters.h"
#include "sun_vale/catalogues/GoodsSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DrawSpellControl.h"
#include "sun_vale/duel/DuelCurrentShieldsControl.h"
#include "sun_vale/duel/DuelRoundSpellsRenderable.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/hud/SpotsPanelImageProgressSpot.h"
#include "sun_vale/info/SpellsBookView.h"
#include "sun_vale/map/OpponentSpellIconView.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/GoodsTooltip.h"
#include "sun_vale/screens/PanelKit.h"
#include "sun_vale/screens/SpellButtonsControl.h"
#include "sun_vale/tasks/TutorialSceneObject.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const duel_manager = "common_property_manager_id";
// The developer's win button reads the same in every language.
const char* const cheat_win_text = "Победить";

std::string duel_screen_path()
{
    return game_screen_path("duel_2");
}

} // namespace

// scene_ must not be null, as it is dereferenced for the rules before the body runs. The rules
// only store this as their display on construction, so handing it over that early calls nothing on
// it.
DuelScreenControl2::DuelScreenControl2(Scene* scene_)
    : rules(*scene_, this), scene(scene_), properties_(duel_screen_path(), duel_manager)
{
    const std::string path = duel_screen_path();
    set_position({0, 0});
    set_dimensions({window_width(), window_height()});

    draw_spell = boost::make_shared<DrawSpellControl>(scene);
    draw_spell_properties_ = boost::make_shared<orvel::kiln::PropertyControlHolder>(
        draw_spell.get(), path + "/draw_spell", draw_spell->position(), draw_spell->dimensions(), duel_manager);
    current_shields = boost::make_shared<DuelCurrentShieldsControl>(scene, path + "/current_shields", duel_manager);

    // tutorial_flags is set only while at least one of the six tips is still false. It points into
    // the tutorial object's own array, so writing through it changes the tutorial's state.
    if (scene->tutorial) {
        std::array<bool, 6>& tips = scene->tutorial->duel_tips();
        if (std::find(tips.begin(), tips.end(), false) != tips.end())
            tutorial_flags = &tips;
    }
    move_controller =
        std::make_unique<MoveControlsController>("root/common/arrive_controllers/interface_screens", duel_manager);

    using orvel::properties::make_value_updater;
    DrawSpellControl& drawing = *draw_spell;
    // Each of these calls passes the field's present value as the default and an updater holding
    // the field's address, so a property that is absent keeps the built-in value. The fields must
    // stay where they are while an updater can still write to them.
    drawing.min_equal_prc = draw_spell_properties_->float_value("min_equal_prc", drawing.min_equal_prc,
                                                          make_value_updater<float>(&drawing.min_equal_prc));
    drawing.max_not_equal_prc = draw_spell_properties_->float_value("max_not_equal_prc", drawing.max_not_equal_prc, make_value_updater<float>(&drawing.max_not_equal_prc));
    drawing.mask_offset = draw_spell_properties_->value(
        "mask_offset", drawing.mask_offset, make_value_updater<orvel::math::Point2<int>>(&drawing.mask_offset));
    rules.skip_round_mana_prc = properties_.float_value("skip_round_mana_prc", rules.skip_round_mana_prc,
                                                  make_value_updater<float>(&rules.skip_round_mana_prc));
    opponent_spell_icon_scale = properties_.float_value("opponent_spell_icon_scale", opponent_spell_icon_scale,
                                                  make_value_updater<float>(&opponent_spell_icon_scale));
    opponent_spell_icon_pos =
        properties_.value("opponent_spell_icon_pos", opponent_spell_icon_pos,
                          make_value_updater<orvel::math::Point2<int>>(&opponent_spell_icon_pos));
    // These three positions are read once, without an updater.
    hero_attacked_value_pos = properties_.value("hero_attacked_value_pos", hero_attacked_value_pos);
    opponent_attacked_value_pos = properties_.value("opponent_attacked_value_pos", opponent_attacked_value_pos);
    tooltip_hero_item_info_pos = properties_.value("tooltip_hero_item_info_pos", tooltip_hero_item_info_pos);

    // Must come before the lines below: the opponent's name and record are taken from the duel
    // state that this call fills.
    rules.start_or_resume_duel();
    if (scene->duel_opponents)
        opponent_name = scene->duel_opponents->duel_state.opponent.name;
    if (const auto* record = rules.opponent_record())
        win_prize = record->win_prize;

    // Without a resources object both animations stay null, and on_draw checks for that.
    if (const boost::shared_ptr<SceneResourcesObject> resources = scene_resources(*scene)) {
        background = std::make_unique<orvel::kiln::a3d::AnimationRender>();
        background->set_animation(resources->animation("gui/windows/duel/background"));
        enemy_idle = std::make_unique<orvel::kiln::a3d::AnimationRender>();
        enemy_idle->set_animation(resources->animation("gui/windows/duel/enemy_idle"));
    }

    // The figure is built only when there is an idle animation to carry it and a named opponent.
    // Offset and scale are looked up by the character's set, so a set called "guard" reads
    // guard_opponent_image_offset and guard_opponent_image_scale, with 0, 0 and 0.75 as defaults.
    if (enemy_idle && enemy_idle->has_animation() && !opponent_name.empty()) {
        SubjectImage& character = scene->character_generator.load_part_lists(opponent_name);
        const auto& characters = scene->character_generator.characters();
        const auto found = characters.find(opponent_name);
        const std::string set = found != characters.end() ? found->second.set : std::string();
        const orvel::math::Vector2<int> offset =
            properties_.value(set + "_opponent_image_offset", orvel::math::Vector2<int>{0, 0});
        const float scale = properties_.float_value(set + "_opponent_image_scale", 0.75f);
        // The source image is needed only during this call: make_opponent_image draws it into a
        // new image and keeps no pointer to it. The result is also handed to each round's
        // renderable, so effects show the same figure as the idle animation.
        opponent_image = make_opponent_image(character.create_image().get(), offset, scale);
        enemy_idle->set_texture_override("@character_texture", opponent_image);
    }

    attach(draw_spell.get());
    attach(current_shields.get());

    // The maker may be unset or return null. The screen then works without a book, and the blocks
    // that place, attach and move it are skipped.
    if (const SpellsBookMaker& maker = spells_book_maker())
        spells_book = maker(scene, true, duel_manager, "root/gui/spells_book", "duel", {});
    // The same object under its base type, for the code that needs a plain control.
    if (spells_book)
        spells_book_control = spells_book;
    if (spells_book_control) {
        const orvel::math::Dimensions2<int> size = spells_book_control->dimensions();
        spells_book_control->set_position({(window_width() - size.width) / 2, (window_height() - size.height) / 2});
        spells_book->set_selection_callback(
            [this](const std::string& group, const std::string& name) { on_book_spell_selected(group, name); });
        attach(spells_book_control.get());
        draw_spell->set_spells_book(spells_book);
    }

    spells_book_button = make_spots_button(*this, path + "/spells_book", duel_manager,
                                           screen_text("root/buttons/@duel_open_spell_book"), false, *scene);
    spells_book_button->set_callback([this] { on_spells_book_button(); });
    skip_button = make_spots_button(*this, path + "/skip", duel_manager, screen_text("root/buttons/@duel_skip_turn"),
                                    false, *scene);
    skip_button->set_callback([this] { on_skip_button(); });
    menu_button =
        make_spots_button(*this, path + "/menu", duel_manager, screen_text("root/interface/@menu"), false, *scene);
    menu_button->set_callback([this] { on_menu_button(); });
    // Without cheat_enabled the button is never made, so cheat_win_button stays null and the
    // destructor has to allow for that.
    if (orvel::kiln::startup_config::cheat_enabled.get()) {
        cheat_win_button = make_spots_button(*this, path + "/cheat_win", duel_manager,
                                             orvel::kiln::xml::from_utf8(cheat_win_text), false, *scene);
        cheat_win_button->set_callback([this] { on_cheat_win_button(); });
    }

    build_bars();

    // The centred position set earlier is recorded as the shown one, so this has to follow the
    // centring. Hidden is one book height above the window: a book 600 high waits at y -600.
    if (spells_book_control) {
        const orvel::math::Point2<int> shown = spells_book_control->position();
        const orvel::math::Point2<int> hidden{shown.x, -spells_book_control->dimensions().height};
        move_controller->add_control("spells_book_control", spells_book_control, shown, hidden);
        spells_book_control->set_position(hidden);
    }
    // These two buttons wait just below the window instead, at y equal to its height. The layout
    // position must be read before the button is moved, or the shown and hidden places would be
    // the same.
    for (const auto& [name, button] : {std::pair<std::string, boost::shared_ptr<gui::ButtonWithSpots>>(
                                           "spells_book_button", spells_book_button),
                                       {"skip_button", skip_button}}) {
        const orvel::math::Point2<int> shown = button->position();
        const orvel::math::Point2<int> hidden{shown.x, window_height()};
        move_controller->add_control("root/common/arrive_controllers/exit_button", name, button, shown, hidden,
                                     duel_manager);
        button->set_position(hidden);
    }
}

// Children are attached by plain pointer and may be shared with others, so each one still attached
// here is detached before this object goes away. A child that now has another parent is left to
// it.
DuelScreenControl2::~DuelScreenControl2()
{
    hovered_item = nullptr;
    release_tooltip(item_tooltip);
    release_tooltip(spell_tooltip);
    for (orvel::kiln::Control* child :
         {static_cast<orvel::kiln::Control*>(draw_spell.get()), static_cast<orvel::kiln::Control*>(current_shields.get()),
          spells_book_control.get(), static_cast<orvel::kiln::Control*>(spells_book_button.get()),
          static_cast<orvel::kiln::Control*>(skip_button.get()), static_cast<orvel::kiln::Control*>(menu_button.get()),
          static_cast<orvel::kiln::Control*>(cheat_win_button.get())})
        if (child && child->parent() == this)
            child->detach();
}

boost::shared_ptr<DuelRoundSpellsRenderable>
DuelScreenControl2::create_round_renderable(Scene* owner, const boost::shared_ptr<Kiln::MemoryImage>& image)
{
    return boost::make_shared<DuelRoundSpellsRenderable>(owner, image);
}

// True for game mode 1. A scene whose owner is missing or is not a Game gives false.
bool DuelScreenControl2::is_hardcore() const
{
    const auto* game = dynamic_cast<const Game*>(scene->owner());
    return game && game->game_mode() == 1;
}

// Without a dispatcher in the scene the action is dropped.
void DuelScreenControl2::send(const std::string& action) const
{
    if (logic::ActionDispatcher* dispatcher = find_scene_dispatcher(*scene))
        dispatcher->dispatch(logic::BaseAction(logic::ActionId(action)));
}

// Takes the member by reference and leaves it empty, so handle can test it to decide whether to
// build a new tooltip. An empty one is accepted.
void DuelScreenControl2::release_tooltip(boost::shared_ptr<orvel::kiln::Control>& tooltip)
{
    if (tooltip && tooltip->parent() == this)
        tooltip->detach();
    tooltip.reset();
}

void DuelScreenControl2::round_started()
{
    current_shields->leaving_allowed = false;
}

void DuelScreenControl2::show_round(const DuelRoundRecord& hero, const DuelRoundRecord& opponent, bool hero_skipped,
                                    bool opponent_skipped)
{
    // Takes the place of the previous round's renderable. A null result is allowed: the round
    // still counts, but no effects are drawn.
    round_renderable = create_round_renderable(scene, opponent_image);
    if (round_renderable)
        round_renderable->show_round(hero, opponent, hero_skipped, opponent_skipped);
}

// play_round calls this after show_round, so the renderable marked here is the one of the deciding
// round. Its next update can then look for the place to add the result animations.
void DuelScreenControl2::duel_ended(bool hero_won)
{
    finished = true;
    won = hero_won;
    lost = !hero_won;
    if (round_renderable) {
        round_renderable->finished = true;
        round_renderable->won = hero_won;
    }
}

// The book sells a hint, not a cast: the chosen spell still has to be drawn. Unknown and unlearned
// spells are ignored.
void DuelScreenControl2::on_book_spell_selected(const std::string& group, const std::string& name)
{
    if (!scene->spells || !scene->spells->find_item(group, name) || !scene->spells->is_learned(group, name))
        return;
    // The price includes the hint. A spell costing 30 without it needs 34.5, so a hero with 34
    // units gets the message, and the book stays open because hide is not reached. Exactly 34.5 is
    // enough, as it is when the round is paid.
    const float cost = rules.hero_spell_cost(name, true);
    if (scene->hero && cost > scene->hero->params.magic_units) {
        open_message_box("cant_continue", screen_text("root/messages/@not_enough_mana"));
        return;
    }
    draw_spell->show_hint(name, 0.5f);
    // Follows what show_hint really produced, so the surcharge is not asked for when there is no
    // hint.
    draw_spell->hint_requested = static_cast<bool>(draw_spell->hint);
    move_controller->hide("spells_book_control");
}

void DuelScreenControl2::on_spells_book_button()
{
    move_controller->show("spells_book_control");
}

// Ignored while a round is on screen, a hint is busy, the duel is over or a message box is open,
// since any of these would let a second round start on top of something unfinished.
void DuelScreenControl2::on_skip_button()
{
    if (round_shown() || !draw_spell->is_hint_idle() || finished || message_box)
        return;
    draw_spell->visible = false;
    // An empty spell is how the hero skips: it is not found, so the rules charge nothing and add
    // the regained mana. The opponent's spell is worked out before the call, while the round
    // number is still the current one.
    rules.play_round(std::string(), rules.next_opponent_spell(), draw_spell->hint_requested);
    if (opponent_spell_icon)
        opponent_spell_icon->fade_out();
    play_sound("hero_duel_skip", *scene, false);
}

void DuelScreenControl2::on_menu_button()
{
    send("want_game_menu");
}

// Takes the steps of a win in play_round without playing a round: the action, the cleared state,
// the next opponent. It sets finished and won itself instead of going through duel_ended, so no
// renderable is told.
void DuelScreenControl2::on_cheat_win_button()
{
    if (round_shown() || !draw_spell->is_hint_idle() || finished || message_box || !scene->duel_opponents)
        return;
    send("duel_win");
    scene->duel_opponents->duel_state.duel_active = false;
    scene->duel_opponents->duel_state.round = 0;
    scene->duel_opponents->advance_regular_opponent();
    finished = true;
    won = true;
}

// Tests against the area covered by the item's spots, shifted by the panel's position. The right
// and bottom edges are outside: a panel at x 100 with spots from 10 to 50 covers 110 to 149. The
// first match in list order is returned, still owned by hero_items.
DuelScreenControl2::ItemData* DuelScreenControl2::hero_item_at(const orvel::math::Point2<int>& point)
{
    for (const boost::shared_ptr<ItemData>& item : hero_items) {
        orvel::math::Point2<int> top_left, bottom_right;
        item->panel->spots_top_left(top_left);
        item->panel->spots_bottom_right(bottom_right);
        const orvel::math::Point2<int> at = item->panel->position();
        if (point.x >= at.x + top_left.x && point.y >= at.y + top_left.y && point.x < at.x + bottom_right.x &&
            point.y < at.y + bottom_right.y)
            return item.get();
    }
    return nullptr;
}

// Takes events of any kind; handle sorts out which of them matter.
orvel::kiln::AcceptResult DuelScreenControl2::accepts(const orvel::kiln::events::Event& /*event*/)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult DuelScreenControl2::handle(const orvel::kiln::events::Event& event)
{
    // handled() holds the id of the control that has already dealt with the event. If that was the
    // drawing area the tooltips are still worked out below; for any other control the item tooltip
    // goes and nothing more is done.
    if (event.handled() != 0) {
        hovered_item = nullptr;
        release_tooltip(item_tooltip);
        if (event.handled() != orvel::kiln::control_id(draw_spell.get()))
            return orvel::kiln::HandleResult(true);
    }
    const auto* position = dynamic_cast<const orvel::kiln::PositionEvent*>(&event);
    if (!position)
        return orvel::kiln::HandleResult(true);
    const orvel::math::Point2<int> p = position->position();
    const bool dialog = scene->dialogs().has_dialog();
    // The tooltip is built once on entering the icon and afterwards only moved. It is centred on
    // the pointer: at x 400 with a width of 200 it starts at 300. Leaving the icon, or an open
    // dialog, removes it.
    if (!dialog && opponent_spell_icon && opponent_spell_icon->visible() && opponent_spell_icon->contains(p)) {
        if (!spell_tooltip && scene->spells)
            if (const auto spell = scene->spells->find_item("duel", rules.next_opponent_spell())) {
                spell_tooltip = create_spell_tooltip(*spell, *scene);
                if (spell_tooltip)
                    attach(spell_tooltip.get());
            }
        if (spell_tooltip)
            spell_tooltip->set_position({p.x - spell_tooltip->dimensions().width / 2, p.y});
    } else {
        release_tooltip(spell_tooltip);
    }
    ItemData* item = hero_item_at(p);
    if (item && !dialog) {
        // hovered_item is set even when no goods record is found, so moving about over the same
        // item does not repeat the search.
        if (item != hovered_item) {
            hovered_item = item;
            release_tooltip(item_tooltip);
            if (scene->goods)
                if (const auto record = scene->goods->find_item(item->group, item->name)) {
                    item_tooltip = create_tooltip_info(*scene, *record, {}, false, false);
                    if (item_tooltip) {
                        item_tooltip->set_position(tooltip_hero_item_info_pos);
                        attach(item_tooltip.get());
                    }
                }
        }
    } else if (!item) {
        hovered_item = nullptr;
        release_tooltip(item_tooltip);
    }
    return orvel::kiln::HandleResult(true);
}

// Later parts cover earlier ones: background, idle figure, round effects, then bars, items, the
// spell icon and the damage values.
void DuelScreenControl2::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (background && background->has_animation())
        background->render(*graphics);
    // Effects that draw the opponent themselves switch the idle figure off, or it would appear
    // twice. Before the first round there is no renderable and the figure is shown.
    const bool idle = !round_renderable || round_renderable->show_enemy_idle;
    if (idle && enemy_idle && enemy_idle->has_animation())
        enemy_idle->render(*graphics);
    if (round_renderable)
        round_renderable->draw(graphics);
    for (const auto& panel : bar_panels)
        if (panel)
            panel->draw(graphics);
    // Unlike bar_panels, these entries are used unchecked here and in hero_item_at, so hero_items
    // must hold no null item and no item without a panel.
    for (const auto& item : hero_items)
        item->panel->draw(graphics);
    if (opponent_spell_icon)
        opponent_spell_icon->draw(graphics);
    if (hero_attacked_value)
        hero_attacked_value->draw(graphics);
    if (opponent_attacked_value)
        opponent_attacked_value->draw(graphics);
}

// The canvas is 120 by 140 whatever the size of the character, so offset and scale have to fit the
// figure into it. The bits are cleared before drawing so that nothing but the figure is left in
// the image.
boost::shared_ptr<Kiln::MemoryImage> make_opponent_image(Kiln::Image* character,
                                                         const orvel::math::Vector2<int>& offset, float scale)
{
    auto image = boost::make_shared<Kiln::MemoryImage>();
    image->Create(120, 140);
    image->ClearBits();
    Kiln::Graphics graphics(image.get());
    orvel::kiln::draw_image_scaled_alpha(character, &graphics, offset.x, offset.y, 1.0f, scale, 0);
    return image;
}

// g++ 12 takes the copy of a boost::function holding a lambda without state
// for a read of uninitialized bytes (its small-object buffer is copied whole).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
// Fills the shared maker through which other code can create this screen without knowing its
// class. It has to run before the maker is first used. A null scene gives an empty pointer,
// because the constructor would dereference it.
void install_duel_screen_maker()
{
    duel_screen_maker() = [](Scene* scene) -> boost::shared_ptr<orvel::kiln::Control> {
        if (!scene)
            return {};
        return boost::make_shared<DuelScreenControl2>(scene);
    };
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

} // namespace orvel::kiln_game::sun_vale
