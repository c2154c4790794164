/*
 * Builds and runs the panel around one opponent name: the constructor chooses the opponent, reads
 * the layout, makes the button and the preparation screen, then writes the eight text lines, which
 * need the chosen name. From then on on_go_duel either opens a refusal box or slides the
 * preparation in, and on_update polls the boxes and the preparation for their closing and acts on
 * it. opponent_name_ is the shared key: the portrait, the record and the texts are all looked up
 * by it. With a null scene the panel still works as a control, but has a plain button and no
 * portrait or texts.
 */
#include "sun_vale/duel/DuelButtonsControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/logic/ActionLanguage.h"
#include "kiln/graphics/Graphics.h"
#include "orvel/TextParams.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/ImageDrawing.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/hud/MoveControlsController.h"
#include "sun_vale/info/PrepareDuelView.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/ShopPanelKit.h"
#include "sun_vale/tasks/kinds/OpponentDuelWinTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <cstdlib>
#include <set>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const duel_panel_manager = "common_property_manager_id";
const char* const duel_prepare_name = "prepare_duel_control";

// The information lines: sub-path and text key (also the placeholder's name).
const char* const duel_info_keys[8] = {"opponent_name", "win_prize", "magic_units", "morale",
                                       "discipline",    "charm",     "intellect",   "strategy"};

std::wstring duel_info_text(const char* key, const std::wstring& value)
{
    const std::string name(key);
    orvel::TextParams params;
    // Copying the key char by char widens ASCII only, which is enough for the keys in
    // duel_info_keys: "morale" gives %morale%.
    params.set_text(L"%" + std::wstring(name.begin(), name.end()) + L"%", value);
    return screen_text("root/duel_building_screen/@" + name, params);
}

std::wstring duel_number(float value)
{
    return std::to_wstring(round_for_text(value));
}

} // namespace

// These are the same three names that DuelCurrentShieldsControl::shield_spell_name returns, so a
// new shield spell has to be added in both places; left out here, learning it alone would already
// count as fit for a duel.
bool DuelButtonsControl::is_shield_spell(const std::string& name)
{
    return name == "duhi" || name == "shit" || name == "zazemlen";
}

std::wstring DuelButtonsControl::strategy_text(const std::vector<std::string>& strategy)
{
    // The set both sorts and removes duplicates, by internal name and not by the displayed text:
    // {"b", "a", "b"} gives the text of a, then that of b. An empty list gives an empty string.
    const std::set<std::string> names(strategy.begin(), strategy.end());
    std::wstring text;
    for (const std::string& name : names) {
        if (!text.empty())
            text += L", ";
        text += screen_text("root/spell_names/@" + name);
    }
    return text;
}

DuelButtonsControl::DuelButtonsControl(Scene* scene) : scene_(scene)
{
    const std::string path = game_screen_path("duel_building");
    properties_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        this, path, orvel::math::Point2<int>(0, 0),
        orvel::math::Dimensions2<int>(window_width(), window_height()), duel_panel_manager);
    move_controller_ =
        std::make_unique<MoveControlsController>("root/common/arrive_controllers/common", duel_panel_manager);
    choose_opponent();

    using orvel::kiln::TextPropertyUpdater;
    // The returned value is not used here or for the scale below; both fields are set only through
    // their updaters, which capture this.
    properties_->value("opponent_image_pos", orvel::math::Point2<int>(0, 0),
                       TextPropertyUpdater::make([this](const std::string& text) {
                           orvel::kiln::from_property_text(text, opponent_image_pos_);
                       }));
    properties_->value("opponent_image_scale", std::string("1"),
                       TextPropertyUpdater::make([this](const std::string& text) {
                           char* end = nullptr;
                           const float value = std::strtof(text.c_str(), &end);
                           // strtof leaves end at the start of the text when it finds no number,
                           // and the former scale then stays: "1.5" sets 1.5, while "abc" or an
                           // empty text changes nothing.
                           if (end != text.c_str())
                               opponent_image_scale_ = value;
                       }));
    settings_.read(*properties_);

    if (scene_) {
        go_duel_button_ = make_spots_button(*this, path + "/go_duel", duel_panel_manager,
                                            screen_text("root/buttons/@go_duel"), false, *scene_);
    } else {
        // A plain button stands in so that go_duel_button_ is not null, which the accessors
        // returning a reference to it rely on.
        go_duel_button_ = boost::make_shared<gui::ButtonWithSpots>();
        attach(go_duel_button_.get());
    }
    go_duel_button_->set_callback([this] { on_go_duel(); });

    if (prepare_duel_screen_maker())
        prepare_duel_ = prepare_duel_screen_maker()(scene_, "duel");
    // A raw view of the object prepare_duel_ owns, valid only while that pointer keeps it;
    // replacing prepare_duel_ means casting again.
    prepare_duel_view_ = dynamic_cast<PrepareDuelView*>(prepare_duel_.get());
    if (prepare_duel_) {
        attach(prepare_duel_.get());
        // The screen's own position is read here as one end of the slide, so this must come before
        // set_position moves it a full window width to the right, out of view.
        move_controller_->add_control(duel_prepare_name, prepare_duel_, prepare_duel_->position(),
                                      {window_width(), 0});
        prepare_duel_->set_position({window_width(), 0});
    }
    fill_information();
}

