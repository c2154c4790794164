// The duel preparation screen's construction, its duel-entry checks, its
// boxes and summary in the update, beginning the duel, drawing and input.
// The goods list and its slots are in PrepareDuelScreenControl_items.cpp.
#include "sun_vale/info/PrepareDuelScreenControl.h"

#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/Image.h"
#include "orvel/Profiler.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "sun_vale/catalogues/ClothingsSceneObject.h"
#include "sun_vale/catalogues/SpellsSceneObject.h"
#include "sun_vale/characters/SubjectImage.h"
#include "sun_vale/duel/DuelOpponentsSceneObject.h"
#include "sun_vale/hero/HeroSceneObject.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/ScenePaths.h"
#include "sun_vale/screens/MainBuildingScreenControl.h"
#include "sun_vale/tasks/kinds/OpponentDuelWinTaskSceneObject.h"
#include "sun_vale/tasks/TasksSceneObject.h"

#include <boost/make_shared.hpp>

#include <map>

namespace orvel::kiln_game::sun_vale {

namespace {

const char* const prepare_manager = "common_property_manager_id";
const char* const prepare_clothing_group = "atelie";
// Below which the hero is refused a duel.
constexpr float prepare_least_morale = 50.0f;
// Both limits are compared with a strict less-than in set_main_screen, so exactly 50 of each is
// enough. A scene without a hero counts as 0 and is refused.
constexpr float prepare_least_magic = 50.0f;
constexpr std::int32_t prepare_escape_key = 27;

// Gives an empty pointer when there is no scene or no resources object, so callers test the
// picture and not the scene.
boost::shared_ptr<Kiln::Image> prepare_scene_image(const Scene* scene, const std::string& name)
{
    const boost::shared_ptr<SceneResourcesObject> resources = scene ? scene_resources(*scene) : nullptr;
    return resources ? resources->image(name) : boost::shared_ptr<Kiln::Image>();
}

ClothingsSceneObject* prepare_clothings(Scene* scene)
{
    return scene ? scene->clothings.get() : nullptr;
}

} // namespace

// One shared slot, handed out by reference so that it can be both called and replaced. It is empty
// until a maker is put in.
PrepareDuelScreenMaker& prepare_duel_screen_maker()
{
    static PrepareDuelScreenMaker maker;
    return maker;
}

// g++ 12 takes the copy of a boost::function holding a lambda without state
// for a read of uninitialized bytes (its small-object buffer is copied whole).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif
void install_prepare_duel_screen_maker()
{
    // The lambda captures nothing, so the installed maker depends on no screen or scene. Each call
    // makes a new control.
    prepare_duel_screen_maker() = [](Scene* scene,
                                     const std::string& host) -> boost::shared_ptr<orvel::kiln::Control> {
        return boost::make_shared<PrepareDuelScreenControl>(scene, host);
    };
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// Gives the parts their property holders, reads the settings, then nests the controls: the items
// picture carries the view panel and the scroll bar, and the view panel carries the content. The
// scene may be null. The buttons then still get their holders and callbacks, but no scene
// pictures, spots or names are made.
PrepareDuelScreenControl::PrepareDuelScreenControl(Scene* scene, const std::string& host)
    : scene_(scene), host_name_(host), clothing_changer_(prepare_clothings(scene), prepare_clothing_group,
                                                         "root/gui/change_clothing", prepare_manager),
      properties_(design_path(), prepare_manager)
{
    const std::string& path = design_path();
    clothing_changer_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        &clothing_changer_, path + "/change_clothing", prepare_manager);
    items_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(&items_picture_, path + "/items",
                                                                         prepare_manager);
    view_panel_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        &view_panel_, path + "/items/panel", prepare_manager);
    scroll_bar_holder_ = std::make_unique<orvel::kiln::PropertyControlHolder>(
        &scroll_bar_, path + "/items/scroll", prepare_manager);

    settings_.read(properties_);
    // The position is read once here, and the updater parses a new property text into the same
    // member. on_draw reads that member every frame, so a change needs no further step.
    properties_.value("opponent_image_pos", opponent_image_pos_,
                      orvel::kiln::TextPropertyUpdater::make([this](const std::string& text) {
                          orvel::kiln::from_property_text(text, opponent_image_pos_);
                      }));

