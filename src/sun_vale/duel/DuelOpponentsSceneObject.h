#pragma once
// Everything about duels that outlives one duel screen: the regular and the
// special opponents with their parameters (read again at every activation,
// per game mode, from "root/scenes/<scene>/duel_opponents/<mode>/regular|
// special/<name>"), which opponent comes next, the duel in progress (saved
// so that a loaded game resumes it), the background preload of the duel
// screen's resources while the hero is at the stadium, and opening and
// closing the duel screen with its modal state and music.
//
// The preload runs on one std::thread that reads a copy of the paths and
// checks a stop flag between loads; its flags are atomics. Opening a duel
// waits for it to finish; deactivation and destruction stop and join it.
// Priorities are left to the system. Everything else is main thread only.
//
// Stored block: int32 version 1, int32 0, int32 regular_index, the duel
// state, int32 special_index (from version 1; a version 0 block leaves -1).
#include "sun_vale/duel/DuelState.h"
#include "sun_vale/scene/SceneObject.h"
#include "sun_vale/tasks/TaskLookups.h"

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln
namespace orvel::properties {
class StringsContainerPropertyValueSelecter;
}
namespace orvel::kiln_game::logic {
struct BaseAction;
}

namespace orvel::kiln_game::sun_vale {

class DuelResourceLoading;
class Scene;

class DuelOpponentsSceneObject : public SceneObject, public DuelStanding, public DuelWindow
{
public:
    static constexpr std::int32_t io_version = 1;

    struct OpponentDataProp
    {
        float win_prize = 100.0f;
        std::vector<std::string> strategy;
        float magic_units = 0.0f;
        float morale = 0.0f;
        float discipline = 0.0f;
        float charm = 0.0f;
        float intellect = 0.0f;
        // Declared after the fields its updaters write.
        boost::shared_ptr<orvel::kiln::KilnPropertyHolder> properties;
    };
    using OpponentPtr = boost::shared_ptr<OpponentDataProp>;

    DuelOpponentsSceneObject();
    ~DuelOpponentsSceneObject() override;
    DuelOpponentsSceneObject(const DuelOpponentsSceneObject&) = delete;
    DuelOpponentsSceneObject& operator=(const DuelOpponentsSceneObject&) = delete;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;
    // The duel screen for this object's scene; empty while no maker is
    // installed (duel_screen_maker).
    virtual boost::shared_ptr<orvel::kiln::Control> create_screen_control();
    // Where the preload loads and the release releases; the scene resources
    // object's loader by default.
    virtual boost::shared_ptr<DuelResourceLoading> resource_loading();

    // The list in use: the special opponents while one is selected.
    unsigned opponent_count() const;
    // std::out_of_range ("invalid vector<T> subscript") at or past the end.
    const std::string& opponent_name_at(unsigned index) const;
    OpponentDataProp* find_opponent(const std::string& name) const;
    // The special opponent of that name (the first equal entry), or the
    // regular opponents for an empty or unknown name.
    void select_special_opponent(const std::string& name);
    // After a won duel against a regular opponent: the next one, starting
    // again at cycle_to after the last (at the last one when cycle_to lies
    // past the list, logged).
    void advance_regular_opponent();
    // Whether the position in use names an opponent of its list: a duel may
    // begin only then.
    bool has_opponent() const;
    // Waits for the preload, makes and attaches the screen on layer 2,
    // enters the modal state and switches to the duel music (mode 4). With
    // no duel in progress and no opponent (has_opponent) it logs and opens
    // nothing.
    void open_duel_screen();
    static logic::BaseAction make_push_modal_state_action();
    static boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter>
    make_opponent_name_selecter();
    static boost::shared_ptr<orvel::properties::StringsContainerPropertyValueSelecter>
    make_special_opponent_name_selecter();

    // DuelStanding
    std::vector<std::string> opponents_in_use() const override;
    std::int32_t current_position() const override;
    std::string current_opponent() const override;
    // DuelWindow: open from the attach to the close of the duel screen, so
    // that nothing finished meanwhile (a task set) opens over the duel.
    bool duel_window_open() const override { return duel_control_ != nullptr; }

    // The mode word of the game's mode: "casual", "hardcore" or
    // "unknown_game_mode".
    static std::string mode_word(std::int32_t game_mode);

    bool preload_running() const { return loader_thread_.joinable(); }
    // Read by a loading that wants to give up early; set while a preload is
    // being stopped.
    bool preload_stop_requested() const { return loader_stop_.load(); }
    bool delay_loaded() const { return delay_loaded_.load(); }
    // The last preload failed; it is not started again before the hero has
    // left the stadium.
    bool preload_failed() const { return preload_failed_.load(); }
    const boost::shared_ptr<orvel::kiln::Control>& duel_control() const { return duel_control_; }
    bool lists_read() const { return lists_read_; }
    bool open_requested() const { return open_requested_; }

    std::int32_t special_index = -1;
    std::uint32_t cycle_to = 0;
    std::int32_t regular_index = 0;
    std::map<std::string, OpponentPtr> opponents;
    std::vector<std::string> opponent_names;
    std::map<std::string, OpponentPtr> special_opponents;
    std::vector<std::string> special_opponent_names;
    DuelState duel_state;
    std::vector<std::string> delay_load_objects;

private:
    Scene* town() const;
    // Whether the game lets the object act now: input enabled and no dialog.
    bool game_idle() const;
    // Reads a list and brings a position that lies outside it (a saved
    // index, a list edited shorter) back inside: the regular one as past the
    // last opponent, the special one to the regular opponents.
    void read_list(const std::string& text, bool special);
    // Where the regular cycle starts again: cycle_to, kept inside the list.
    std::int32_t cycle_start() const;
    void read_delay_load_objects();
    void start_preload();
    // Stops (when `stop`) and joins a running preload.
    void join_preload(bool stop);
    void release_delay_loaded();
    void close_duel_screen();
    void dispatch(const logic::BaseAction& action) const;
    void set_music_mode(std::int32_t mode) const;

    bool lists_read_ = false;
    bool open_requested_ = false;
    boost::shared_ptr<orvel::kiln::Control> duel_control_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> properties_;
    std::thread loader_thread_;
    std::atomic<bool> delay_loaded_{false};
    std::atomic<bool> loader_done_{false};
    std::atomic<bool> loader_stop_{false};
    std::atomic<bool> preload_failed_{false};
};

} // namespace orvel::kiln_game::sun_vale
