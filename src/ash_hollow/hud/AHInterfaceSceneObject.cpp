/*
 * Links the scene to the HUD: it owns the HUD, feeds it from dispatched actions and keeps the
 * switches that must outlive it. Actions mostly change a flag here and forward it if a HUD exists,
 * so create_hud can bring a new HUD to the same state. update_mode, run on each update, turns the
 * collected flags into the HUD's mode, the hint's availability and the tasks window. The
 * registrations made by activate call back into this object and are dropped by deactivate. hud_
 * may be null at many points, so calls on it are guarded.
 */
#include "ash_hollow/hud/AHInterfaceSceneObject.h"

#include "ash_hollow/hud/AHInterfaceControl.h"
#include "ash_hollow/hud/AHInterfaceMenuAndButtonsControl.h"
#include "ash_hollow/scene/LayerNumbers.h"
#include "ash_hollow/screens/HintControl.h"
#include "game/core/ActionDispatcher.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/Object.h"
#include "sun_vale/map/MapItemSceneObject.h"
#include "sun_vale/map/MapItemsTaskSceneObject.h"
#include "sun_vale/home/InventorySceneObject.h"
#include "sun_vale/scene/LayerActions.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/SceneObjectRenderableInterface.h"
#include "sun_vale/tasks/BaseTaskSceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/TasksSceneObject.h"
#include "webstats/WebStatistics.h"
#include "win/debug.h"

#include <boost/make_shared.hpp>

#include <map>

namespace orvel::kiln_game::ash_hollow {

namespace {

const logic::GameClassRegistration<AHInterfaceSceneObject, 3>
    interface_registration("class orvel::kiln_game::ash_hollow::AHInterfaceSceneObject");

// Each id here has a branch in handle_action. A new one needs both: a branch without an entry is
// never reached.
const char* const interface_actions[] = {
    "make_app_window",         "show_interface",        "custom_action",
    "building_screen_closing", "spell_learned",         "inventory_item_added",
    "inventory_item_removed",  "get_stat_param_effect", "task_complete"};

// Null when the scene is of another kind or has no list of current tasks, so callers have a single
// test to make.
const sun_vale::CurrentTasks* interface_task_list(const logic::BaseScene* scene)
{
    const auto* town = dynamic_cast<const sun_vale::Scene*>(scene);
    return town ? dynamic_cast<const sun_vale::CurrentTasks*>(town->tasks.get()) : nullptr;
}

} // namespace

AHInterfaceSceneObject::AHInterfaceSceneObject() = default;

// A copy keeps the switches; the HUD and the registrations belong to the
// object that is active.
AHInterfaceSceneObject::AHInterfaceSceneObject(const AHInterfaceSceneObject& other)
    : sun_vale::InterfaceSceneObject(other), ParamPreviewView(other),
      hidden_object_mode(other.hidden_object_mode), home_mode(other.home_mode),
      show_count_(other.show_count_), buttons_shown_(other.buttons_shown_),
      discounts_enabled_(other.discounts_enabled_),
      global_spells_button_shown_(other.global_spells_button_shown_),
      mana_panel_shown_(other.mana_panel_shown_), menu_enabled_(other.menu_enabled_), mode_(other.mode_),
      visiting_building_(other.visiting_building_), spells_available_(other.spells_available_),
      inventory_available_(other.inventory_available_), tasks_changed_(other.tasks_changed_)
{
}

// The registrations go first, because their handlers hold a bare pointer to this object and use
// the HUD. The HUD's callbacks capture it too, so the HUD is released here as well.
AHInterfaceSceneObject::~AHInterfaceSceneObject()
{
    registrator_.reset();
    hint_.reset();
    hud_.reset();
}

// The order of the fields is the format: read takes them back in the same order. The mode, the
// show count and the building visit are not written.
void AHInterfaceSceneObject::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(io_version);
    SceneObject::write(stream);
    write_switches(stream, buttons_shown_, discounts_enabled_, global_spells_button_shown_,
                   mana_panel_shown_);
    stream.write_bool(spells_available_);
    stream.write_bool(inventory_available_);
}

void AHInterfaceSceneObject::read(orvel::io::IStream& stream)
{
    // A newer block is refused rather than misread as the newest.
    const std::int32_t version = orvel::io::read_version(stream, "IO", io_version);
    SceneObject::read(stream);
    read_switches(stream, version,
                  {buttons_shown_, discounts_enabled_, global_spells_button_shown_, mana_panel_shown_});
    // Blocks older than 5 end before these two flags, which then keep the values they had.
    if (version >= 5) {
        read_flag(stream, spells_available_, "AHInterfaceSceneObject", "spells_available");
        read_flag(stream, inventory_available_, "AHInterfaceSceneObject", "inventory_available");
    }
}

