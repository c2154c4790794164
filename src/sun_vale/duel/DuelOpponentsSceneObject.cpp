/*
 * Keeps the duel opponents and the position in them, and drives a duel screen from request to
 * close. Control runs through on_update: once the game is idle it binds the opponent lists, then
 * serves a pending open request, then polls the screen for its close, and last starts, joins or
 * releases the resource preload. The worker thread and the main thread share only atomic flags,
 * and a finished worker must be joined before another can start. special_index chooses the list
 * everywhere: -1 means the regular opponents, any other value the special ones.
 */
#include "sun_vale/duel/DuelOpponentsSceneObject.h"

#include "game/core/ActionDispatcher.h"
#include "game/core/BaseAction.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/screens/GameActions.h"
#include "game/logic/AppFileLayout.h"
#include "game/logic/Game.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/GameSession.h"
#include "game/logic/MusicSwitcher.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "kiln/app/KilnAppBase.h"
#include "orvel/IStream.h"
#include "orvel/ListText.h"
#include "orvel/LogChannel.h"
#include "orvel/OStream.h"
#include "orvel_kiln/XmlNodeReader.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"
#include "sun_vale/catalogues/CatalogueBinding.h"
#include "sun_vale/catalogues/CatalogueIo.h"
#include "sun_vale/catalogues/CatalogueValueSelecters.h"
#include "sun_vale/duel/DuelResourceLoading.h"
#include "sun_vale/duel/DuelScreenView.h"
#include "sun_vale/hud/GameLayerServices.h"
#include "sun_vale/scene/Scene.h"
#include "sun_vale/scene/SceneDispatch.h"
#include "sun_vale/scene/ScenePaths.h"

#include <algorithm>
#include <exception>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::GameClassRegistration<DuelOpponentsSceneObject, 2>
    duel_opponents_scene_object_registration("class orvel::kiln_game::sun_vale::DuelOpponentsSceneObject");

orvel::LogChannel duel_opponents_log("SunVale.DuelOpponentsSceneObject", orvel::LogChannel::info, 0);

const logic::ActionId duel_push_modal_state_id("push_modal_state");
const logic::ActionId duel_pop_modal_state_id("pop_modal_state");

constexpr const char* duel_building = "stadion";
constexpr std::int32_t duel_music_mode = 4;
constexpr std::int32_t town_music_mode = 3;

// Called from the preload thread as well as from the main thread. A message without a stream drops
// the line.
void duel_log(const std::string& line)
{
    orvel::LogMessage message = duel_opponents_log.message();
    if (message.stream)
        *message.stream << line << std::endl;
}

// The preload's work, on its own thread: no exception leaves it.
void preload_duel_resources(std::vector<std::string> paths, boost::shared_ptr<DuelResourceLoading> loading,
                            std::atomic<bool>& stop, std::atomic<bool>& loaded, std::atomic<bool>& failed,
                            std::atomic<bool>& done)
{
    // An exception that left a std::thread's function would end the process, so both handlers turn
    // it into the failed flag.
    try {
        for (const std::string& path : paths) {
            if (stop.load())
                break;
            if (loading)
                loading->load(path);
        }
        // A stop that arrives during the last load also leaves the flag unset, so loaded means
        // that the whole list went through without a stop.
        if (!stop.load())
            loaded.store(true);
    } catch (const std::exception& e) {
        duel_log(std::string("The duel's resources were not preloaded: ") + e.what());
        failed.store(true);
    } catch (...) {
        duel_log("The duel's resources were not preloaded.");
        failed.store(true);
    }
    // Stored last and on every path: on_update joins the thread once it sees this flag, and by
    // then the loaded or failed result is already in place.
    done.store(true);
}

} // namespace

DuelOpponentsSceneObject::DuelOpponentsSceneObject() = default;

DuelOpponentsSceneObject::~DuelOpponentsSceneObject()
{
    // The worker holds references to this object's atomics, and destroying a joinable std::thread
    // terminates the program, so the join comes before anything is torn down.
    join_preload(true);
    duel_control_.reset();
    properties_.reset();
}

