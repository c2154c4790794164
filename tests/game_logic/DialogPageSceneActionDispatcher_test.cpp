// The first layer's dialog page action dispatcher over a scene with marks:
// page actions reach the scene's bus through the action language, answer
// conditions are read from the scene's property file, and the dispatcher
// keeps its scene (shared) through an object stream.

#include "ActionTestScene.h"
#include "LogicTestHelpers.h"

#include "game/core/BaseGame.h"
#include "game/core/BaseGameSession.h"
#include "game/core/BaseScene.h"
#include "game/core/Dispatchers.h"
#include "game/logic/ActionLanguage.h"
#include "game/logic/CustomAction.h"
#include "game/logic/DialogPageSceneActionDispatcher.h"
#include "orvel/Factory.h"
#include "orvel/IStream.h"
#include "orvel/OStream.h"
#include "orvel/SharedPtrIo.h"
#include "win/type_names.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <cstring>

// Named, not anonymous: the test program is built in unity batches, where
// another file's helpers of the same names share the batch.
namespace dialog_page_scene_action_dispatcher_test {

namespace dialog_test {

// A first-layer scene as the dispatcher sees it: a named scene with the
// action view, whose marks follow "set_mark" and "reset_mark".
class MarkScene : public orvel::kiln_game::logic::BaseScene, public action_test::FakeScene
{
public:
    // Default construction is what the factory registered below needs when a scene is read back
    // from a stream. The name "town" is then replaced by the stored one.
    MarkScene() : MarkScene("town") {}
    explicit MarkScene(const std::string& name) : BaseScene(name)
    {
        using orvel::kiln_game::sun_vale::CustomAction;
        // Marks change while a list is still running, which is what lets a test observe whether a
        // later record's condition is evaluated before or after an earlier record has run.
        bus.register_handler(orvel::kiln_game::logic::ActionId("custom_action"),
                             [this](const orvel::kiln_game::logic::BaseAction& a) {
                                 const auto& action = static_cast<const CustomAction&>(a);
                                 sent.push_back(action.properties.name);
                                 std::string mark;
                                 action.properties.get_value("name", mark);
                                 if (action.properties.name == "set_mark")
                                     marks.insert(mark);
                                 else if (action.properties.name == "reset_mark")
                                     marks.erase(mark);
                             });
    }

