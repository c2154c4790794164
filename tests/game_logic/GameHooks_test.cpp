// Stored names, factories and hooks of the game test classes.

#include "GameTestObjects.h"

#include "game/logic/GameLayerHooks.h"
#include "orvel/Factory.h"
#include "win/type_names.h"

namespace {

// A class's stored name and its factory are registered with the same string here, so a rename has
// to change both lines of the pair.
platform::TypeNameRegistration<game_test::FakeScene> scene_name("class game_test::FakeScene");
orvel::Factory<game_test::FakeScene> scene_factory("class game_test::FakeScene");
platform::TypeNameRegistration<game_test::ResourcesObject> resources_name("class game_test::ResourcesObject");
orvel::Factory<game_test::ResourcesObject> resources_factory("class game_test::ResourcesObject");
platform::TypeNameRegistration<game_test::FailingObject> failing_name("class game_test::FailingObject");
orvel::Factory<game_test::FailingObject> failing_factory("class game_test::FailingObject");

} // namespace

namespace game_test {

using namespace orvel::kiln_game::sun_vale;

// Fills the process-wide hooks with fakes that write to the journal, and clears the journal last
// so that a test starts from an empty one.
void install_game_hooks()
{
    GameLayerHooks& layer = game_layer_hooks();
    layer.make_scene = [](const std::string& name) { return boost::make_shared<FakeScene>(name); };
    layer.make_scene_builder = [] { return boost::make_shared<FakeBuilder>(); };
    layer.register_level_properties = [](const std::string& name) { game_journal().push_back("register:" + name); };
    layer.unregister_level_properties = [](const std::string& name) {
        game_journal().push_back("unregister:" + name);
    };
    SubjectImageHooks& images = subject_image_hooks();
    // An image is stored as its tag alone, one string, so the empty string from write_empty reads
    // back as an image without a tag.
    images.read = [](orvel::io::IStream& stream) {
        auto image = boost::make_shared<TagImage>();
        stream.read_string(image->tag);
        return boost::shared_ptr<SubjectImageData>(image);
    };
    images.write_empty = [](orvel::io::OStream& stream) { stream.write_string(""); };
    // The picture returned is null, so tests look at the journal instead: tag "hero", set
    // "girl_look" and part "head" give "compose:hero:girl_look:head". The cast holds because read
    // and make produce only TagImage.
    images.compose = [](const SubjectImageData& image, const std::string& set, const std::string& part,
                        const boost::shared_ptr<orvel::kiln_game::GameResources>&) {
        game_journal().push_back("compose:" + static_cast<const TagImage&>(image).tag + ":" + set + ":" + part);
        return boost::shared_ptr<Kiln::Image>();
    };
    images.make = [](const std::string& set, const boost::shared_ptr<orvel::kiln_game::GameResources>&) {
        return boost::shared_ptr<SubjectImageData>(boost::make_shared<TagImage>("made_" + set));
    };
    game_journal().clear();
}

void remove_game_hooks()
{
    // Assigning fresh structs also drops hooks a test added itself, such as make_high_scores with
    // its references to the test's locals.
    game_layer_hooks() = GameLayerHooks();
    subject_image_hooks() = SubjectImageHooks();
    game_journal().clear();
}

} // namespace game_test