void DuelOpponentsSceneObject::write(orvel::io::OStream& stream) const
{
    // The order of the fields is the stored format: read takes them back in the same sequence, and
    // special_index stands last because it is the field that older blocks lack.
    write_catalogue_header(stream, io_version);
    stream.write_raw32(regular_index);
    write_duel_state(stream, duel_state);
    stream.write_raw32(special_index);
}

void DuelOpponentsSceneObject::read(orvel::io::IStream& stream)
{
    const std::int32_t version = read_catalogue_header(stream, io_version);
    stream.read_raw32(regular_index);
    read_duel_state(stream, duel_state);
    // A version 0 block ends before this field; reading it anyway would consume bytes that belong
    // to whatever follows in the stream.
    if (version >= 1)
        stream.read_raw32(special_index);
}

Scene* DuelOpponentsSceneObject::town() const
{
    return dynamic_cast<Scene*>(scene());
}

std::string DuelOpponentsSceneObject::mode_word(std::int32_t game_mode)
{
    switch (game_mode) {
    case 0:
        return "casual";
    case 1:
        return "hardcore";
    default:
        return "unknown_game_mode";
    }
}

// A missing scene, or an owner that is not a Game, counts as not idle, so the lists and the open
// request simply wait for a later update.
bool DuelOpponentsSceneObject::game_idle() const
{
    const Scene* owner = town();
    const auto* game = owner ? dynamic_cast<const Game*>(owner->owner()) : nullptr;
    return game && game->input_enabled() && !owner->dialogs().has_dialog();
}

void DuelOpponentsSceneObject::activate()
{
    SceneObject::activate();
    const Scene* owner = town();
    const std::string scene_name = owner ? owner->name() : std::string();
    properties_.reset(new orvel::kiln::KilnPropertyHolder(duel_opponents_path(scene_name), scene_name));
    // Clearing the flag makes the first idle on_update bind both lists to the new property holder;
    // only cycle_to is bound at once.
    lists_read_ = false;
    open_requested_ = false;
    bind_unsigned(*properties_, "cycle_to", cycle_to);
}

void DuelOpponentsSceneObject::deactivate()
{
    SceneObject::deactivate();
    // The worker is joined first, because release_delay_loaded goes by the loaded flag, which a
    // running worker could still set after the check.
    join_preload(true);
    release_delay_loaded();
    opponents.clear();
    opponent_names.clear();
    special_opponents.clear();
    special_opponent_names.clear();
    properties_.reset();
    lists_read_ = false;
    open_requested_ = false;
}

void DuelOpponentsSceneObject::on_ready()
{
    // Only a request is made here: the saved duel's screen opens in on_update, once input is
    // enabled and no dialog is up.
    if (duel_state.duel_active)
        open_requested_ = true;
}

void DuelOpponentsSceneObject::on_update(float /*seconds*/)
{
    // The lists are bound before the open request is looked at, since open_duel_screen checks the
    // position against them when no duel is in progress.
    if (!lists_read_ && properties_ && game_idle()) {
        lists_read_ = true;
        listen_list(*properties_, "opponents", [this](const std::string& text) { read_list(text, false); });
        listen_list(*properties_, "special_opponents",
                    [this](const std::string& text) { read_list(text, true); });
    }
    if (open_requested_ && game_idle()) {
        // Cleared before the attempt, so an open that fails is logged once and not repeated at
        // every update.
        open_requested_ = false;
        open_duel_screen();
    }
    check_ready();
    if (duel_control_) {
        const auto* view = dynamic_cast<const DuelScreenView*>(duel_control_.get());
        if (view && view->closed())
            close_duel_screen();
    }
    const Scene* owner = town();
    const bool at_stadium = owner && owner->current_building == duel_building;
    // A thread that has finished still counts as joinable until it is joined, so start and release
    // are considered only from the update after the join. When a screen closes at the stadium its
    // resources are released, and this same update starts the preload again.
    if (!loader_thread_.joinable()) {
        // A failed preload would fail again: it is tried anew only at the
        // hero's next visit.
        if (!at_stadium)
            preload_failed_.store(false);
        if (!delay_loaded_.load() && at_stadium && !preload_failed_.load())
            start_preload();
        else if (delay_loaded_.load() && !duel_control_ && !at_stadium)
            release_delay_loaded();
    } else if (loader_done_.load()) {
        loader_thread_.join();
    }
}

