#pragma once
// The first layer's town scene: the logic scene (its ordered objects and
// their lifecycle) with the typed object table, waiting for its resources,
// the normal and dusk ways its characters walk, delayed custom actions, the
// day counter, marks and the small saved state of the town.
//
// Nothing of the scene runs in a frame until its resources object has loaded
// everything; the objects get their on_ready (SceneObject) when they are
// activated with complete resources or in the first frame after loading.
// An object activated in a started scene is made ready but not started.
//
// While active the scene answers its own actions (handle_action): the days,
// money spent, the developer overlay of the ways, and the custom actions of the XML
// action language that it knows (dusk, showing objects and dialogs, marks,
// the next dialog page, the hero's money), and shows the flying pictures of
// money and time spent and of the hunger alarm. Its dialogs run one at a time on its dialog
// manager, whose sounds come from the scene's resources (those loaded again
// for a dialog are released once no dialog runs) or the level's sound
// folder.
//
// Stored block ("IO", version 11): the version, the logic scene's block,
// days, the table's kind members, its lists, the input handler, the delayed
// actions, from 1 the character generator, from 2 the task characters, from
// 3 the tutorial, from 4 the hunger alarm's day, from 5 the marks, from 6
// the quests, 7 the inventory, 8 the requirements helper, 9 the scroll
// items, 10 the teleport flag, 11 dusk. An older block leaves the later
// fields as they were; a newer one throws IOVersionException before anything
// is read. Reading never runs the object-added hook: the table comes from
// the file. A block read whole places the map objects by the level's layout
// again, as a build does (their places are not saved).
#include "game/core/BaseScene.h"
#include "game/gui/dialogs/DialogManager.h"
#include "game/gui/renderables/ControllerList.h"
#include "game/logic/ActionScene.h"
#include "game/logic/DelayedActions.h"
#include "game/logic/GameScene.h"
#include "game/logic/MapInput.h"
#include "orvel/Math2D.h"
#include "sun_vale/characters/SubjectImageGenerator.h"
#include "sun_vale/hero/NotEatAlarm.h"
#include "sun_vale/scene/SceneObjectTable.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Kiln {
class Image;
class MemoryImage;
} // namespace Kiln
namespace orvel::kiln_game::gui {
class DesignSubjectWaysControl;
class SubjectPointsHolder;
class WayWalkController;
} // namespace orvel::kiln_game::gui
namespace orvel::kiln_game::logic {
struct BaseAction;
class PacketActionRegistrator;
} // namespace orvel::kiln_game::logic

