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
// Stored block ("IO", version 11): the version, the logic scene's block,
// days, the table's kind members, its lists, the input handler, the delayed
// actions, from 1 the character generator, from 2 the task characters, from
// 3 the tutorial, from 4 the hunger alarm's day, from 5 the marks, from 6
// the quests, 7 the inventory, 8 the requirements helper, 9 the scroll
// items, 10 the teleport flag, 11 dusk. An older block leaves the later
// fields as they were; a newer one throws IOVersionException before anything
// is read. Reading never runs the object-added hook: the table comes from
// the file.
#include "game/core/BaseScene.h"
#include "game/gui/renderables/ControllerList.h"
#include "game/logic/ActionScene.h"
#include "game/logic/DelayedActions.h"
#include "game/logic/GameScene.h"
#include "game/logic/MapInput.h"
#include "orvel/Math2D.h"
#include "sun_vale/characters/SubjectImageGenerator.h"
#include "sun_vale/scene/SceneObjectTable.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>

namespace orvel::kiln_game::gui {
class SubjectPointsHolder;
}

namespace orvel::kiln_game::sun_vale {

class BuildingScreensFactory;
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

    void set_objects_creator(const boost::shared_ptr<SceneObjectsCreatorBase>& creator) { objects_creator_ = creator; }
    const boost::shared_ptr<SceneObjectsCreatorBase>& objects_creator() const { return objects_creator_; }

    // Switches the ways the characters walk; walking characters keep theirs.
    void set_dusk(bool dusk);
    bool dusk() const { return dusk_; }
    void update_hero_ways();
    // The name of the point of `ways` nearest to the position (distances
    // truncated to integers, the smallest name among equals); empty without
    // points.
    static std::string nearest_point(const gui::SubjectPointsHolder& ways, const orvel::math::Point2<int>& position);

    // GameScene
    Entry scene_resources_object() const override;
    std::optional<HeroLook> hero_look() const override;
    void set_hero_look(const HeroLook& look, const boost::shared_ptr<SubjectImageData>& image) override;
    void apply_default_furnitures() override;
    SceneSummary summary() const override;

    // ActionScene
    logic::ActionDispatcher& action_dispatcher() override;
    void add_delayed_entry(float delay, const NamedProperties& action) override;
    bool has_mark(const std::string& name) const override { return marks.count(name) != 0; }
    std::optional<float> hero_money() const override;
    std::optional<float> hero_skill(const std::string& skill) const override;
    std::optional<bool> inventory_contains(const std::string& item) const override;
    std::optional<bool> task_completed(const std::string& task) const override;
    std::optional<bool> goods_recorded(const std::string& group, const std::string& item) const override;
    std::optional<bool> furniture_recorded(const std::string& group, const std::string& item) const override;
    std::optional<bool> skill_course_learned(const std::string& group, const std::string& course) const override;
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

private:
    ControllerList controllers_;
    boost::shared_ptr<BuildingScreensFactory> building_screens_factory_;
    Ways normal_ways_;
    Ways dusk_ways_;
    Ways current_ways_;
    DelayedActions delayed_actions_;
    boost::shared_ptr<PacketRenderables> flying_texts_;
    boost::shared_ptr<SceneObjectsCreatorBase> objects_creator_;
    bool dusk_ = false;
};

} // namespace orvel::kiln_game::sun_vale