// The mode is settled before the HUD's own update, so the HUD works with this frame's buttons and
// hint.
void AHInterfaceSceneObject::on_update(float seconds)
{
    check_ready();
    update_mode();
    if (hud_)
        hud_->update(seconds);
}

// Without a dispatcher nothing is registered and no action arrives, though the object itself is
// active.
void AHInterfaceSceneObject::activate()
{
    SceneObject::activate();
    logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this);
    if (!dispatcher)
        return;
    registrator_ = boost::make_shared<logic::PacketActionRegistrator>(dispatcher);
    for (const char* id : interface_actions)
        registrator_->register_action(logic::ActionId(id),
                                      [this](const logic::BaseAction& action) { handle_action(action); });
}

// Drops what belongs to the active object only. The switches and the show count stay, so a HUD
// made after the next activation takes them up again.
void AHInterfaceSceneObject::deactivate()
{
    SceneObject::deactivate();
    registrator_.reset();
    hint_.reset();
    hud_.reset();
}

void AHInterfaceSceneObject::on_ready()
{
    create_hud();
}

// Runs both when the object is ready and on "make_app_window", and replaces any HUD already there.
// Everything the new one must know is therefore pushed from the members kept here.
void AHInterfaceSceneObject::create_hud()
{
    hud_ = boost::make_shared<AHInterfaceControl>(this);
    hud_->hint_callback = [this](int x, int y) { on_hint({x, y}); };
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(hud_.get(), 1, 0));
    // These come before apply_menu_buttons so that the HUD already has the allowances when its
    // buttons are shown or hidden.
    hud_->menu->spells_allowed = spells_available_;
    hud_->menu->inventory_allowed = inventory_available_;
    apply_menu_buttons();
    // A button not available yet stays hidden until it is.
    if (!spells_available_)
        hud_->menu->spells_button.set_visible(false);
    if (!inventory_available_) {
        hud_->menu->inventory_button.set_visible(false);
        hud_->menu->highlight_drawer.set_visible(false);
    }
    hud_->set_mana_panel(mana_panel_shown_);
    hud_->exit_callback = [this] { on_exit_zone(); };
    hud_->set_visible(show_count_ >= 0);
    // No target of update_mode is -1, so the next update is sure to apply the mode to the new HUD
    // even if it has not changed.
    mode_ = -1;
}

void AHInterfaceSceneObject::apply_menu_buttons()
{
    // The hidden-object mode keeps them hidden whatever the switches say.
    if (hud_)
        hud_->set_menu_buttons_visible(buttons_shown_ && menu_enabled_ && mode_ != 1);
}

void AHInterfaceSceneObject::update_mode()
{
    if (hud_) {
        const bool available = current_map_items_task() != nullptr;
        // The second test is for a new HUD: its flag starts false while hint_available_ may still
        // be true from the one before, and the first test alone would miss that.
        if (available != hint_available_ || hud_->menu->hint_allowed != available) {
            hint_available_ = available;
            hud_->menu->hint_allowed = available;
            hud_->menu->update_buttons_visibility();
        }
    }
    // The request waits in the flag until there is a HUD to show it, then is used up once. Several
    // changes between two updates open the window once.
    if (tasks_changed_ && hud_) {
        hud_->menu->show_tasks_mini_window();
        tasks_changed_ = false;
    }
    // A search under way inside a building puts the HUD in its
    // hidden-object mode: the search's panel then stands in for the board.
    const int target = hidden_object_mode ? 1 : (visiting_building_ ? 3 : 0);
    if (target == mode_)
        return;
    mode_ = target;
    if (!hud_)
        return;
    hud_->apply_mode(target);
    // The tutorial's and the menu's switches still hold in every mode.
    if (target != 1 && !(buttons_shown_ && menu_enabled_))
        apply_menu_buttons();
}

// Names that are not stats are ignored here, as in the three methods below, so callers may pass
// any parameter's name.
void AHInterfaceSceneObject::show_stat_preview(const std::string& stat, float value)
{
    if (hud_ && is_stat_name(stat))
        hud_->set_stat_preview(stat, value);
}

void AHInterfaceSceneObject::hide_stat_preview(const std::string& stat)
{
    if (hud_ && is_stat_name(stat))
        hud_->clear_stat_preview(stat);
}

// Unlike the preview, this holds the shown value until hide_stat_pending releases it.
void AHInterfaceSceneObject::show_stat_pending(const std::string& stat, float value)
{
    if (hud_ && is_stat_name(stat))
        hud_->hold_stat_value(stat, value);
}