DuelButtonsControl::~DuelButtonsControl()
{
    // The boxes are dropped and the attached controls detached while the panel is still whole.
    // Both controls are held by shared pointers and may outlive it if someone else keeps a copy.
    message_box_.reset();
    learn_box_.reset();
    if (prepare_duel_)
        prepare_duel_->detach();
    if (go_duel_button_)
        go_duel_button_->detach();
}

const std::string& DuelButtonsControl::building_name() const
{
    // Static because the name is returned by reference and has to outlive the call.
    static const std::string name = "stadion";
    return name;
}

// Runs before fill_information, which reads special_index again to pick its table; the selection
// made here must already be in place by then.
void DuelButtonsControl::choose_opponent()
{
    DuelOpponentsSceneObject* opponents = scene_ ? scene_->duel_opponents.get() : nullptr;
    if (!opponents)
        return;
    // A special_index of -1 means that no special opponent is selected. With special_index -1 and
    // regular_index 2 the name is the one at 2, provided there are at least three opponents; an
    // index outside the list leaves the name unset.
    const std::int32_t index =
        opponents->special_index == -1 ? opponents->regular_index : opponents->special_index;
    if (index >= 0 && static_cast<unsigned>(index) < opponents->opponent_count())
        opponent_name_ = opponents->opponent_name_at(static_cast<unsigned>(index));
    if (opponents->special_index != -1 || !scene_->tasks)
        return;
    for (const auto& entry : scene_->tasks->current_tasks()) {
        const auto task = boost::dynamic_pointer_cast<SpecialDuelWinTaskSceneObject>(entry);
        if (!task || task->is_complete())
            continue;
        // The task's opponent replaces the regular one found above, and selecting it keeps the
        // opponents object in step with the name shown. Later tasks are not looked at.
        opponent_name_ = task->opponent_name();
        opponents->select_special_opponent(opponent_name_);
        return;
    }
}

void DuelButtonsControl::fill_information()
{
    DuelOpponentsSceneObject* opponents = scene_ ? scene_->duel_opponents.get() : nullptr;
    if (!opponents)
        return;
    const auto& table = opponents->special_index == -1 ? opponents->opponents : opponents->special_opponents;
    // A name without a record leaves the panels without spots and the texts empty.
    const auto found = table.find(opponent_name_);
    if (found == table.end() || !found->second)
        return;
    const DuelOpponentsSceneObject::OpponentDataProp& record = *found->second;
    // The order must match duel_info_keys, since one index picks the key, the value, the panel and
    // the stored text. A ninth line would need all four arrays enlarged.
    const std::wstring values[8] = {
        scene_->character_generator.part_lists(opponent_name_),
        duel_number(record.win_prize),
        duel_number(record.magic_units),
        duel_number(record.morale),
        duel_number(record.discipline),
        duel_number(record.charm),
        duel_number(record.intellect),
        strategy_text(record.strategy),
    };
    const std::string info = game_screen_path("duel_building") + "/opponent_info/";
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        texts_[i] = duel_info_text(duel_info_keys[i], values[i]);
        panels_[i].add_spot(gui::make_spots_panel_text_spot(texts_[i], info + duel_info_keys[i],
                                                            duel_panel_manager, game_font_loader(*scene_)));
    }
}