void DuelOpponentsSceneObject::read_list(const std::string& text, bool special)
{
    auto& map = special ? special_opponents : opponents;
    auto& names = special ? special_opponent_names : opponent_names;
    map.clear();
    names.clear();
    orvel::split_list(names, text);
    const auto size = static_cast<std::int64_t>(names.size());
    // The value -1 is the valid "none selected" and passes. With 3 special opponents, positions 0
    // to 2 stay, while 3 or -2 falls back to -1, the regular list.
    if (special && special_index != -1 && (special_index < 0 || special_index >= size)) {
        duel_log("The special opponent " + std::to_string(special_index) + " is not among the " +
                 std::to_string(size) + " special opponents: the regular opponents come next.");
        special_index = -1;
    } else if (!special && !names.empty() && (regular_index < 0 || regular_index >= size)) {
        duel_log("The regular opponent " + std::to_string(regular_index) + " is not among the " +
                 std::to_string(size) + " regular opponents.");
        // With 5 opponents and cycle_to 2, a saved 7 becomes 2; a negative position becomes 0. An
        // empty list leaves the saved position alone, so it can still fit a later, filled list.
        regular_index = regular_index < 0 ? 0 : cycle_start();
    }
    const Scene* owner = town();
    const std::string scene_name = owner ? owner->name() : std::string();
    const auto* game = owner ? dynamic_cast<const Game*>(owner->owner()) : nullptr;
    const std::string base = duel_opponents_path(scene_name) + "/" + mode_word(game ? game->game_mode() : 0) +
                             (special ? "/special/" : "/regular/");
    for (const std::string& name : names) {
        const OpponentPtr record(new OpponentDataProp);
        // A name listed twice keeps both entries in names, but the map holds a single record for
        // it, the one made last.
        map[name] = record;
        record->properties.reset(new orvel::kiln::KilnPropertyHolder(base + name, scene_name));
        orvel::kiln::KilnPropertyHolder& holder = *record->properties;
        bind_float(holder, "win_prize", record->win_prize);
        bind_float(holder, "magic_units", record->magic_units);
        bind_float(holder, "morale", record->morale);
        bind_float(holder, "discipline", record->discipline);
        bind_float(holder, "charm", record->charm);
        bind_float(holder, "intellect", record->intellect);
        listen_record_list(holder, "strategy", record,
                           [](OpponentDataProp& opponent, const std::string& list) {
                               // The updater replaces the whole strategy; without the clear, a
                               // changed list could be added to the old one.
                               opponent.strategy.clear();
                               orvel::split_list(opponent.strategy, list);
                           });
        if (orvel::properties::ValueSelecters* registry = orvel::properties::value_selecters())
            orvel::properties::value_selecters_register(*registry, holder_path(holder), "strategy",
                                                        make_spells_by_group_pvs("duel"));
    }
}

void DuelOpponentsSceneObject::read_delay_load_objects()
{
    // A filled list is kept for later preloads and for the release; an empty one, as after an
    // unreadable file, is read again at the next start.
    if (!delay_load_objects.empty())
        return;
    const Scene* owner = town();
    const std::string file = data_folder() + "/game/levels/" + (owner ? owner->name() : std::string()) +
                             "/gui/windows/duel/common.xml";
    orvel::kiln::xml::XmlNodeReader document;
    if (!document.load(file)) {
        duel_log("No duel resources to preload: " + file + " was not read.");
        return;
    }
    const orvel::kiln::xml::NodePtr node = document.find_node("root/delay_load_objects");
    if (!node)
        return;
    // Sorts pointers into the document by attribute_order_less, so the load order is the
    // comparator's and not the attribute container's. Only the names matter: an attribute "x"
    // gives the path "gui/windows/duel/x".
    std::vector<const orvel::kiln::xml::Attribute*> ordered;
    for (const auto& entry : node->attributes)
        ordered.push_back(&entry.second);
    std::sort(ordered.begin(), ordered.end(), [](const auto* left, const auto* right) {
        return orvel::kiln::xml::attribute_order_less(*left, *right);
    });
    for (const auto* attribute : ordered)
        delay_load_objects.push_back("gui/windows/duel/" + attribute->name);
}