namespace orvel::kiln_game::sun_vale {

class BuildingSceneObject;
class BuildingScreensFactory;
class NotEatAlarmRenderable;
class PacketRenderables;
class SceneObjectsCreatorBase;

class Scene : public logic::BaseScene,
              public SceneObjectTable,
              public GameScene,
              public ActionScene,
              public MapInputSource
{
public:
    using Ways = boost::shared_ptr<gui::SubjectPointsHolder>;

    static constexpr std::int32_t version = 11;

    // For reading a saved scene: no objects creator.
    Scene();
    // For a new game: with the first layer's objects creator.
    explicit Scene(const std::string& name);
    ~Scene() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    // The input handler exists while the scene is attached to a game.
    void on_added() override;
    void on_removed() override;
    void activate() override;
    void deactivate() override;
    void on_object_added(const Entry& entry) override;
    void on_object_removed(const Entry& entry) override;
    // Runs the object's readiness step; does not start it.
    void on_object_activated(const Entry& entry) override;
    void on_object_deactivated(const Entry& entry) override;

    // The factories the builder adds from (the second layer makes its own
    // classes); an empty pointer makes nothing.
    virtual boost::shared_ptr<logic::BaseSceneObject> create_quests();
    virtual boost::shared_ptr<logic::BaseSceneObject> create_tasks();
    virtual boost::shared_ptr<logic::BaseSceneObject> create_hero();
    virtual boost::shared_ptr<logic::BaseSceneObject> create_duel_opponents();
    virtual boost::shared_ptr<logic::BaseSceneObject> create_spells();
    virtual boost::shared_ptr<logic::BaseSceneObject> create_inventory();
    virtual boost::shared_ptr<logic::BaseSceneObject> create_tutorial();
    virtual boost::shared_ptr<logic::BaseInputHandler> create_input_handler();
    virtual boost::shared_ptr<BuildingScreensFactory> create_building_screens_factory();

    void set_objects_creator(const boost::shared_ptr<SceneObjectsCreatorBase>& creator)
    {
        objects_creator_ = creator;
    }
    const boost::shared_ptr<SceneObjectsCreatorBase>& objects_creator() const { return objects_creator_; }

    // Switches the ways the characters walk; walking characters keep theirs.
    void set_dusk(bool dusk);
    bool dusk() const { return dusk_; }
    // After a dusk change: a standing hero (or, without a hero, the scene)
    // takes the current set of ways at its nearest point; a walking hero
    // keeps the ways it walks.
    void update_hero_ways();
    // The switch of update_hero_ways for one walker: nothing while it walks;
    // otherwise the current ways follow dusk and the walker is put at their
    // point nearest to where it stands.
    void switch_walker_ways(gui::WayWalkController& walker);
    // The name of the point of `ways` nearest to the position (distances
    // truncated to integers, the smallest name among equals); empty without
    // points.
    static std::string nearest_point(const gui::SubjectPointsHolder& ways,
                                     const orvel::math::Point2<int>& position);

    // The first building (by name) that is alive and whose screens include
    // the screen; empty when none does.
    boost::weak_ptr<BuildingSceneObject> find_building_by_screen(const std::string& screen) const;

    // The scene's own answer to the actions it registers while active.
    void handle_action(const logic::BaseAction& action);
    gui::DialogManager& dialogs() { return dialogs_; }
    const gui::DialogManager& dialogs() const { return dialogs_; }
    // Whether the current dialog is an opponent's ("dialogs/opponent/").
    bool opponent_dialog_active() const;
    // The scene's resources loaded again for dialogs, released when no
    // dialog runs.
    const std::set<std::string>& dialog_sounds() const { return dialog_sounds_; }
    // The dialog manager's sound: "sounds/<name>" of the scene's resources,
    // else the level's sound file; the play handle (0: nothing plays).
    int play_dialog_sound(const std::string& name);
    const boost::shared_ptr<gui::DesignSubjectWaysControl>& design_ways_control() const
    {
        return design_ways_control_;
    }
    // The opponent's framed dialog portrait, made once per scene; empty when
    // the opponent has no generated character.
    boost::shared_ptr<Kiln::Image> opponent_frame(const std::string& opponent);
    // The portrait cut out by the mask (placed at -offset) and set into the
    // window image at the offset; missing window or mask images leave their
    // part out.
    static boost::shared_ptr<Kiln::MemoryImage> compose_opponent_frame(Kiln::Image& character,
                                                                       const orvel::math::Vector2<int>& offset,
                                                                       Kiln::Image* window, Kiln::Image* mask);
    const std::map<std::string, boost::shared_ptr<Kiln::Image>>& opponent_frames() const { return opponent_frames_; }

    // The hunger alarm on show and the hero's time units when it appeared;
    // it finishes in the first frame in which the hero's time units differ.
    boost::weak_ptr<NotEatAlarmRenderable> alarm_renderable;
    float alarm_time_units = 0;

    // GameScene
    Entry scene_resources_object() const override;
    logic::BaseSceneObject* scene_resources_view() const override;
    std::optional<HeroLook> hero_look() const override;
    void set_hero_look(const HeroLook& look, const boost::shared_ptr<SubjectImageData>& image) override;
    void apply_default_furnitures() override;
    SceneSummary summary() const override;

    // ActionScene. The catalogue questions are answered by the catalogues,
    // the hero's by its HeroView, task_completed by the tasks object's
    // current list (CurrentTasks); each is none while its object is missing
    // or does not offer that view. The inventory answer stays none until the
    // inventory lands.
    logic::ActionDispatcher& action_dispatcher() override;
    void add_delayed_entry(float delay, const NamedProperties& action) override;
    bool has_mark(const std::string& name) const override { return marks.count(name) != 0; }
    std::optional<float> hero_money() const override;
    std::optional<float> hero_skill(const std::string& skill) const override;
    std::optional<bool> inventory_contains(const std::string& item) const override;
    std::optional<bool> task_completed(const std::string& task) const override;
    std::optional<bool> goods_recorded(const std::string& group, const std::string& item) const override;
    std::optional<bool> furniture_recorded(const std::string& group, const std::string& item) const override;
    std::optional<bool> skill_course_learned(const std::string& group,
                                             const std::string& course) const override;
    std::optional<bool> job_expert(const std::string& job) const override;

    // MapInputSource
    std::size_t clickable_count() const override { return materials.size(); }
    boost::shared_ptr<ClickableMapObject> clickable(std::size_t index) const override;
    bool map_input_enabled() const override;

    // Whether the resources object (if any) has loaded everything.
    bool resources_loaded() const;

    const boost::shared_ptr<BuildingScreensFactory>& building_screens_factory() const
    {
        return building_screens_factory_;
    }
    const Ways& normal_ways() const { return normal_ways_; }
    const Ways& dusk_ways() const { return dusk_ways_; }
    const Ways& current_ways() const { return current_ways_; }
    const DelayedActions& delayed_actions() const { return delayed_actions_; }
    ControllerList& controllers() { return controllers_; }
    const boost::shared_ptr<PacketRenderables>& flying_texts() const { return flying_texts_; }

    std::int32_t days = 0;
    std::set<std::string> marks;
    std::set<std::string> task_characters;
    // The day of the last hunger alarm (-1: none yet).
    std::int32_t not_eat_alarm_day = -1;
    // Asked by the hero and the activity screens before time is spent.
    NotEatAlarm not_eat_alarm{*this};
    // The name of the building whose screen is up; not saved.
    std::string current_building;
    std::map<std::string, std::set<std::string>> scroll_items;
    bool scroll_items_forced = false;
    bool teleport_shown = false;
    // The town's generated characters, saved with the scene; bound to the
    // session's game resources while the scene is active. Mutable: asking
    // for a character's name or look makes it on first use, also while a
    // summary is taken.
    mutable SubjectImageGenerator character_generator;
    // A character's part-set name ("boy_set", "girl_set") by character
    // name, filled by the task-race opponents; not saved. It is the
    // generator's own table, so the opponents' characters get their sets.
    std::map<std::string, std::string>& character_sets = character_generator.character_sets;

protected:
    // The hero's walker and time units, once the hero has them.
    virtual gui::WayWalkController* hero_walker() const;
    virtual std::optional<float> hero_time_units() const;
    // The opponents' names in catalogue order, once the scene has them.
    virtual std::vector<std::string> opponent_names() const;
    // The generated character of an opponent (its picture and whether it is
    // drawn from the boys' set), once the scene has a character generator.
    virtual boost::shared_ptr<Kiln::Image> opponent_character(const std::string& opponent, bool& boy) const;
    // Whether the building's screen group holds the screen, once buildings
    // have screen groups.
    virtual bool building_has_screen(const BuildingSceneObject& building, const std::string& screen) const;

private:
    void on_dialog_shown();
    void run_custom_action(const NamedProperties& action);
    void toggle_design_ways();
    // The lost-money animation (while active) and the sound.
    void show_money_spent();
    void push_dialog(const std::string& name);
    void spend_money(float value);
    void make_job(float earned);
    void show_spent_stat(const std::string& name);
    void show_not_eat_alarm();
    void dress_opponent_dialog();
    // This scene's entry in its game, empty outside a game.
    boost::shared_ptr<logic::BaseScene> self() const;

    ControllerList controllers_;
    boost::shared_ptr<BuildingScreensFactory> building_screens_factory_;
    Ways normal_ways_;
    Ways dusk_ways_;
    Ways current_ways_;
    DelayedActions delayed_actions_;
    boost::shared_ptr<PacketRenderables> flying_texts_;
    boost::shared_ptr<SceneObjectsCreatorBase> objects_creator_;
    gui::DialogManager dialogs_;
    std::set<std::string> dialog_sounds_;
    boost::shared_ptr<logic::PacketActionRegistrator> registrator_;
    boost::shared_ptr<gui::DesignSubjectWaysControl> design_ways_control_;
    std::map<std::string, boost::shared_ptr<Kiln::Image>> opponent_frames_;
    bool dusk_ = false;
};

} // namespace orvel::kiln_game::sun_vale