    background_ = prepare_scene_image(scene_, "gui/windows/prepare_duel_back");
    if (const boost::shared_ptr<Kiln::Image> items_back =
            prepare_scene_image(scene_, "gui/windows/prepare_duel_items_back")) {
        items_picture_.set_image(items_back);
        // Only design mode replaces the size of the items area with that of its picture. Otherwise
        // the size is left as it is.
        if (orvel::kiln::startup_config::design_mode.get())
            items_holder_->set_dimensions({items_back->GetWidth(), items_back->GetHeight()});
    }

    recreate_item_buttons();
    items_picture_.attach(&view_panel_);
    items_picture_.attach(&scroll_bar_);
    view_panel_.attach(&content_);
    attach(&items_picture_);

    // The callback only raises a flag, so several parts changed within one frame cost a single
    // rebuild of the summary in on_update.
    clothing_changer_.part_changed = [this](const std::string&) { on_summary_changed(); };
    attach(&clothing_changer_);

    // The scroll bar is given the address of a member, which the destructor takes away again
    // before the members go.
    scroll_bar_.set_scrollable(&scrolling_);
    if (scene_)
        if (const boost::shared_ptr<GameResources> resources = game_resources(*scene_))
            init_scroll_bar(scroll_bar_, *resources);

    // The holder is built with the button's address and handed to that same button to keep, so it
    // needs no member of its own here.
    first_selected_button_.set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
        &first_selected_button_, path + "/selected_item_1", prepare_manager));
    second_selected_button_.set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
        &second_selected_button_, path + "/selected_item_2", prepare_manager));
    attach(&first_selected_button_);
    attach(&second_selected_button_);
    recreate_selected_item_buttons();

    set_dimensions({window_width(), window_height()});

    build_button(exit_button_, path + "/exit_button", "root/buttons/@back");
    exit_button_.set_callback([this] { on_close(); });
    attach(&exit_button_);
    build_button(duel_button_, path + "/duel_button", "root/buttons/@begin_duel");
    duel_button_.set_callback([this] { on_begin_duel(); });
    attach(&duel_button_);

    build_names();
}

// Cuts the links between members while all of them still exist: the scroll bar forgets the
// scrollable, and the change callback that captured this object is cleared. This way neither
// depends on the order in which the members are destroyed.
PrepareDuelScreenControl::~PrepareDuelScreenControl()
{
    scroll_bar_.set_scrollable(nullptr);
    clothing_changer_.part_changed.clear();
    tooltip_.reset();
    item_buttons_.clear();
}

// Gives a button its property holder, starting from the button's present position and size, then
// its back picture and its text. The holder is kept even without a scene, while the spots need the
// scene's loaders.
void PrepareDuelScreenControl::build_button(gui::ButtonWithSpots& button, const std::string& path,
                                            const char* text)
{
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
        &button, path, button.position(), button.dimensions(), prepare_manager);
    button.set_keep_alive(holder);
    if (!scene_)
        return;
    button.add_spot(gui::make_image_button_spot(path + "/back", prepare_manager, scene_image_loader(*scene_)),
                    0);
    // The button is measured when only the back picture has been added. Moving this below the text
    // spot would let the text take part in the size.
    if (orvel::kiln::startup_config::design_mode.get()) {
        const orvel::math::Point2<int> corner = button.spots_bottom_right();
        holder->set_dimensions({corner.x, corner.y});
    }
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(screen_text(text), path + "/text",
                                                            prepare_manager, game_font_loader(*scene_), true),
                    0);
}

// Fills the name and title panels from the constructor. A missing hero or an empty opponent name
// leaves that panel without a spot, while the title needs only the scene.
void PrepareDuelScreenControl::build_names()
{
    if (!scene_)
        return;
    const std::string& path = design_path();
    const auto fonts = game_font_loader(*scene_);
    if (const HeroSceneObject* hero = scene_->hero.get()) {
        hero_name_text_ = hero->name;
        hero_name_panel_.add_spot(gui::make_spots_panel_text_spot(hero_name_text_, path + "/hero_name/text",
                                                                  prepare_manager, fonts));
    }
    const std::string opponent = shown_opponent();
    if (!opponent.empty()) {
        opponent_name_text_ = scene_->character_generator.part_lists(opponent);
        opponent_name_panel_.add_spot(gui::make_spots_panel_text_spot(
            opponent_name_text_, path + "/opponent_name/text", prepare_manager, fonts));
    }
    auto title = gui::make_spots_panel_text_spot(screen_text("root/screens/titles/@building_prepare_duel"),
                                                 path + "/title/text", prepare_manager, fonts);
    title->set_text_style(title_text_style());
    title->register_properties();
    title_panel_.add_spot(title);
}

