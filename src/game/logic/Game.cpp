/*
 * Keeps the game's current scene, swaps it for a pending one during an update, and tells the
 * session's dispatcher when a scene is attached or detached. A restart, which arrives as an action
 * registered in activate(), only builds the replacement and leaves it pending; on_update() then
 * makes the switch. Once the finished flag is set, on_update() also detaches the scene and stops
 * the session's game. write() and read() save the current and pending scenes with the game's
 * counters and flags.
 */
#include "game/logic/Game.h"

#include "game/core/BaseAction.h"
#include "game/core/BaseGameSession.h"
#include "game/core/PacketActionRegistrator.h"
#include "game/core/User.h"
#include "game/logic/GameClassFactories.h"
#include "game/logic/GameLayerHooks.h"
#include "game/logic/GameScene.h"
#include "game/logic/GameSession.h"
#include "game/logic/SubjectImageData.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "orvel_kiln/StartupConfigValues.h"

#include <cmath>
#include <vector>

namespace orvel::kiln_game::sun_vale {

namespace {

const logic::ActionId attach_scene_action("attach_scene");
const logic::ActionId detach_scene_action("detach_scene");
const logic::ActionId restart_current_scene_action("restart_current_scene");

// Raise this when a field is added at the end of the block, and read the new field only from that
// version on, as read() does for the last three.
constexpr std::int32_t game_block_version = 3;

const logic::GameClassRegistration<Game, 2> game_registration("class orvel::kiln_game::sun_vale::Game");

GameScene* game_scene(const boost::shared_ptr<logic::BaseScene>& scene)
{
    // Gives null for an empty pointer as well as for a scene of another type, so callers test the
    // result.
    return dynamic_cast<GameScene*>(scene.get());
}

} // namespace

Game::Game()
{
    // Without this hook there is no builder: main_scene() then yields null and a restart does
    // nothing.
    if (game_layer_hooks().make_scene_builder)
        scene_builder_ = game_layer_hooks().make_scene_builder();
}

Game::~Game() = default;

Game::SceneFactory Game::scene_factory() const
{
    return game_layer_hooks().make_scene;
}

std::int32_t Game::task_points(std::int32_t points) const
{
    // Mode 1 adds a tenth, rounded to the nearest whole point: 14 gives 15.4 and so 15, while 16
    // gives 17.6 and so 18.
    if (game_mode_ == 1)
        return static_cast<std::int32_t>(std::lround(points * 1.1));
    return points;
}

Game::ScenePtr Game::main_scene()
{
    ScenePtr scene;
    if (scene_builder_)
        scene_builder_->build_scene(scene, "main", scene_factory());
    // The current scene is always one of the game's scenes, so that it is
    // updated, activated and stored with the game.
    if (current_scene_)
        remove_object(current_scene_.get());
    // This also takes a null scene when nothing was built, after the previous one has been
    // removed. No attach action is sent from here; activate() sends it for the scene it finds.
    current_scene_ = scene;
    if (scene)
        add_object(scene);
    return scene;
}

void Game::dispatch_scene(const logic::ActionId& action, const ScenePtr& scene)
{
    // A game outside a session has nobody to tell.
    if (owner())
        owner()->dispatcher().dispatch(logic::ObjectAction(action, scene));
}

void Game::detach_current_scene()
{
    // The local copy keeps the scene alive until the end. Listeners hear of the detach while the
    // scene is still current and still among the game's objects.
    const ScenePtr scene = current_scene_;
    dispatch_scene(detach_scene_action, scene);
    remove_object(scene.get());
    current_scene_.reset();
}

void Game::on_update(float seconds)
{
    game_time_ += seconds;

    // The swap comes before the finished check, so if both are due the pending scene is attached
    // and then detached in the same update.
    if (pending_scene_) {
        if (current_scene_) {
            const std::string old_name = current_scene_->name();
            detach_current_scene();
            // A restarted scene has the same name as the old one and still needs the level's
            // properties, so they are dropped only when the name changes. Design mode keeps them
            // in either case.
            if (!orvel::kiln::startup_config::design_mode.get() && pending_scene_->name() != old_name &&
                game_layer_hooks().unregister_level_properties)
                game_layer_hooks().unregister_level_properties(old_name);
        }
        current_scene_ = pending_scene_;
        pending_scene_.reset();
        // The scene is made current and added to the game before the attach action goes out, so
        // listeners find it in place.
        add_object(current_scene_);
        dispatch_scene(attach_scene_action, current_scene_);
    }

    if (finished_) {
        if (current_scene_)
            detach_current_scene();
        if (logic::BaseGameSession* session = owner()) {
            // The user is fetched before stop_game(), so that the saved game can still be deleted
            // for that user afterwards.
            const boost::shared_ptr<logic::User> user = session->user();
            // stop_game releases the session's hold on this game: keep it
            // alive until this update returns.
            const boost::shared_ptr<logic::BaseGame> self = session->game();
            session->stop_game();
            if (auto* saving = dynamic_cast<GameSession*>(session); saving && user)
                saving->delete_saved_game(user);
        }
        return;
    }

    // By now a pending scene has become current, so a restart requested before this update gets
    // its default furniture on the new scene, not on the old one.
    if (apply_default_furnitures_) {
        if (GameScene* scene = game_scene(current_scene_))
            scene->apply_default_furnitures();
        apply_default_furnitures_ = false;
    }
}

void Game::activate()
{
    logic::BaseGame::activate();
    if (owner()) {
        // The handler captures a bare this, so the registrator belongs to the game and is dropped
        // in deactivate().
        registrator_ = std::make_unique<logic::PacketActionRegistrator>(owner()->dispatcher());
        registrator_->register_action(restart_current_scene_action,
                                      [this](const logic::BaseAction&) { restart_current_scene(); });
    }
    if (current_scene_)
        dispatch_scene(attach_scene_action, current_scene_);
}

void Game::deactivate()
{
    logic::BaseGame::deactivate();
    if (current_scene_)
        dispatch_scene(detach_scene_action, current_scene_);
    registrator_.reset();
    input_enabled_ = false;
}

void Game::restart_current_scene()
{
    // Both are needed: the current scene supplies the name to rebuild, and the builder does the
    // work.
    if (!current_scene_ || !scene_builder_)
        return;
    GameScene* old_scene = game_scene(current_scene_);
    std::optional<HeroLook> look;
    logic::BaseScene::Entry old_resources;
    if (old_scene) {
        look = old_scene->hero_look();
        old_resources = old_scene->scene_resources_object();
        // From here until they are inserted again, old_resources is what keeps the loaded
        // resources alive, as the scene no longer holds them.
        if (old_resources)
            current_scene_->remove_object(old_resources.get());
    }

    ScenePtr rebuilt;
    scene_builder_->build_scene(rebuilt, current_scene_->name(), scene_factory());
    if (!rebuilt) {
        // Nothing to switch to: the old scene keeps its resources.
        if (old_resources)
            current_scene_->insert_object(old_resources, 0);
        return;
    }
    // The old scene stays current until on_update() swaps it out, so a handler can ask for a
    // restart without removing the scene at that moment.
    pending_scene_ = rebuilt;

    GameScene* new_scene = game_scene(rebuilt);
    if (new_scene) {
        // The new scene keeps the resources already loaded; the old one takes
        // the fresh, unloaded set with it.
        const logic::BaseScene::Entry new_resources = new_scene->scene_resources_object();
        // The fresh set leaves the new scene before the loaded one goes in, so the new scene never
        // holds both.
        if (new_resources)
            rebuilt->remove_object(new_resources.get());
        if (old_resources)
            rebuilt->insert_object(old_resources, 0);
        if (new_resources)
            current_scene_->insert_object(new_resources, 0);
    } else if (old_resources) {
        // The rebuilt scene is not a GameScene and cannot take the resources over, so the old
        // scene gets them back.
        current_scene_->insert_object(old_resources, 0);
    }

    if (new_scene && look) {
        boost::shared_ptr<SubjectImageData> image;
        const SubjectImageHooks& hooks = subject_image_hooks();
        // Without a hook the image stays null and the look is passed on with no image. Outside a
        // session the hook gets null game resources.
        if (hooks.make)
            image = hooks.make(look->image_set, owner() ? owner()->game_resources() : nullptr);
        new_scene->set_hero_look(*look, image);
    }
    apply_default_furnitures_ = true;
}

void Game::write(orvel::io::OStream& stream) const
{
    stream.write_raw32(game_block_version);
    logic::BaseGame::write(stream);
    // The names go ahead of the scenes because read() must register each level's properties before
    // it reads the scene objects. Saving between a restart and the next update stores the same
    // name twice.
    std::vector<std::string> names;
    if (current_scene_)
        names.push_back(current_scene_->name());
    if (pending_scene_)
        names.push_back(pending_scene_->name());
    stream.write_raw32(static_cast<std::int32_t>(names.size()));
    for (const std::string& name : names)
        stream.write_string(name);
    orvel::io::write_shared_ptr(stream, current_scene_);
    orvel::io::write_shared_ptr(stream, pending_scene_);
    stream.write_float(game_time_);
    stream.write_bool(finished_);
    stream.write_raw32(game_mode_);
    stream.write_raw32(points_);
    stream.write_bool(tutorial_enabled_);
}

void Game::read(orvel::io::IStream& stream)
{
    // A newer block is refused: its fields would be read as this version's.
    const std::int32_t version = orvel::io::read_version(stream, "IO", game_block_version);
    logic::BaseGame::read(stream);
    const std::int32_t count = stream.read_count(false);
    for (std::int32_t i = 0; i < count && stream.good(); ++i) {
        std::string name;
        stream.read_string(name);
        if (!stream.good())
            return;
        // The names become property paths and level folders.
        if (!logic::is_safe_scene_name(name)) {
            // Marking the stream as failed makes the load itself fail, and returning here keeps
            // the name from being registered.
            stream.add_state_text(orvel::io::Stream::failed,
                                  "The scene name \"" + name + "\" read from a saved game is not a plain name.");
            return;
        }
        if (game_layer_hooks().register_level_properties)
            game_layer_hooks().register_level_properties(name);
    }
    // Catches a failed count or base block, where the loop above never runs.
    if (!stream.good())
        return;
    orvel::io::read_shared_ptr(stream, current_scene_);
    orvel::io::read_shared_ptr(stream, pending_scene_);
    stream.read_float(game_time_);
    stream.read_bool(finished_);
    // Fields newer than the block keep their present values: a version 1 block sets the game mode
    // but leaves the points and the tutorial flag alone.
    if (version >= 1)
        stream.read_raw32(game_mode_);
    if (version >= 2)
        stream.read_raw32(points_);
    if (version >= 3)
        stream.read_bool(tutorial_enabled_);
}

} // namespace orvel::kiln_game::sun_vale
