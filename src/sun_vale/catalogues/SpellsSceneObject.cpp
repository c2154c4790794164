/*
 * Loads a scene's spell records and keeps the hero's spell state beside them, in tables keyed by
 * group. Activation opens the catalogue, binds its records to their properties and registers for
 * custom actions; those actions then show or hide spells in the book and open or close the
 * use-spell window. A closing window stays owned here until on_update() sees that the mover has
 * hidden it, while the web location is popped as soon as the slide starts. The saved tables are
 * separate from the records, so deactivation closes the catalogue without clearing the hero's
 * progress.
 */
#include "sun_vale/catalogues/SpellsSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseScene.h"
#include "game/core/LogicActions.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/CustomAction.h"
#include "game/logic/GameClassFactories.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/OStream.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueState.h"
#include "sun_vale/catalogues/SpellScreenServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"
#include "webstats/LocationTracker.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<SpellsSceneObject, 2>
    spells_scene_object_registration("class orvel::kiln_game::sun_vale::SpellsSceneObject");

using SpellData = SpellsSceneObject::SpellDataProp;

// Rebuilds the record's duel spells from the list text. The old ones go first, even when no maker
// is installed, and a type for which the maker returns nothing is skipped: attack, heal and an
// unknown type leave two entries, in list order. battle_holder must already be set.
void on_duel_spells_changed(SpellData& spell, const std::string& text, const std::string& scene_name)
{
    spell.duel_spells.clear();
    const SpellScreenServices& services = spell_screen_services();
    if (!services.make_duel_spell)
        return;
    std::vector<std::string> types;
    orvel::split_list(types, text);
    for (const std::string& type : types)
        if (boost::shared_ptr<BaseDuelSpell> made =
                services.make_duel_spell(type, scene_name, holder_path(*spell.battle_holder)))
            spell.duel_spells.push_back(made);
}

void bind_spell(const SpellsSceneObject::SpellPtr& record, const SpellsSceneObject::GroupData& group,
                const std::string& scene_name)
{
    orvel::kiln::KilnPropertyHolder& holder = *record->holder;
    bind_fields(holder, {{"price", record->price},
                         {"learn_time", record->learn_time},
                         {"learn_units", record->learn_units},
                         {"use_time", record->use_time},
                         {"use_units", record->use_units},
                         {"quest_required", record->quest_required},
                         {"max_usage", record->max_usage},
                         {"spend_magic_units", record->spend_magic_units},
                         {"spend_morale", record->spend_morale}});
    // For other groups, and outside design mode, battle_holder stays empty and no duel spells are
    // made.
    if (!orvel::kiln::startup_config::design_mode.get() || group.name != "duel")
        return;
    // Stored before the listener is added, because the listener's callback dereferences
    // battle_holder to build the path.
    record->battle_holder = HolderPtr(
        new orvel::kiln::KilnPropertyHolder(spell_battle_path(scene_name, record->name), scene_name));
    listen_record_list(*record->battle_holder, "spells", record,
                       [scene_name](SpellData& spell, const std::string& text) {
                           on_duel_spells_changed(spell, text, scene_name);
                       });
    offer_strings_picker(*record->battle_holder, "spells", "attack; defence; heal; change_mana", false, true,
                         true);
}

} // namespace

SpellsSceneObject::SpellsSceneObject() = default;

SpellsSceneObject::~SpellsSceneObject()
{
    // A window still up at destruction has had its location pushed.
    pop_location();
}

