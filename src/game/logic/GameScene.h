#pragma once
// What the first layer's game and session need of the first layer's scene,
// declared here so that the scene (built with the first layer) plugs in and
// tests use fakes. The first layer's scene derives from logic::BaseScene and
// from this interface; the game finds it with a dynamic_cast, and a scene
// without it is run and stored but has no hero, catalogues or summary.

#include "game/core/BaseScene.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvel::io {
class OStream;
}

namespace orvel::kiln_game::sun_vale {

class SubjectImageData;

// The two set names of the hero that survive a rebuilt scene.
struct HeroLook
{
    std::string image_set;     // the set name of the hero's character image
    std::string character_set; // such as "boy_set"
};

// One character of the saved-game summary.
struct SummaryCharacter
{
    std::wstring name;
    std::int32_t value = 0;
    std::string image_set;
    boost::shared_ptr<SubjectImageData> image;
};

// What the summary of a saved game takes from its scene.
struct SceneSummary
{
    std::wstring hero_name;
    std::string faculty;
    std::int32_t days = 0;
    std::string image_set;
    boost::shared_ptr<SubjectImageData> hero_image;
    std::vector<SummaryCharacter> characters;
    std::string job_name;
    std::int32_t wage = 0;
};

class GameScene
{
public:
    virtual ~GameScene() = default;

    // The scene's scene-resources object (empty when it has none).
    virtual logic::BaseScene::Entry scene_resources_object() const = 0;
    // The same object without a reference taken, for the waiting objects'
    // check on every frame; it lives as long as the scene names it. A scene
    // that keeps the object typed answers without a cast.
    virtual logic::BaseSceneObject* scene_resources_view() const { return scene_resources_object().get(); }
    // The hero's set names; none without a hero.
    virtual std::optional<HeroLook> hero_look() const = 0;
    // Gives the hero its set names and image, lets it take its parameter
    // snapshot unless it has one, and hands the image to the scene.
    virtual void set_hero_look(const HeroLook& look, const boost::shared_ptr<SubjectImageData>& image) = 0;
    // The furniture catalogue applies the default furnitures of the scene's name.
    virtual void apply_default_furnitures() = 0;
    // The summary fields taken from the scene, hero, characters and jobs.
    virtual SceneSummary summary() const = 0;
};

} // namespace orvel::kiln_game::sun_vale
