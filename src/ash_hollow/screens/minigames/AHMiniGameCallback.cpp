/*
 * Gives a mini-game its link to the scene that started it: completion flags, resources and
 * properties. The constructor gathers the scene's and the session's resources into one object,
 * which looks things up only when the mini-game asks. That object holds both sources weakly, so a
 * request made after one has gone gets an empty answer. The scene itself is kept as a plain
 * pointer.
 */
#include "ash_hollow/screens/minigames/AHMiniGameCallback.h"

#include "ash_hollow/screens/minigames/BaseMiniGameResources.h"
#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/gui/resources/GameResources.h"
#include "game/logic/SceneLookups.h"
#include "game/logic/SceneResourcesObject.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "properties/KilnPropertyHolder.h"
#include "sun_vale/scene/Scene.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

// The resources of one mini-game: fonts by name from the game session,
// pictures and records of the scene below "mini_games/<name>". Either side
// may be gone by the time the mini-game asks.
class MiniGameSceneResources : public BaseMiniGameResources
{
public:
    MiniGameSceneResources(const std::string& prefix, const boost::weak_ptr<GameResources>& game_resources,
                           const boost::weak_ptr<sun_vale::SceneResourcesObject>& scene_resources)
        : prefix_(prefix), game_resources_(game_resources), scene_resources_(scene_resources)
    {
    }

    // The caller gets a plain pointer without a share in the font, so it stays valid only while
    // something else holds the font.
    Kiln::Font* font(const std::string& name) override
    {
        const boost::shared_ptr<GameResources> resources = game_resources_.lock();
        if (!resources)
            return nullptr;
        boost::shared_ptr<Kiln::Font> found;
        resources->get_font(found, name);
        return found.get();
    }
    ResourcesLoader::Record resource(const std::string& name) override
    {
        const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = scene_resources_.lock();
        // The loader is checked separately, as the scene's resources can exist without one; either
        // gap answers an empty record.
        if (!resources || !resources->loader())
            return {};
        // The name is appended to the prefix as it stands, with no separator added.
        return resources->loader()->find(prefix_ + name);
    }
    boost::shared_ptr<Kiln::Image> image(const std::string& name) override
    {
        const boost::shared_ptr<sun_vale::SceneResourcesObject> resources = scene_resources_.lock();
        return resources ? resources->image(prefix_ + name) : boost::shared_ptr<Kiln::Image>();
    }

private:
    std::string prefix_;
    // Weak pointers keep a mini-game from prolonging the life of the session's or the scene's
    // resources; each lookup locks one just for its own duration.
    boost::weak_ptr<GameResources> game_resources_;
    boost::weak_ptr<sun_vale::SceneResourcesObject> scene_resources_;
};

// Climbs from the scene to its game and on to the session. A null at any step gives an empty
// pointer, and font() then answers null.
boost::shared_ptr<GameResources> mini_game_session_resources(const sun_vale::Scene* scene)
{
    const logic::BaseGame* game = scene ? scene->owner() : nullptr;
    const logic::BaseGameSession* session = game ? game->owner() : nullptr;
    return session ? session->game_resources() : boost::shared_ptr<GameResources>();
}

} // namespace

// A null scene is accepted, and the resource lookups then come back empty. holder_path_ must stay
// declared before property_holder_, which is built from it: members are initialised in the order
// of their declaration.
AHMiniGameCallback::AHMiniGameCallback(sun_vale::Scene* scene, const std::string& name)
    : scene_(scene), name_(name),
      resources_(boost::make_shared<MiniGameSceneResources>(
          "mini_games/" + name, mini_game_session_resources(scene),
          scene ? sun_vale::scene_resources(*scene) : boost::shared_ptr<sun_vale::SceneResourcesObject>())),
      holder_path_("root/scenes/" + (scene ? scene->name() : std::string()) + "/mini_games/" + name),
      property_holder_(boost::make_shared<orvel::kiln::KilnPropertyHolder>(
          holder_path_, scene ? scene->name() : std::string()))
{
}

AHMiniGameCallback::~AHMiniGameCallback() = default;

bool AHMiniGameCallback::is_design_mode() const
{
    return orvel::kiln::startup_config::design_mode.get();
}

orvel::kiln::HandleResult AHMiniGameCallback::handle(const orvel::kiln::events::Event&)
{
    // Each event is reported as unhandled, whatever its type.
    return orvel::kiln::HandleResult(false);
}

} // namespace orvel::kiln_game::ash_hollow