    // Names of the actions that reached the bus, in order of arrival. Records whose condition
    // failed leave no trace here.
    std::vector<std::string> sent;
};

// A saved dialog graph: the scene between the dispatchers of two dialogs.
using DialogRoot = logic_test::SceneBetween<orvel::kiln_game::gui::DialogPageActionDispatcher>;

} // namespace dialog_test

namespace {

using namespace orvel::kiln_game;
using action_test::TownProperties;
using dialog_test::MarkScene;
using sun_vale::DialogPageSceneActionDispatcher;

// The type name is what the stream writes for an object and the factory is found by that same text
// on reading, so the two strings of each class must stay identical. These objects are built at
// namespace scope and are therefore in place before the tests use them.
platform::TypeNameRegistration<MarkScene> mark_scene_name("class dialog_test::MarkScene");
orvel::Factory<MarkScene> mark_scene_factory("class dialog_test::MarkScene");
platform::TypeNameRegistration<dialog_test::DialogRoot> root_name("class dialog_test::DialogRoot");
orvel::Factory<dialog_test::DialogRoot> root_factory("class dialog_test::DialogRoot");

// The page list first takes away the mark that its second record requires. That makes the outcome
// depend on when conditions are evaluated: tested up front both records would run, tested one by
// one only the first does.
const char* const town_xml = R"(<root><dialog>
    <answer conditions="have_mark"><have_mark name="met_baker"/></answer>
    <plain/>
    <page actions="reset_mark; set_mark_2">
        <reset_mark name="met_baker"/>
        <set_mark_2 name="paid">
            <conditions conditions="have_mark"><have_mark name="met_baker"/></conditions>
        </set_mark_2>
    </page>
</dialog></root>)";

// The base dispatcher has no condition language: everything holds.
class PlainDispatcher : public gui::DialogPageActionDispatcher
{
public:
    // The three overrides are empty because they are there just to make the class concrete;
    // check_conditions and busy come unchanged from the base.
    void write(orvel::io::OStream&) const override {}
    void read(orvel::io::IStream&) override {}
    void dispatch_actions(const ActionList&) override {}
};

// A path is taken as a node of the file managed under the scene's name, "town". A node with
// conditions follows the scene's marks, while one without conditions, or one that does not exist,
// counts as holding.
TEST(DialogPageSceneActionDispatcher, ConditionsNodesOfTheScenesPropertyFile)
{
    TownProperties properties(town_xml);
    auto scene = boost::make_shared<MarkScene>("town");
    DialogPageSceneActionDispatcher dispatcher(scene);
    EXPECT_FALSE(dispatcher.busy);

    struct Case
    {
        const char* path;
        bool with_mark;
        bool holds;
    };
    // The first two rows ask the same node with and without the mark, so the answer must come from
    // the scene's current state. The last three need no mark, and the final one shows that a
    // missing parent node is no obstacle either.
    for (const Case& c : {Case{"root/dialog/answer", true, true}, Case{"root/dialog/answer", false, false},
                          Case{"root/dialog/plain", false, true}, Case{"root/dialog/nowhere", false, true},
                          Case{"root/dialog/nowhere/deeper", true, true}}) {
        // Marks are cleared on every pass because the scene and the dispatcher are shared by all
        // cases.
        scene->marks.clear();
        if (c.with_mark)
            scene->marks.insert("met_baker");
        EXPECT_EQ(dispatcher.check_conditions(c.path), c.holds) << c.path << " " << c.with_mark;
    }
    PlainDispatcher plain;
    EXPECT_TRUE(plain.check_conditions("root/dialog/answer"));
    EXPECT_FALSE(plain.busy);
}

// Runs one action list against a live scene, then an empty list, then the same list again after
// the scene is gone and through a dispatcher that never had one.
TEST(DialogPageSceneActionDispatcher, PageActionsRunThroughTheScenesBus)
{
    TownProperties properties(town_xml);
    auto scene = boost::make_shared<MarkScene>("town");
    // Both the answer node and the second page record depend on this mark, so the test starts with
    // both conditions true.
    scene->marks.insert("met_baker");
    DialogPageSceneActionDispatcher dispatcher(scene);
    ASSERT_TRUE(dispatcher.check_conditions("root/dialog/answer"));

    sun_vale::ActionList page;
    // The list is read once and reused further down, so dispatching it must not consume its
    // records.
    sun_vale::read_action_list("reset_mark; set_mark_2", "root/dialog/page", "town", page);
    // Each record's conditions are tested when it is reached: the reset runs
    // first, so the second record's condition no longer holds.
    dispatcher.dispatch_actions(page);
    EXPECT_EQ(scene->sent, (std::vector<std::string>{"reset_mark"}));
    // The same dispatcher said yes to this node before the list ran. It now says no, so conditions
    // are evaluated afresh on each call and not remembered.
    EXPECT_FALSE(dispatcher.check_conditions("root/dialog/answer"));

    scene->sent.clear();
    dispatcher.dispatch_actions({});
    EXPECT_TRUE(scene->sent.empty());

    // A scene that is gone: nothing runs, and every node holds.
    const boost::weak_ptr<logic::BaseScene> watched = scene;
    // The dispatcher is still alive at this point, so the scene can expire only if the dispatcher
    // holds it weakly.
    scene.reset();
    ASSERT_TRUE(watched.expired());
    dispatcher.dispatch_actions(page);
    EXPECT_TRUE(dispatcher.check_conditions("root/dialog/answer"));
    // A default-constructed dispatcher, as a factory makes it, must behave exactly like one whose
    // scene has gone.
    DialogPageSceneActionDispatcher made;
    EXPECT_TRUE(made.scene().expired());
    made.dispatch_actions(page);
    EXPECT_TRUE(made.check_conditions("root/dialog/answer"));
}

// Saves a root that owns the scene and two dispatchers that refer to it, and checks that one scene
// object comes back, not one per reference.
TEST(DialogPageSceneActionDispatcher, DispatchersComeBackSharingTheirScene)
{
    auto root = boost::make_shared<dialog_test::DialogRoot>();
    auto scene = boost::make_shared<MarkScene>("harbour");
    // The root has to own the scene, since the dispatchers hold it weakly and could not keep it
    // alive after loading.
    root->scene = scene;
    root->first = boost::make_shared<DialogPageSceneActionDispatcher>(scene);
    root->second = boost::make_shared<DialogPageSceneActionDispatcher>(scene);
    const std::string bytes = logic_test::saved_shared(root);
    EXPECT_NE(bytes.find("class orvel::kiln_game::sun_vale::DialogPageSceneActionDispatcher"),
              std::string::npos);

    logic_test::LoadStream load(bytes);
    boost::shared_ptr<dialog_test::DialogRoot> back = load.read_shared<dialog_test::DialogRoot>();
    ASSERT_TRUE(back && back->scene);
    // "harbour" differs from the default "town", so this would fail if the scene were created but
    // its stored name never read.
    EXPECT_EQ(back->scene->name(), "harbour");
    for (const auto& read : {back->first, back->second}) {
        const auto* dispatcher = dynamic_cast<DialogPageSceneActionDispatcher*>(read.get());
        ASSERT_NE(dispatcher, nullptr);
        // Compares pointers, not names: a second scene with equal contents would fail here.
        EXPECT_EQ(dispatcher->scene().lock(), back->scene);
        EXPECT_FALSE(dispatcher->busy);
    }
}

// Writes the dispatcher's block by hand after its scene, overwrites the leading version word with
// another number and checks that reading still succeeds and finds the scene.
TEST(DialogPageSceneActionDispatcher, TheVersionWordIsZeroAndNotChecked)
{
    auto scene = boost::make_shared<MarkScene>("harbour");
    DialogPageSceneActionDispatcher dispatcher(scene);
    std::size_t at = 0;
    std::string bytes = logic_test::saved([&](orvel::io::OStream& out) {
        orvel::io::write_shared_ptr(out, boost::shared_ptr<logic::BaseScene>(scene));
        // The stream position after the scene is where the dispatcher's block starts. It is used
        // below as an index into the bytes.
        at = static_cast<std::size_t>(out.tell());
        // The dispatcher's own block right after its scene: the version and a
        // reference to the scene already written.
        dispatcher.write(out);
    });
    // Guards the two copies below, which read and then overwrite four bytes at this offset.
    ASSERT_GE(bytes.size(), at + 4);
    // Starting from -1 makes sure that the zero really comes from the stored bytes.
    std::int32_t version = -1;
    std::memcpy(&version, bytes.data() + at, 4);
    EXPECT_EQ(version, 0);

    const std::int32_t other = 7;
    // Overwriting in place keeps the length, so the reference that follows the version stays at
    // its offset.
    std::memcpy(bytes.data() + at, &other, 4);
    logic_test::LoadStream load(bytes);
    // Reading has to follow the order of writing: the block contains just a reference to the
    // scene, which can be resolved only once the scene has been read. The local pointer also keeps
    // that scene alive for the weak reference in the dispatcher.
    boost::shared_ptr<logic::BaseScene> scene_back = load.read_shared<logic::BaseScene>();
    DialogPageSceneActionDispatcher back;
    back.read(load.in);
    EXPECT_TRUE(load.in.good());
    ASSERT_TRUE(scene_back);
    EXPECT_EQ(back.scene().lock(), scene_back);
}

} // namespace

