#pragma once
// The chain of task sets of a scene, described under
// "root/scenes/<scene>/tasks": one set is current, its tasks (made by the
// task factory from the set's "tasks" list) live in the scene, and when all
// of them are complete (or, in hardcore mode, every opponent has finished
// the set first) and no building, sleep window, duel window or tasks window
// is up, the completion sequence runs: the open windows close, the trophy
// room and the winner window open, the hero and the opponents get the
// bonuses of their places once per set and the game is saved. When the
// winner stage is over the set is finished: its trophy is recorded, its
// tasks leave the scene, its "on_complete" actions run (normally
// activating the next set), "task_set_complete" is sent and the tasks
// window of the new set opens on the next update (or, for the free-play
// set of a single have_fun task, the final window, held still under the
// trophy room until the room has closed), and the game is saved again. A
// set's "on_start" actions run once no dialog, pop-up or tasks window is up.
//
// Custom actions handled: "activate_task_set" (name), "subject_talked"
// (subject_name, building_name: sent on as "subject_talked"), "open_screen"
// (name "tasks" or "task_progress") and "close_screen". The developer cheat
// "cheat_tasks_complete" finishes the set (F11; through the windows and
// rewards only with Control) or completes every current task but the talk
// tasks (F12); its requests last one frame.
//
// Stored block ("IO", version 6): the version, the scene object's block,
// the activations, the current tasks as shared references, set finished,
// then from 1 the tasks-window flag, 2 the opponents' days, 3 rewards
// given, 4 start pending, 5 the trophies, 6 the free-play flag. An older
// block leaves the later fields as they are; a newer one throws
// IOVersionException before anything else is read. Counts are checked
// against the bytes left. Main thread only; activate_task_set may run
// inside a dispatch and inside on_update.
#include "sun_vale/hero/HeroLookups.h"
#include "sun_vale/scene/SceneObject.h"
#include "sun_vale/tasks/CurrentTasks.h"
#include "sun_vale/tasks/Trophies.h"

#include "game/logic/ActionLanguage.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvel::kiln {
class Control;
class KilnPropertyHolder;
} // namespace orvel::kiln
namespace orvel::kiln_game {
class BaseRenderable;
}
namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
struct BaseAction;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class BaseTaskSceneObject;
class FinalScreenControl;
class MoveControlsController;
class Scene;
class TaskWinnerScreenControl;
class TrophyRoomScreenControl;

class TasksSceneObject : public SceneObject, public CurrentTasks, public TaskSetControl
{
public:
    static constexpr std::int32_t io_version = 6;

    TasksSceneObject();
    ~TasksSceneObject() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    void on_ready() override;

    // A derived layer shows its own windows instead.
    virtual bool uses_trophy_room_screen() const { return true; }
    virtual bool uses_task_winner_screen() const { return true; }
    virtual bool uses_survey() const { return true; }
    virtual boost::shared_ptr<orvel::kiln::Control> create_screen_control(Scene& scene);

    // Replaces the current set; an empty name only removes the current
    // tasks and reloads the current set's action lists.
    void activate_task_set(const std::string& name) override;
    // A result is being presented: the winner window, the trophy room or the
    // final window is up.
    bool presenting_result() const override;
    // The last activated set's name; empty before the first activation.
    std::string current_task_set() const;
    bool is_task_set_finished(const std::string& name) const;
    // The bonuses of the 0-based place; none from place 5 on (an unplaced
    // hero, -1, is far outside).
    float morale_bonus_for_place(std::uint32_t place) const;
    std::uint32_t score_bonus_for_place(std::uint32_t place) const;

    void on_action(const logic::BaseAction& action);
    // The text of a set's "tasks" list: the tasks are made anew.
    void on_tasks_list(const std::string& text);

    // CurrentTasks: the live tasks of the current set, in list order.
    const TaskList& current_tasks() const override;
    const std::vector<boost::weak_ptr<BaseTaskSceneObject>>& current_task_refs() const
    {
        return current_tasks_;
    }