void SpellsSceneObject::activate()
{
    SceneObject::activate();
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this)) {
        // The handler captures this, so the registrator is kept as a member and dropped in
        // deactivate(). Without a dispatcher the catalogue still loads but receives no custom
        // actions.
        registrator_ = boost::make_shared<logic::PacketActionRegistrator>(*dispatcher);
        registrator_->register_action(logic::custom_action_action,
                                      [this](const logic::BaseAction& action) { handle_action(action); });
    }
    const std::string scene_name = scene() ? scene()->name() : std::string();
    catalogue_.open(spells_path(scene_name), scene_name);
    catalogue_.listen_groups("spells", [scene_name](const SpellPtr& record, const GroupData& group) {
        bind_spell(record, group, scene_name);
    });
    orvel::kiln::KilnPropertyHolder& holder = *catalogue_.holder;
    // Assigned on each activation, before the fields are bound, so that values left from an
    // earlier activation do not reach the binding.
    slowdown_threshold = 0.5f;
    disable_threshold = 0.2f;
    slowdown_k = 0.8f;
    bind_float(holder, "slowdown_threshold", slowdown_threshold);
    bind_float(holder, "disable_threshold", disable_threshold);
    bind_float(holder, "slowdown_k", slowdown_k);
}

void SpellsSceneObject::deactivate()
{
    SceneObject::deactivate();
    // The window goes without sliding; its location goes with it.
    screen_control_.reset();
    pop_location();
    registrator_.reset();
    catalogue_.close();
}

boost::shared_ptr<orvel::kiln::Control> SpellsSceneObject::create_screen_control(Scene* scene,
                                                                                 const std::string& group)
{
    const SpellScreenServices& services = spell_screen_services();
    if (!services.make_use_spell_screen)
        return {};
    return services.make_use_spell_screen(scene, group);
}

ControlsMover* SpellsSceneObject::mover()
{
    // Made on first need and then kept, also across deactivation. While no maker is installed the
    // result is null, and the next call tries again.
    if (!screen_mover_) {
        const SpellScreenServices& services = spell_screen_services();
        if (services.make_mover)
            screen_mover_ = services.make_mover("root/common/arrive_controllers/interface_screens",
                                                "common_property_manager_id");
    }
    return screen_mover_.get();
}

void SpellsSceneObject::on_update(float seconds)
{
    check_ready();
    // Reads the member instead of calling mover(), so a frame update does not create a mover.
    ControlsMover* moving = screen_mover_.get();
    if (moving)
        moving->on_update(seconds);
    // Checked after the mover has advanced, so a window that reaches its hidden position in this
    // update is released in the same update.
    if (screen_control_ && moving && moving->is_hidden(mover_name))
        screen_control_.reset();
}

void SpellsSceneObject::handle_action(const logic::BaseAction& action)
{
    // The static_cast below is unchecked, so the id has to be tested first.
    if (action.id != logic::custom_action_action)
        return;
    const NamedProperties& record = static_cast<const CustomAction&>(action).properties;
    if (record.name == "show_spell_in_spells_book") {
        std::string group;
        std::string spell;
        bool show = false;
        // All three values are needed. Leaving before the table is touched means an incomplete
        // action adds no group entry.
        if (!record.get_value("group_name", group) || !record.get_value("spell_name", spell) ||
            !record.get_value("show", show))
            return;
        // The group's entry stays even when it empties.
        std::set<std::string>& hidden = hidden_in_book[group];
        // The set holds the hidden names, so show = false inserts and show = true erases;
        // repeating either changes nothing.
        if (show)
            hidden.erase(spell);
        else
            hidden.insert(spell);
    } else if (record.name == "open_screen") {
        std::string name;
        if (record.get_value("name", name) && name == "use_spell")
            open_screen();
    } else if (record.name == "close_screen") {
        close_screen();
    }
}