void DuelButtonsControl::show_box(gui::MessageBoxControl& box)
{
    place_dialog(box, *scene_);
}

void DuelButtonsControl::on_go_duel()
{
    if (!scene_)
        return;
    // A duel needs an opponent at the position in use; without one it could
    // not begin.
    const DuelOpponentsSceneObject* opponents = scene_->duel_opponents.get();
    if (!opponents || !opponents->has_opponent()) {
        message_box_ = create_message_box("ok", *scene_, "cant_continue",
                                          screen_text("root/messages/@no_duel_opponent"), {});
        if (message_box_)
            show_box(*message_box_);
        return;
    }
    // One learned spell is enough, so the search stops at the first. Without a spells object
    // nothing counts as learned and the learn box appears.
    bool learned = false;
    if (SpellsSceneObject* spells = scene_->spells.get()) {
        const unsigned count = spells->group_item_count("duel");
        for (unsigned i = 0; i < count && !learned; ++i) {
            const SpellsSceneObject::SpellPtr spell = spells->item_at("duel", i);
            if (!spell || is_shield_spell(spell->name))
                continue;
            float units = 0;
            const SpellsSceneObject::SpellPtr record = spells->find_item("duel", spell->name);
            // The progress must exist and reach the spell's requirement: with learn_units 10,
            // progress of 10 counts as learned and 9.5 does not.
            learned = spells->get_learn_progress("duel", spell->name, units) && record &&
                      record->learn_units <= units;
        }
    }
    if (!learned) {
        // Kept apart from message_box_ because closing this box has consequences in on_update,
        // while closing the other merely discards it.
        learn_box_ = create_message_box("yes; no", *scene_, "cant_continue",
                                        screen_text("root/messages/@learn_any_spell"), {});
        if (learn_box_)
            show_box(*learn_box_);
        return;
    }
    const HeroSceneObject* hero = scene_->hero.get();
    const char* refusal = nullptr;
    // Only the first reason is reported, so a hero short of both hears about morale. A missing
    // hero counts as too weak, and a value of exactly 50 passes.
    if (!hero || hero->param("morale") < least_morale)
        refusal = "root/messages/@too_weak_for_duel";
    else if (hero->param("magic_units") < least_magic_units)
        refusal = "root/messages/@very_few_mana_for_duel";
    if (refusal) {
        message_box_ = create_message_box("ok", *scene_, "cant_continue", screen_text(refusal), {});
        if (message_box_)
            show_box(*message_box_);
        return;
    }
    move_controller_->show(duel_prepare_name);
    show_back_button(false);
    if (prepare_duel_view_)
        prepare_duel_view_->offer_special_duel();
}

void DuelButtonsControl::on_update(float seconds)
{
    move_controller_->on_update(seconds);
    if (prepare_duel_view_ && prepare_duel_view_->close_requested()) {
        // The request is cleared as it is served; left set, it would start the hiding again on
        // each update.
        prepare_duel_view_->clear_close_requested();
        move_controller_->hide(duel_prepare_name);
        show_back_button(true);
    }
    if (message_box_ && message_box_->is_closed())
        message_box_.reset();
    if (learn_box_ && learn_box_->is_closed()) {
        // Either answer closes the whole panel; "yes" also sends the hero walking to the school.
        // The answer has to be read before the box is released.
        if (learn_box_->pressed_button() == "yes" && scene_)
            dispatch_custom_actions(ActionVector{walk_to_building_record("ministerstvo")}, scene_);
        request_close();
        learn_box_.reset();
    }
}

void DuelButtonsControl::on_draw(Kiln::Graphics* graphics)
{
    if (!graphics)
        return;
    if (scene_) {
        const boost::shared_ptr<Kiln::Image>& image =
            scene_->character_generator.load_part_lists(opponent_name_).create_image();
        // The portrait is skipped when no image could be made. It is drawn before the information
        // lines, so they lie on top of it where they overlap.
        if (image)
            orvel::kiln::draw_image_scaled_alpha(image.get(), graphics, opponent_image_pos_.x,
                                                 opponent_image_pos_.y, 1.0f, opponent_image_scale_, 0);
    }
    for (gui::SpotsPanel& panel : panels_)
        panel.draw(graphics);
}

} // namespace orvel::kiln_game::sun_vale