const std::string& PrepareDuelScreenControl::design_path()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and can be used in the constructor's initialiser list.
    static const std::string path = game_screen_path("duel") + "/prepare_screen";
    return path;
}

const std::string& PrepareDuelScreenControl::building_name() const
{
    static const std::string name = "stadion";
    return name;
}

// Only raises a flag. The exit button, the escape key and the answers to the boxes come here while
// this control's own code is still running, so nothing is torn down at this point.
void PrepareDuelScreenControl::on_close()
{
    close_requested_ = true;
}

void PrepareDuelScreenControl::on_summary_changed()
{
    summary_changed_ = true;
}

DuelOpponentsSceneObject* PrepareDuelScreenControl::duel_opponents() const
{
    return scene_ ? scene_->duel_opponents.get() : nullptr;
}

// A special index other than -1 takes precedence over the regular one. It does not fall back:
// special index 2 with only two special names gives an empty string, even if a regular opponent is
// set. Callers treat the empty string as no opponent.
std::string PrepareDuelScreenControl::shown_opponent() const
{
    const DuelOpponentsSceneObject* duel = duel_opponents();
    if (!duel)
        return {};
    const bool special = duel->special_index != -1;
    const std::int32_t index = special ? duel->special_index : duel->regular_index;
    const std::vector<std::string>& names = special ? duel->special_opponent_names : duel->opponent_names;
    if (index < 0 || static_cast<std::size_t>(index) >= names.size())
        return {};
    return names[static_cast<std::size_t>(index)];
}

// One learned spell of the duel group is enough. Empty entries are skipped, and a scene without a
// spells object counts as nothing learned.
bool PrepareDuelScreenControl::duel_spell_learned() const
{
    const SpellsSceneObject* spells = scene_ ? scene_->spells.get() : nullptr;
    if (!spells)
        return false;
    for (unsigned i = 0; i < spells->group_item_count("duel"); ++i)
        if (const SpellsSceneObject::SpellPtr spell = spells->item_at("duel", i))
            if (spells->is_learned("duel", spell->name))
                return true;
    return false;
}

// Places the box and hides the building screen while the box is up. With no box or no scene
// nothing is hidden, so the building screen cannot vanish without a question in its place.
void PrepareDuelScreenControl::show_box(const boost::shared_ptr<gui::MessageBoxControl>& box)
{
    if (!box || !scene_)
        return;
    place_dialog(*box, *scene_);
    if (building_screen_)
        building_screen_->set_visible(false);
}

// Runs the entry checks in order and opens at most one box: first a learned duel spell, then
// morale and magic, and only when these pass the special duel of a current task.
void PrepareDuelScreenControl::set_main_screen(MainBuildingScreenControl* screen)
{
    // Stored before the checks, because show_box hides this screen when one of them opens a box.
    building_screen_ = screen;
    if (scene_) {
        const HeroSceneObject* hero = scene_->hero.get();
        const float morale = hero ? hero->param("morale") : 0.0f;
        const float magic = hero ? hero->param("magic_units") : 0.0f;
        if (!duel_spell_learned()) {
            learn_spell_box_ = create_message_box("yes; no", *scene_, "cant_continue",
                                                  screen_text("root/messages/@learn_any_spell"), {});
            show_box(learn_spell_box_);
        } else if (morale < prepare_least_morale || magic < prepare_least_magic) {
            // Low morale wins when both values are short: morale 40 with magic 10 shows the
            // weakness text, while morale 60 with magic 10 shows the mana text.
            const char* text = morale < prepare_least_morale ? "root/messages/@too_weak_for_duel"
                                                             : "root/messages/@very_few_mana_for_duel";
            notice_box_ = create_message_box("ok", *scene_, "cant_continue", screen_text(text), {});
            // Tells on_update to close the screen once this notice is dismissed.
            leave_after_notice_ = true;
            show_box(notice_box_);
        } else {
            make_special_duel_box();
        }
    }
    show_back_button(false);
}