namespace dialog_test {

// A first-layer scene in a running game: its actions go out on the bus of
// the session that runs it, and its delayed actions run down with its
// updates.
class SessionScene : public orvel::kiln_game::logic::BaseScene, public action_test::FakeScene
{
public:
    explicit SessionScene(const std::string& name) : BaseScene(name) {}

    // Sends actions to the running session's dispatcher, where the test registers its handler, so
    // this scene needs no handler of its own.
    orvel::kiln_game::logic::ActionDispatcher& action_dispatcher() override
    {
        return orvel::kiln_game::logic::scene_dispatcher(*this);
    }
    void on_update(float seconds) override
    {
        // The base update runs first; delayed actions then count down by the same step and those
        // that are due go out through the session's dispatcher.
        BaseScene::on_update(seconds);
        delayed.update(seconds, action_dispatcher());
    }
};

} // namespace dialog_test

namespace {

// One list with an immediate action, a delayed one and a failing condition whose else list is
// itself delayed. They arrive in order of their delays, not of the list.
TEST(DialogPageSceneActionDispatcher, DelaysAndElseListsRunThroughTheSession)
{
    TownProperties properties(R"(<root><dialog><page>
        <set_mark name="now"/>
        <show_dialog name="later" action_delay="0.5"/>
        <spend_money value="5">
            <conditions conditions="have_mark"><have_mark name="never"/></conditions>
            <else_actions actions="open_screen">
                <open_screen name="tasks" action_delay="0.25"/>
            </else_actions>
        </spend_money>
    </page></dialog></root>)");
    logic::BaseGameSession session;
    auto game = boost::make_shared<logic::BaseGame>();
    // The game is started before the scene is added, and the scene has to belong to the session's
    // game both to reach its dispatcher and to receive its updates.
    session.start_game(game, false);
    auto scene = boost::make_shared<dialog_test::SessionScene>("town");
    game->add_object(scene);
    std::vector<std::string> sent;
    session.dispatcher().register_handler(logic::ActionId("custom_action"), [&](const logic::BaseAction& a) {
        sent.push_back(static_cast<const sun_vale::CustomAction&>(a).properties.name);
    });

    auto dispatcher =
        boost::make_shared<DialogPageSceneActionDispatcher>(boost::weak_ptr<logic::BaseScene>(scene));
    sun_vale::ActionList page;
    sun_vale::read_action_list("set_mark; show_dialog; spend_money", "root/dialog/page", "town", page);
    // The mark "never" is not set, so spend_money is replaced by open_screen with a delay of 0.25,
    // while show_dialog waits for 0.5. Only set_mark goes out during the call.
    dispatcher->dispatch_actions(page);
    EXPECT_EQ(sent, (std::vector<std::string>{"set_mark"}));

    // After 0.3 seconds the 0.25 delay is over and the 0.5 one still has 0.2 left.
    session.update(0.3f);
    EXPECT_EQ(sent, (std::vector<std::string>{"set_mark", "open_screen"}));
    // The total is now 0.6, which passes 0.5, so show_dialog follows. The earlier action is not
    // sent a second time.
    session.update(0.3f);
    EXPECT_EQ(sent, (std::vector<std::string>{"set_mark", "open_screen", "show_dialog"}));
    // The game is stopped while sent, which the handler uses by reference, still exists.
    session.stop_game();
}

} // namespace

