#pragma once
// A first-layer scene for the game and session tests: a BaseScene with the
// GameScene view (hero look, resources object of the test's kind or the
// real one, summary), subject images that store a tag, and a scene builder
// that makes scenes with a resources object. Hooks record what they are
// asked into game_journal().

#include "LogicTestObjects.h"

#include "game/core/BaseScene.h"
#include "game/logic/GameScene.h"
#include "game/logic/SceneBuilderBase.h"
#include "game/logic/SceneResourcesObject.h"
#include "game/logic/SubjectImageData.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <boost/make_shared.hpp>

#include <stdexcept>
#include <string>
#include <vector>

namespace game_test {

inline std::vector<std::string>& game_journal()
{
    static std::vector<std::string> events;
    return events;
}

class TagImage : public orvel::kiln_game::sun_vale::SubjectImageData
{
public:
    explicit TagImage(const std::string& tag = "") : tag(tag) {}
    void write(orvel::io::OStream& stream) const override { stream.write_string(tag); }
    std::string tag;
};

// Stands in for the resources object of a scene.
class ResourcesObject : public logic_test::RecordingObject
{
public:
    ResourcesObject() = default;
    explicit ResourcesObject(const std::string& name) : RecordingObject(name) {}
};

// An object whose write fails as a full disk would.
class FailingObject : public logic_test::RecordingObject
{
public:
    void write(orvel::io::OStream&) const override { throw std::runtime_error("no space left on the device"); }
};

class FakeScene : public orvel::kiln_game::logic::BaseScene, public orvel::kiln_game::sun_vale::GameScene
{
public:
    FakeScene() = default;
    explicit FakeScene(const std::string& name) : BaseScene(name) {}

    Entry scene_resources_object() const override
    {
        for (const Entry& entry : objects())
            if (dynamic_cast<ResourcesObject*>(entry.get()) ||
                dynamic_cast<orvel::kiln_game::sun_vale::SceneResourcesObject*>(entry.get()))
                return entry;
        return {};
    }
    std::optional<orvel::kiln_game::sun_vale::HeroLook> hero_look() const override
    {
        if (image_set.empty())
            return std::nullopt;
        return orvel::kiln_game::sun_vale::HeroLook{image_set, character_set};
    }
    void set_hero_look(const orvel::kiln_game::sun_vale::HeroLook& look,
                       const boost::shared_ptr<orvel::kiln_game::sun_vale::SubjectImageData>& image) override
    {
        image_set = look.image_set;
        character_set = look.character_set;
        const auto* tag = dynamic_cast<const TagImage*>(image.get());
        game_journal().push_back("hero_look:" + look.image_set + ":" + look.character_set + ":" +
                                 (tag ? tag->tag : "-"));
    }
    void apply_default_furnitures() override { game_journal().push_back("default_furnitures:" + name()); }
    orvel::kiln_game::sun_vale::SceneSummary summary() const override
    {
        orvel::kiln_game::sun_vale::SceneSummary s;
        s.hero_name = L"Ann\u00e9";
        s.faculty = "nature";
        s.days = days;
        s.image_set = image_set;
        s.hero_image = boost::make_shared<TagImage>("hero");
        s.characters.push_back({L"Bob", 7, "bob_set", boost::make_shared<TagImage>("bob")});
        s.job_name = "baker";
        s.wage = 120;
        return s;
    }

    void write(orvel::io::OStream& stream) const override
    {
        BaseScene::write(stream);
        stream.write_string(image_set);
        stream.write_string(character_set);
        stream.write_raw32(days);
    }
    void read(orvel::io::IStream& stream) override
    {
        BaseScene::read(stream);
        stream.read_string(image_set);
        stream.read_string(character_set);
        stream.read_raw32(days);
    }

    std::string image_set = "girl_look";
    std::string character_set = "girl_set";
    std::int32_t days = 3;
};

// Builds FakeScenes through the factory it is given, each with a fresh
// resources object named after the build.
class FakeBuilder : public orvel::kiln_game::sun_vale::SceneBuilderBase
{
public:
    void build_scene(boost::shared_ptr<orvel::kiln_game::logic::BaseScene>& scene, const std::string& name,
                     const SceneFactory& factory) override
    {
        ++builds;
        scene = factory ? factory(name) : boost::make_shared<FakeScene>(name);
        if (scene)
            scene->add_object(boost::make_shared<ResourcesObject>("resources" + std::to_string(builds)));
    }
    int builds = 0;
};

// Installs the test's subject image and game layer hooks for one test.
void install_game_hooks();
void remove_game_hooks();

} // namespace game_test