void SpellsSceneObject::open_screen()
{
    // The cast gives null when there is no scene or it is not a Scene, and that null is passed on
    // to the maker.
    boost::shared_ptr<orvel::kiln::Control> control =
        create_screen_control(dynamic_cast<Scene*>(scene()), "global");
    // Leaving here keeps a window that is already open, since screen_control_ is replaced only
    // once a new one exists.
    if (!control)
        return;
    screen_control_ = control;
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(AttachControlEvent(control.get(), 0, 6));
    const orvel::math::Point2<int> shown = control->position();
    // Hidden means moved up by the full height from 0, at the same x: a window shown at (100, 40)
    // with height 300 hides at (100, -300) and so covers -300 to 0.
    const orvel::math::Point2<int> hidden(shown.x, -control->dimensions().height);
    // The shown position is taken before the window is moved to its hidden one, from where the
    // slide starts. Without a mover the window simply stays where it was created.
    if (ControlsMover* moving = mover()) {
        moving->add_control(mover_name, control, shown, hidden);
        control->set_position(hidden);
        moving->show(mover_name);
    }
    // A window that replaces an open one keeps the location it pushed.
    if (!location_pushed_) {
        orvel::web_location_push("spells");
        location_pushed_ = true;
    }
}

void SpellsSceneObject::close_screen()
{
    if (!screen_control_)
        return;
    // With a mover the control must outlive this call to be seen sliding, so on_update() releases
    // it later. A second close during the slide hides it again but pops no second location.
    ControlsMover* moving = mover();
    if (moving)
        moving->hide(mover_name);
    else
        screen_control_.reset();
    pop_location();
}

void SpellsSceneObject::pop_location()
{
    // The flag pairs each pop with one push, so closing, deactivating and destroying can all call
    // this in turn.
    if (!location_pushed_)
        return;
    location_pushed_ = false;
    orvel::web_location_pop();
}

std::string SpellsSceneObject::selected_item(const std::string& group) const
{
    const auto found = selected_items.find(group);
    return found == selected_items.end() ? std::string() : found->second;
}

bool SpellsSceneObject::conditions_met(const std::string& group, const std::string& spell) const
{
    const std::string scene_name = scene() ? scene()->name() : std::string();
    // Without a catalogue holder the scene name serves as the manager id, the same name activate()
    // opens the catalogue with.
    const std::string manager = catalogue_.holder ? catalogue_.holder->manager_id() : scene_name;
    return node_conditions_met(scene(), spell_requirements_path(scene_name, group, spell), manager);
}

bool SpellsSceneObject::get_learn_progress(const std::string& group, const std::string& spell,
                                           float& out) const
{
    return progress_of(learn_progress, group, spell, out);
}

bool SpellsSceneObject::is_learned(const std::string& group, const std::string& spell) const
{
    // The threshold comes from the record, so a spell missing from the catalogue is not learned
    // whatever its saved progress. With learn_units 100, progress 100 is enough and 99 is not.
    const SpellPtr record = find_item(group, spell);
    return record && progress_reached(learn_progress, group, spell, record->learn_units);
}

void SpellsSceneObject::add_use(const std::string& group, const std::string& spell)
{
    // Missing entries are created at zero, so the first use gives 1. Neither the names nor
    // max_usage are checked here.
    ++use_counts[group][spell];
}

bool SpellsSceneObject::use_count(const std::string& group, const std::string& spell, std::int32_t& out) const
{
    // Looks up with find(), so asking adds no entry; when it returns false, out is left unchanged.
    const auto found = use_counts.find(group);
    if (found == use_counts.end())
        return false;
    const auto count = found->second.find(spell);
    if (count == found->second.end())
        return false;
    out = count->second;
    return true;
}

void SpellsSceneObject::write(orvel::io::OStream& stream) const
{
    // read() takes the tables in this same order, so a new one goes at the end together with a
    // higher io_version.
    write_catalogue_header(stream, io_version);
    write_float_table(stream, learn_progress);
    write_count_table(stream, use_counts);
    write_name_map(stream, selected_items);
    write_set_map(stream, hidden_in_book);
}

void SpellsSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = read_catalogue_header(stream, io_version);
    read_float_table(stream, learn_progress);
    // Tables newer than the saved block are not read and keep their present contents: a version 1
    // block fills learn_progress and use_counts only.
    if (version >= 1)
        read_count_table(stream, use_counts);
    if (version >= 2)
        read_name_map(stream, selected_items);
    if (version >= 3)
        read_set_map(stream, hidden_in_book);
}

} // namespace orvel::kiln_game::sun_vale