boost::shared_ptr<DuelResourceLoading> DuelOpponentsSceneObject::resource_loading()
{
    const boost::shared_ptr<SceneResourcesObject> resources = object_scene_resources(*this);
    return make_loader_resource_loading(resources ? resources->loader()
                                                  : boost::shared_ptr<ResourcesLoader>());
}

void DuelOpponentsSceneObject::start_preload()
{
    if (loader_thread_.joinable())
        return;
    read_delay_load_objects();
    // The flags are reset before the thread exists; a reset after the start could wipe out what
    // the worker has already stored.
    loader_stop_.store(false);
    loader_done_.store(false);
    preload_failed_.store(false);
    // std::thread copies the path list and the loading pointer, so the worker keeps its own. The
    // atomics go by reference, which is why this object must join before it is destroyed.
    loader_thread_ =
        std::thread(preload_duel_resources, delay_load_objects, resource_loading(), std::ref(loader_stop_),
                    std::ref(delay_loaded_), std::ref(preload_failed_), std::ref(loader_done_));
}

void DuelOpponentsSceneObject::join_preload(bool stop)
{
    if (!loader_thread_.joinable())
        return;
    if (stop)
        loader_stop_.store(true);
    // Without a stop request this blocks until the whole list is loaded or a load fails.
    loader_thread_.join();
}

void DuelOpponentsSceneObject::release_delay_loaded()
{
    if (!delay_loaded_.load())
        return;
    if (const boost::shared_ptr<DuelResourceLoading> loading = resource_loading())
        for (const std::string& path : delay_load_objects)
            loading->release(path);
    // Cleared even when there is no loading to release through, so the next visit can start a new
    // preload.
    delay_loaded_.store(false);
}

unsigned DuelOpponentsSceneObject::opponent_count() const
{
    return static_cast<unsigned>(special_index == -1 ? opponent_names.size() : special_opponent_names.size());
}

const std::string& DuelOpponentsSceneObject::opponent_name_at(unsigned index) const
{
    const auto& names = special_index == -1 ? opponent_names : special_opponent_names;
    // An index equal to the size is already out of range, and an empty list rejects every index.
    if (index >= names.size())
        throw_invalid_subscript();
    return names[index];
}

DuelOpponentsSceneObject::OpponentDataProp*
DuelOpponentsSceneObject::find_opponent(const std::string& name) const
{
    const auto found = special_opponents.find(name);
    return found == special_opponents.end() ? nullptr : found->second.get();
}

void DuelOpponentsSceneObject::select_special_opponent(const std::string& name)
{
    special_index = -1;
    if (name.empty())
        return;
    const auto found = std::find(special_opponent_names.begin(), special_opponent_names.end(), name);
    if (found != special_opponent_names.end())
        special_index = static_cast<std::int32_t>(found - special_opponent_names.begin());
}

std::int32_t DuelOpponentsSceneObject::cycle_start() const
{
    const auto size = static_cast<std::int64_t>(opponent_names.size());
    // With 5 opponents, cycle_to 2 gives 2, while 5 or more gives 4. An empty list gives 0, a
    // position that has_opponent then refuses.
    if (static_cast<std::int64_t>(cycle_to) < size)
        return static_cast<std::int32_t>(cycle_to);
    // Past the list the cycle keeps to its last opponent: the one nearest
    // to where the data asks it to start.
    duel_log("\"cycle_to\" " + std::to_string(cycle_to) + " lies past the " + std::to_string(size) +
             " regular opponents: the cycle starts again at the last one.");
    return size > 0 ? static_cast<std::int32_t>(size - 1) : 0;
}

void DuelOpponentsSceneObject::advance_regular_opponent()
{
    if (special_index != -1)
        return;
    // The size is made signed before 1 is taken off, so an empty list gives -1 and not a huge
    // number. With 5 opponents, 3 moves to 4, and 4 goes to cycle_start.
    if (regular_index < 0 || regular_index >= static_cast<std::int32_t>(opponent_names.size()) - 1)
        regular_index = cycle_start();
    else
        ++regular_index;
}

bool DuelOpponentsSceneObject::has_opponent() const
{
    const std::int32_t position = current_position();
    // The sign is tested before the cast, which would turn a negative position into a large
    // unsigned one.
    return position >= 0 && static_cast<unsigned>(position) < opponent_count();
}

