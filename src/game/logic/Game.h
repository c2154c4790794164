#pragma once
// orvel::kiln_game::sun_vale::Game: the first layer's game and the root
// object of a saved game. It owns the one current scene of the town, swaps
// scenes only at the start of its next update ("detach_scene" for the old
// scene strictly before "attach_scene" for the new one), counts the game
// time and the player's points, and, once finished, removes its scene, stops
// itself through the session and deletes the player's saved game.
//
// Stored block (version 3): the BaseGame block, the scene names (current,
// then pending), both scenes as shared references, game time, finished, game
// mode (since 1), points (since 2), tutorial flag (since 3); a newer block
// is refused with orvel::io::IOVersionException ("IO"). Names read that
// are not plain names fail the stream before any level properties are
// registered for them. Main thread only.

#include "game/core/ActionId.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseScene.h"
#include "game/logic/SceneBuilderBase.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>

namespace orvel::kiln_game::logic {
class PacketActionRegistrator;
}

namespace orvel::kiln_game::sun_vale {

class Game : public logic::BaseGame
{
public:
    using SceneFactory = SceneBuilderBase::SceneFactory;
    using ScenePtr = boost::shared_ptr<logic::BaseScene>;

    Game();
    ~Game() override;

    void write(orvel::io::OStream& stream) const override;
    void read(orvel::io::IStream& stream) override;
    void on_update(float seconds) override;
    void activate() override;
    void deactivate() override;
    // Makes a new scene of a name: the first layer's scene here.
    virtual SceneFactory scene_factory() const;

    // Builds the scene "main" and makes it the current scene of the game
    // (replacing and removing any), without "attach_scene"; returns it.
    ScenePtr main_scene();

    float game_time() const { return game_time_; }
    bool finished() const { return finished_; }
    void set_finished(bool finished) { finished_ = finished; }
    bool input_enabled() const { return input_enabled_; }
    void set_input_enabled(bool enabled) { input_enabled_ = enabled; }
    std::int32_t game_mode() const { return game_mode_; }
    void set_game_mode(std::int32_t mode) { game_mode_ = mode; }
    bool tutorial_enabled() const { return tutorial_enabled_; }
    void set_tutorial_enabled(bool enabled) { tutorial_enabled_ = enabled; }
    std::int32_t points() const { return points_; }
    void set_points(std::int32_t points) { points_ = points; }
    // Points of a completed task: 1.1 times as many in game mode 1, rounded.
    std::int32_t task_points(std::int32_t points) const;
    const ScenePtr& current_scene() const { return current_scene_; }
    const ScenePtr& pending_scene() const { return pending_scene_; }
    // Requests a scene switch at the start of the next update.
    void set_pending_scene(const ScenePtr& scene) { pending_scene_ = scene; }
    bool apply_default_furnitures() const { return apply_default_furnitures_; }
    const boost::shared_ptr<SceneBuilderBase>& scene_builder() const { return scene_builder_; }
    void set_scene_builder(const boost::shared_ptr<SceneBuilderBase>& builder) { scene_builder_ = builder; }

protected:
    // "restart_current_scene": rebuilds the current scene as the pending one.
    void restart_current_scene();

private:
    void dispatch_scene(const logic::ActionId& action, const ScenePtr& scene);
    void detach_current_scene();

    float game_time_ = 0.0f;
    bool finished_ = false;
    bool input_enabled_ = false;
    std::int32_t game_mode_ = 0;
    bool tutorial_enabled_ = true;
    std::int32_t points_ = 0;
    ScenePtr current_scene_;
    ScenePtr pending_scene_;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
    bool apply_default_furnitures_ = false;
    boost::shared_ptr<SceneBuilderBase> scene_builder_;
};

} // namespace orvel::kiln_game::sun_vale