    const std::vector<TaskSetActivation>& activations() const { return activations_; }
    const std::vector<Trophies::Trophy>& trophies() const { return trophies_; }
    const std::vector<float>& opponent_days() const { return opponent_days_; }
    // The start day of the current set (0 before any) and the days the
    // opponent of the 1-based rank needs for it (0 outside the list).
    float current_start_day() const;
    float opponent_days_for_rank(std::uint32_t rank) const;
    const std::vector<float>& morale_bonus() const { return morale_bonus_; }
    const std::vector<std::uint32_t>& score_bonus() const { return score_bonus_; }
    const ActionVector& on_complete_actions() const { return on_complete_actions_; }
    const ActionVector& on_start_actions() const { return on_start_actions_; }

    bool final_set_reached() const { return final_set_reached_; }
    bool tasks_screen_shown() const { return tasks_screen_shown_; }
    bool start_pending() const { return start_pending_; }
    bool set_finished() const { return set_finished_; }
    bool rewards_given() const { return rewards_given_; }
    const boost::shared_ptr<orvel::kiln::Control>& tasks_screen() const { return tasks_screen_; }
    const boost::shared_ptr<orvel::kiln::Control>& task_progress_screen() const
    {
        return task_progress_screen_;
    }
    const boost::shared_ptr<TrophyRoomScreenControl>& trophy_room() const { return trophy_room_; }
    const boost::shared_ptr<TaskWinnerScreenControl>& winner_screen() const { return winner_screen_; }
    const boost::shared_ptr<FinalScreenControl>& final_screen() const { return final_screen_; }
    const boost::shared_ptr<BaseRenderable>& icon_renderable() const { return icon_renderable_; }
    MoveControlsController* arrive_controller() const { return arrive_controller_.get(); }

private:
    Scene* town() const;
    void remove_current_tasks();
    void load_on_complete_actions();
    void load_on_start_actions();
    void load_actions(const std::string& node, boost::shared_ptr<orvel::kiln::KilnPropertyHolder>& holder,
                      ActionVector& actions);
    void read_opponent_days();
    void run_one(const std::string& kind, const std::vector<std::pair<std::string, std::string>>& values);
    void run_custom_action(const NamedProperties& properties);
    bool start_conditions_hold() const;
    bool completion_conditions_hold() const;
    bool opponents_finished_first() const;
    bool all_tasks_complete() const;
    void finish_set();
    Trophies::Trophy fill_trophy() const;

    // Windows, rewards and saving.
    void window_bookkeeping();
    void completion_sequence();
    void give_rewards(std::int32_t place);
    void open_tasks_screen();
    void open_task_progress_screen();
    void close_screens();
    void open_final_screen();
    void slide_in(const boost::shared_ptr<orvel::kiln::Control>& control, const std::string& name,
                  std::int32_t container, std::int32_t order);
    void attach(orvel::kiln::Control* control, std::int32_t container, std::int32_t order);
    void dispatch_plain(const char* id);
    void set_music(std::int32_t mode);
    void save_game();
    std::int32_t game_mode() const;

    std::vector<boost::weak_ptr<BaseTaskSceneObject>> current_tasks_;
    mutable TaskList current_list_;
    std::vector<TaskSetActivation> activations_;
    bool final_set_reached_ = false;
    std::vector<Trophies::Trophy> trophies_;
    std::vector<float> opponent_days_;
    boost::shared_ptr<TrophyRoomScreenControl> trophy_room_;
    boost::shared_ptr<orvel::kiln::Control> tasks_screen_;
    boost::shared_ptr<orvel::kiln::Control> task_progress_screen_;
    bool tasks_screen_shown_ = false;
    bool winner_stage_done_ = false;
    bool trophy_stage_done_ = false;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> set_tasks_holder_;
    ActionVector on_complete_actions_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> on_complete_holder_;
    ActionVector on_start_actions_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> on_start_holder_;
    bool start_pending_ = false;
    bool set_finished_ = false;
    bool rewards_given_ = false;
    bool cheat_finish_set_ = false;
    bool cheat_with_rewards_ = false;
    bool cheat_complete_tasks_ = false;
    std::vector<float> morale_bonus_;
    std::vector<std::uint32_t> score_bonus_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> tasks_holder_;
    boost::shared_ptr<BaseRenderable> icon_renderable_;
    boost::shared_ptr<TaskWinnerScreenControl> winner_screen_;
    boost::shared_ptr<FinalScreenControl> final_screen_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::unique_ptr<MoveControlsController> arrive_controller_;
    // Sets named in a "tasks" list read but missing from the description,
    // logged once each.
    std::vector<std::string> missing_sets_logged_;
};

} // namespace orvel::kiln_game::sun_vale