namespace {

// One dispatcher lost its scene before saving and the other never had one. Both must be written as
// a null reference that reads back without an error.
TEST(DialogPageSceneActionDispatcher, AGoneSceneIsStoredAsNoScene)
{
    auto root = boost::make_shared<dialog_test::DialogRoot>();
    auto scene = boost::make_shared<MarkScene>("harbour");
    // The root's own scene pointer stays empty, so resetting the local pointer below destroys the
    // scene before anything is saved.
    root->first = boost::make_shared<DialogPageSceneActionDispatcher>(scene);
    root->second = boost::make_shared<DialogPageSceneActionDispatcher>();
    scene.reset();
    const std::string bytes = logic_test::saved_shared(root);
    logic_test::LoadStream load(bytes);
    boost::shared_ptr<dialog_test::DialogRoot> back = load.read_shared<dialog_test::DialogRoot>();
    ASSERT_TRUE(back);
    // A good stream after the read shows that the null references were written and read in
    // matching form.
    EXPECT_TRUE(load.in.good());
    EXPECT_FALSE(back->scene);
    for (const auto& read : {back->first, back->second}) {
        const auto* dispatcher = dynamic_cast<DialogPageSceneActionDispatcher*>(read.get());
        ASSERT_NE(dispatcher, nullptr);
        EXPECT_TRUE(dispatcher->scene().expired());
    }
}

} // namespace

} // namespace dialog_page_scene_action_dispatcher_test