void AHInterfaceSceneObject::hide_stat_pending(const std::string& stat)
{
    if (hud_ && is_stat_name(stat))
        hud_->release_stat_value(stat);
}

// Gives (0, 0) when there is no HUD, as stat_icon_position does.
orvel::math::Point2<int> AHInterfaceSceneObject::stat_position(const std::string& stat)
{
    return hud_ ? hud_->stat_progress_point(stat) : orvel::math::Point2<int>(0, 0);
}

orvel::math::Point2<int> AHInterfaceSceneObject::stat_icon_position(const std::string& stat)
{
    return hud_ ? hud_->stat_icon_point(stat) : orvel::math::Point2<int>(0, 0);
}

void AHInterfaceSceneObject::add_money(float amount, float seconds)
{
    if (hud_)
        hud_->add_pending_money(amount, seconds);
}

void AHInterfaceSceneObject::blink_money()
{
    if (hud_)
        hud_->blink_money();
}

// The id alone decides which type the action is cast to, and static_cast checks nothing, so an id
// must be dispatched with the type its branch expects.
void AHInterfaceSceneObject::handle_action(const logic::BaseAction& action)
{
    const std::string& id = action.id.name();
    if (id == "show_interface") {
        // Shows and hides are counted, not just remembered: from 0, two hides lead to -2 and two
        // shows are needed before the HUD is visible again. The count is kept without a HUD and
        // applied by create_hud.
        show_count_ += static_cast<const sun_vale::BoolAction&>(action).flag ? 1 : -1;
        if (hud_)
            hud_->set_visible(show_count_ >= 0);
    } else if (id == "make_app_window") {
        create_hud();
    } else if (id == "building_screen_closing") {
        visiting_building_ = false;
    } else if (id == "task_complete") {
        if (const sun_vale::CurrentTasks* list = interface_task_list(scene())) {
            std::size_t complete = 0;
            for (const auto& task : list->current_tasks())
                complete += task && task->is_complete() ? 1 : 0;
            // The window is announced only while something is left to do: 2 complete of 3 sets the
            // flag, 3 of 3 does not. A null entry counts in the size but not as complete.
            if (complete < list->current_tasks().size())
                tasks_changed_ = true;
        }
    } else if (id == "get_stat_param_effect") {
        if (hud_)
            hud_->start_stat_highlight(static_cast<const sun_vale::GetStatParamEffectEvent&>(action).name);
    } else if (id == "spell_learned") {
        // Remembered here as well as in the HUD, so that a HUD made later shows the button too.
        spells_available_ = true;
        if (hud_) {
            hud_->menu->spells_allowed = true;
            apply_menu_buttons();
        }
    } else if (id == "inventory_item_added") {
        inventory_available_ = true;
        if (hud_) {
            hud_->menu->inventory_allowed = true;
            hud_->menu->inventory_highlight = true;
            apply_menu_buttons();
        }
    } else if (id == "inventory_item_removed") {
        const auto* town = dynamic_cast<const sun_vale::Scene*>(scene());
        // Only an inventory left with no slots matters. The availability flag stays set, so the
        // button remains once an item has been received.
        if (hud_ && town && town->inventory && town->inventory->slots.empty()) {
            hud_->refresh_inventory_highlight();
            hud_->send_close_screen();
        }
    } else if (id == "custom_action") {
        const NamedProperties& custom = static_cast<const sun_vale::CustomAction&>(action).properties;
        // Switch actions are tried first; on_custom_action sees only what they did not take.
        if (!apply_switch_action(custom))
            on_custom_action(custom);
    }
}

// Handles custom actions by name and ignores unknown ones. Those that set a flag take effect at
// the next update_mode, not at once.
void AHInterfaceSceneObject::on_custom_action(const NamedProperties& custom)
{
    std::string name;
    if (custom.name == "task_set_activated") {
        tasks_changed_ = true;
    } else if (custom.name == "close_screen") {
        if (hud_)
            hud_->clear_screen_buttons();
    } else if (custom.name == "open_screen") {
        // Without a "name" value no button is selected.
        if (hud_ && custom.get_value("name", name))
            hud_->select_screen_button(name);
    } else if (custom.name == "visit_building") {
        // Holds until "building_screen_closing" clears it; in between update_mode chooses mode 3,
        // or 1 during a search.
        visiting_building_ = true;
    }
}

// Combined with set_buttons_active: the buttons need both switches on, so turning one on does not
// undo the other.
void AHInterfaceSceneObject::show_panel_buttons(bool show)
{
    buttons_shown_ = show;
    apply_menu_buttons();
}