// Offers the first current special duel task that is not complete and returns whether there was
// one. The opponent's name is remembered in a member, because the answer arrives frames later in
// on_update.
bool PrepareDuelScreenControl::make_special_duel_box()
{
    if (!scene_ || !scene_->tasks)
        return false;
    for (const auto& task : scene_->tasks->current_tasks()) {
        const auto* special = dynamic_cast<const SpecialDuelWinTaskSceneObject*>(task.get());
        if (!special || special->is_complete())
            continue;
        special_opponent_ = special->opponent_name();
        orvel::TextParams params;
        boost::shared_ptr<Kiln::Image> picture;
        // A task without an opponent name still gets its box, with no picture and no name put into
        // the text.
        if (!special_opponent_.empty()) {
            params.set_text(L"%opponent_name%", scene_->character_generator.part_lists(special_opponent_));
            picture = scene_->character_generator.load_part_lists(special_opponent_).create_image();
        }
        special_duel_box_ = create_message_box("yes; no", *scene_, "special_duel",
                                               screen_text("root/messages/@begin_special_duel", params), picture);
        show_box(special_duel_box_);
        return true;
    }
    return false;
}

void PrepareDuelScreenControl::offer_special_duel()
{
    // A box still open is not made twice.
    if (special_duel_box_)
        return;
    // Set only when a box was really made. The box from set_main_screen does not set this flag, so
    // a refusal there leaves the preparation screen open, while a refusal here closes it.
    leave_on_decline_ = make_special_duel_box();
}

// Polls the open boxes for their answers, then does the rebuilds asked for since the last frame. A
// box is released only after its answer has been read, so each answer is acted on once.
void PrepareDuelScreenControl::on_update(float)
{
    if (notice_box_ && notice_box_->is_closed()) {
        if (leave_after_notice_) {
            leave_after_notice_ = false;
            on_close();
        }
        notice_box_.reset();
    }
    if (learn_spell_box_ && learn_spell_box_->is_closed()) {
        // Only "yes" sends the hero to the other building, but either answer closes this screen,
        // as the duel cannot go on without a spell.
        if (learn_spell_box_->pressed_button() == "yes" && scene_) {
            auto walk = boost::make_shared<NamedProperties>("move_hero_to_building");
            walk->set_value("action_delay", "-1.00");
            walk->set_value("building_name", "ministerstvo");
            walk->set_value("instantly", "false");
            walk->set_value("call_on_arrive", "true");
            dispatch_custom_actions(ActionVector{walk}, scene_);
        }
        on_close();
        learn_spell_box_.reset();
    }
    if (special_duel_box_ && special_duel_box_->is_closed()) {
        // The opponent is selected now and not when the box was made, so a refusal leaves the
        // earlier choice in the duel object untouched.
        if (special_duel_box_->pressed_button() == "yes") {
            if (DuelOpponentsSceneObject* duel = duel_opponents())
                duel->select_special_opponent(special_opponent_);
            special_opponent_.clear();
        } else if (leave_on_decline_) {
            on_close();
        }
        leave_on_decline_ = false;
        special_duel_box_.reset();
        // Undoes the hiding done by show_box. The two boxes above do not need this, since their
        // answers close the screen.
        if (building_screen_)
            building_screen_->set_visible(true);
    }
    if (items_changed_) {
        // Lowered before the work, so a change reported during the rebuild is kept for the next
        // frame instead of being lost.
        items_changed_ = false;
        recreate_item_buttons();
    }
    if (summary_changed_) {
        orvel::ProfileScope profile("PrepareDuelScreenControl::on_update->summary_changed");
        rebuild_summary();
    }
}