boost::shared_ptr<orvel::kiln::Control> DuelOpponentsSceneObject::create_screen_control()
{
    const DuelScreenMaker& maker = duel_screen_maker();
    return maker ? maker(town()) : boost::shared_ptr<orvel::kiln::Control>();
}

void DuelOpponentsSceneObject::open_duel_screen()
{
    // A duel in progress opens whatever the position says, because its opponent is held in
    // duel_state.
    if (!duel_state.duel_active && !has_opponent()) {
        duel_log("No opponent at position " + std::to_string(current_position()) + " of " +
                 std::to_string(opponent_count()) + ": the duel does not open.");
        return;
    }
    if (!delay_loaded_.load()) {
        // Does nothing if a preload is already running; the join then waits for that one. After a
        // failed preload it makes one more attempt, and the screen is made whatever the outcome.
        start_preload();
        join_preload(false);
    }
    duel_control_ = create_screen_control();
    if (!duel_control_) {
        duel_log("No duel screen is made: the duel does not open.");
        return;
    }
    // The event carries a raw pointer; duel_control_ keeps its share of the control until
    // close_duel_screen resets it.
    dispatch(AttachControlEvent(duel_control_.get(), 2, 0));
    dispatch(make_push_modal_state_action());
    set_music_mode(duel_music_mode);
}

void DuelOpponentsSceneObject::close_duel_screen()
{
    // Undoes open_duel_screen: this pop answers its push. The control's share is dropped before
    // the resources are released.
    dispatch(logic::BaseAction(duel_pop_modal_state_id));
    duel_control_.reset();
    release_delay_loaded();
    if (Kiln::KilnAppBase* app = Kiln::KilnAppBase::Get())
        app->ReleaseTextureData();
    set_music_mode(town_music_mode);
}

void DuelOpponentsSceneObject::dispatch(const logic::BaseAction& action) const
{
    if (logic::ActionDispatcher* dispatcher = find_object_dispatcher(*this))
        dispatcher->dispatch(action);
}

void DuelOpponentsSceneObject::set_music_mode(std::int32_t mode) const
{
    // A gap anywhere in the chain from scene to game, session and switcher leaves the music as it
    // is.
    const Scene* owner = town();
    const logic::BaseGame* game = owner ? owner->owner() : nullptr;
    const auto* session = game ? dynamic_cast<const GameSession*>(game->owner()) : nullptr;
    if (session && session->music_switcher())
        session->music_switcher()->set_mode(mode);
}

logic::BaseAction DuelOpponentsSceneObject::make_push_modal_state_action()
{
    return logic::BaseAction(duel_push_modal_state_id);
}

namespace {

boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter>
duel_names_selecter(const std::vector<std::string>& names)
{
    return orvel::properties::StringsContainerPropertyValueSelecter::create(names, false, false, false);
}

const DuelOpponentsSceneObject* current_duel_opponents()
{
    // These selecters are static and have no object to ask, so they go through the current scene;
    // without one they offer an empty list.
    const boost::shared_ptr<Scene> scene = current_scene();
    return scene ? scene->duel_opponents.get() : nullptr;
}

} // namespace

boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter>
DuelOpponentsSceneObject::make_opponent_name_selecter()
{
    const DuelOpponentsSceneObject* duel = current_duel_opponents();
    if (!duel)
        return duel_names_selecter({});
    return duel_names_selecter(duel->special_index == -1 ? duel->opponent_names
                                                         : duel->special_opponent_names);
}

boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter>
DuelOpponentsSceneObject::make_special_opponent_name_selecter()
{
    const DuelOpponentsSceneObject* duel = current_duel_opponents();
    return duel_names_selecter(duel ? duel->special_opponent_names : std::vector<std::string>());
}

std::vector<std::string> DuelOpponentsSceneObject::opponents_in_use() const
{
    return special_index == -1 ? opponent_names : special_opponent_names;
}

std::int32_t DuelOpponentsSceneObject::current_position() const
{
    return special_index == -1 ? regular_index : special_index;
}

std::string DuelOpponentsSceneObject::current_opponent() const
{
    // Taken from the duel state and not from the list, so it does not change when the position
    // moves or a list is read again.
    return duel_state.opponent.name;
}

} // namespace orvel::kiln_game::sun_vale