void AHInterfaceSceneObject::enable_discounts(bool enable)
{
    discounts_enabled_ = enable;
}

void AHInterfaceSceneObject::show_global_spells_button(bool show)
{
    global_spells_button_shown_ = show;
}

void AHInterfaceSceneObject::show_mana_panel(bool show)
{
    // Stored even without a HUD, since create_hud passes it on.
    mana_panel_shown_ = show;
    if (hud_)
        hud_->set_mana_panel(show);
}

void AHInterfaceSceneObject::set_buttons_active(bool active)
{
    menu_enabled_ = active;
    apply_menu_buttons();
}

// Asks the HUD what is really shown instead of returning the switch.
bool AHInterfaceSceneObject::mana_panel_visible()
{
    return hud_ && hud_->stat_visible("magic_units");
}

bool AHInterfaceSceneObject::global_spells_button_visible()
{
    return global_spells_button_shown_ && menu_enabled_;
}

bool AHInterfaceSceneObject::is_over_buttons(const orvel::math::Point2<int>& point)
{
    return hud_ && hud_->is_over_button(point);
}

bool AHInterfaceSceneObject::is_over_interface(const orvel::math::Point2<int>& point)
{
    return hud_ && hud_->is_over_interface(point);
}

// The first active, unfinished task of this kind in list order. The hint button's availability and
// on_hint both rely on it, so they agree on which task is meant.
sun_vale::MapItemsTaskSceneObject* AHInterfaceSceneObject::current_map_items_task() const
{
    const sun_vale::CurrentTasks* list = interface_task_list(scene());
    if (!list)
        return nullptr;
    for (const auto& task : list->current_tasks())
        if (auto* items = dynamic_cast<sun_vale::MapItemsTaskSceneObject*>(task.get()))
            if (items->is_active() && !items->is_complete())
                return items;
    return nullptr;
}

void AHInterfaceSceneObject::on_hint(const orvel::math::Point2<int>& start)
{
    // Looked up again at the click instead of being remembered from the last update, so no pointer
    // to a task is kept between frames.
    sun_vale::MapItemsTaskSceneObject* task = current_map_items_task();
    if (!task)
        return;
    // Keyed by name, so the order does not depend on how the task lists its items, and a name
    // listed twice has one chance, not two.
    std::map<std::string, boost::shared_ptr<sun_vale::MapItemSceneObject>> present;
    for (const std::string& name : task->items())
        if (auto item = task->find_map_item(name); item && item->renderable())
            present.emplace(name, item);
    // Must come before the choice below, where a size of 0 would be a division by zero.
    if (present.empty())
        return;
    // The game's generator, which a demo seeds, so that a played demo hints
    // at the item its recording did.
    auto chosen = present.begin();
    // The remainder picks the position in name order: a random 7 with 3 items gives 1, the second
    // name.
    std::advance(chosen, platform::rand() % static_cast<int>(present.size()));
    WebStatistics::instance().post_event("hint&item=" + chosen->first);
    const auto& picture = *chosen->second->renderable();
    const orvel::math::Point2<int> at = picture.position();
    const orvel::math::Dimensions2<int> size = picture.dimensions();
    // Left, top, right and bottom: a picture at (100, 50) of size 40 by 30 gives 100, 50, 140, 80.
    const float rect[4] = {static_cast<float>(at.x), static_cast<float>(at.y),
                           static_cast<float>(at.x + size.width), static_cast<float>(at.y + size.height)};
    auto hint = boost::make_shared<HintControl>(scene(), start);
    hint->set_position({0, 0});
    // The game area's size: with a window wider than the game the overlay
    // would cover less or more than the map it points into.
    if (const Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        hint->set_dimensions({app->EffectiveWidth(), app->EffectiveHeight()});
    hint->start(rect);
    if (logic::ActionDispatcher* dispatcher = sun_vale::find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(hint.get(), 1, 0));
    // The hint leaves the tree by itself once it ends; the last one is kept
    // alive here until the next replaces it.
    hint_ = hint;
}

// Reached through the HUD's exit_callback. The exit is not carried out here but sent out as a
// custom action named "interface_exit" for others to act on.
void AHInterfaceSceneObject::on_exit_zone()
{
    auto record = boost::make_shared<NamedProperties>("interface_exit");
    record->set_value("action_delay", "-1.00");
    sun_vale::dispatch_custom_actions(sun_vale::ActionVector{record},
                                      dynamic_cast<sun_vale::Scene*>(scene()));
}

} // namespace orvel::kiln_game::ash_hollow