// Adds up the skill bonuses of the clothes the hero's image is wearing and writes up to two of
// them as text. The old lines are cleared first, so a missing hero, image or catalogue leaves an
// empty summary and not a stale one.
void PrepareDuelScreenControl::rebuild_summary()
{
    summary_changed_ = false;
    summary_panels_[0].clear();
    summary_panels_[1].clear();
    summary_texts_.clear();
    ClothingsSceneObject* clothings = prepare_clothings(scene_);
    const HeroSceneObject* hero = scene_ ? scene_->hero.get() : nullptr;
    if (!clothings || !hero || !hero->image)
        return;
    std::map<std::string, float> totals;
    std::vector<std::string> parts;
    clothings->distinct_item_values(prepare_clothing_group, parts);
    for (const std::string& part : parts) {
        // Sets count from 0 while item names count from 1: set 2 of a part "hat" looks up "hat_3".
        // The value -1 means no set for this part and must be skipped, or the lookup would ask for
        // "hat_0".
        const std::int32_t set = hero->image->part_set(part);
        if (set == -1)
            continue;
        const std::string item = part + "_" + std::to_string(set + 1);
        if (const ClothingsSceneObject::ClothingDataProp* record =
                clothings->find_item(prepare_clothing_group, item))
            for (const auto& [skill, value] : record->skills)
                totals[skill] += value;
    }
    const auto fonts = game_font_loader(*scene_);
    int line = 0;
    for (const auto& [skill, total] : totals) {
        // The map is sorted by skill name, so the two lines are the first two names in that order
        // and not the two largest totals. Only panels 0 and 1 are cleared and drawn, so the limit
        // must match them.
        if (line == 2)
            break;
        orvel::TextParams params;
        params.set_text(L"%skill_name%", screen_text("root/skill_names/@" + skill));
        params.set_int(L"%value%", round_for_text(total));
        const std::wstring text = screen_text("root/clothings/info/@improve_skill", params);
        summary_texts_.push_back(text);
        summary_panels_[line].add_spot(gui::make_spots_panel_text_spot(
            text, design_path() + "/summary/summary_" + std::to_string(line + 1) + "/text", prepare_manager,
            fonts));
        ++line;
    }
}

// Opens the duel screen, hands the chosen items to the hero's duel state, then dispatches the
// action that closes this screen. Without a duel object the first two steps are skipped and the
// closing still runs.
void PrepareDuelScreenControl::on_begin_duel()
{
    DuelOpponentsSceneObject* duel = duel_opponents();
    if (duel) {
        duel->open_duel_screen();
        // Either slot may be empty, so zero, one or two items are added, the first slot before the
        // second.
        for (const SelectedItemPtr& item : {first_selected_item_, second_selected_item_})
            if (item)
                duel->duel_state.hero.add_item(item->group, item->name);
    }
    if (!scene_)
        return;
    auto close = boost::make_shared<NamedProperties>("close_screen");
    close->set_value("action_delay", "-1.00");
    dispatch_custom_actions(ActionVector{close}, scene_);
}

// Draws from back to front: the background, the opponent's figure, then the text panels, so the
// texts stay on top.
void PrepareDuelScreenControl::on_draw(Kiln::Graphics* graphics)
{
    orvel::ProfileScope profile("PrepareDuelScreenControl::on_draw");
    if (!graphics)
        return;
    // The graphics stand at the screen's origin.
    if (background_)
        graphics->DrawImage(background_.get(), 0, 0);
    // Looked up every frame, so the figure follows a special opponent selected in on_update
    // without any notification.
    const std::string opponent = shown_opponent();
    if (!opponent.empty() && scene_)
        if (const boost::shared_ptr<Kiln::Image>& figure =
                scene_->character_generator.load_part_lists(opponent).create_image())
            graphics->DrawImage(figure.get(), opponent_image_pos_.x, opponent_image_pos_.y);
    summary_panels_[0].draw(graphics);
    summary_panels_[1].draw(graphics);
    hero_name_panel_.draw(graphics);
    opponent_name_panel_.draw(graphics);
    title_panel_.draw(graphics);
}

// Accepts every event, wherever the cursor is. Whether it also counts as handled is decided in
// handle().
orvel::kiln::AcceptResult PrepareDuelScreenControl::accepts(const orvel::kiln::events::Event&)
{
    return orvel::kiln::AcceptResult().set(true);
}

orvel::kiln::HandleResult PrepareDuelScreenControl::handle(const orvel::kiln::events::Event& event)
{
    orvel::kiln::HandleResult result;
    if (const auto* cursor = dynamic_cast<const orvel::kiln::CursorEvent*>(&event)) {
        // Cursor events outside the control are left unhandled.
        if (inside(cursor->position()))
            result.set(true);
        // The tooltip follows position events only, and also those outside the control, so it
        // learns when the cursor has left.
        if (dynamic_cast<const orvel::kiln::PositionEvent*>(&event))
            update_tooltip(cursor->position());
    } else if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        // The escape key asks for closing but the result is not set, so key presses are reported
        // as unhandled.
        if (key->key() == prepare_escape_key)
            on_close();
    }
    return result;
}

} // namespace orvel::kiln_game::sun_vale
