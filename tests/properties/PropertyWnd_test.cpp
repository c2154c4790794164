/*
 * Runs the property window against a fake library that records each call as text, and checks which
 * calls are made, in what order, and what the callback object answers about nodes, holders, lists
 * and copies. The library is looked for when it is first needed, and only while the value
 * selecters exist. Before it is loaded, registering a manager, refreshing and showing a path make
 * no call. Once it is loaded, changes to managers, nodes, holders, properties and styles are
 * passed on. Tests that use the window install the fake before they first ask for it, and the
 * fixture supplies a common and a language manager.
 */
#include "properties/PropertyWnd.h"

#include <gtest/gtest.h>

#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyView.h"
#include "properties/PropertyWndCallback.h"
#include "properties/PropertyWndInfoContext.h"
#include "properties/PropertyWndInfoHolder.h"
#include "properties/PropertyWndStyle.h"
#include "tests/properties/FakePropertyWndLibrary.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using namespace orvel::kiln;
using orvel::properties::Properties;
using orvel::properties::Property;
using orvel::properties::PropertyHolder;

// Matches whole strings only, so a call recorded with an argument, such as "properties_added b",
// must be given in full.
int count(const std::vector<std::string>& calls, const std::string& call)
{
    return int(std::count(calls.begin(), calls.end(), call));
}

class PropertyWndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        orvel::properties::create_value_selecters(); // design mode
        PropertyManagerSelecter::set_instance(
            boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        selecter().register_property_manager(kCommonPropertyManagerId, folder.file("common.xml"));
        selecter().register_property_manager(kLangPropertyManagerId, folder.file("lang.xml"));
        selecter().close_files();
    }
    // The fake is taken away first, while the managers and registries are still there. The last
    // two calls also run after tests that already destroyed the selecters or never made a style
    // holder, so both must accept that there is nothing to destroy.
    void TearDown() override
    {
        fake_wnd::uninstall();
        PropertyManagerSelecter::set_instance({});
        orvel::properties::destroy_value_selecters();
        orvel::properties::destroy_property_wnd_style_holder();
    }
    PropertyManagerSelecter& selecter() { return *PropertyManagerSelecter::instance(); }
    // Destroyed with the fixture, after TearDown, so the folder object outlasts the managers that
    // were given its paths.
    props_test::TempFolder folder;
};

TEST_F(PropertyWndTest, WithoutTheLibraryEverythingIsInert)
{
    fake_wnd::Library& library = fake_wnd::install();
    library.present = false;
    PropertyWnd* window = PropertyWnd::instance();
    window->show();
    EXPECT_FALSE(window->is_shown());
    EXPECT_EQ(window->hide(), nullptr);
    std::list<Properties*> nodes;
    EXPECT_FALSE(window->selected_nodes(nodes));
    window->clear_selection();
    EXPECT_FALSE(window->is_available());
    // Looked for once, beside the program.
    ASSERT_EQ(library.loaded_names.size(), 1u);
    EXPECT_NE(library.loaded_names[0].find('/'), std::string::npos);
    // The library turns up after the failed look, yet the answer stays false and no second load is
    // tried: the failure is remembered.
    library.present = true;
    EXPECT_FALSE(window->is_available());
    EXPECT_EQ(library.loaded_names.size(), 1u);
}

TEST_F(PropertyWndTest, OutsideDesignModeTheLibraryIsNotLookedFor)
{
    fake_wnd::Library& library = fake_wnd::install();
    // Undoes the design mode that SetUp switched on. It must come before the first call on the
    // window, which would otherwise look for the library.
    orvel::properties::destroy_value_selecters();
    PropertyWnd::instance()->show();
    EXPECT_FALSE(PropertyWnd::instance()->is_shown());
    EXPECT_TRUE(library.loaded_names.empty());
}

TEST_F(PropertyWndTest, ShowRefreshesAndTheCallbackForwardsChanges)
{
    fake_wnd::Library& library = fake_wnd::install();
    orvel::properties::create_property_wnd_style_holder();
    // Made before the library is loaded, so the window can learn of this node only by reading the
    // trees when it is shown.
    common_property_manager()->create_properties("a");
    PropertyWnd* window = PropertyWnd::instance();
    // Managers are not announced before the library is loaded.
    selecter().register_property_manager("level", folder.file("level.xml"));
    EXPECT_TRUE(library.calls.empty());

    window->show();
    EXPECT_TRUE(window->is_shown());
    // Comparing the whole list also shows that the callback is handed over before the window is
    // shown, and that the node and manager made earlier cause no calls of their own.
    EXPECT_EQ(library.calls, (std::vector<std::string>{"set_callback", "show"}));
    PropertyWndCallback& callback = window->callback();
    ASSERT_EQ(library.callback, &callback);
    EXPECT_EQ(callback.properties_count(), 1);
    EXPECT_EQ(callback.properties_at(0)->name(), "a");
    // With one node, index 1 is just past the end and must throw instead of reading beyond the
    // list.
    EXPECT_THROW(callback.properties_at(1), std::out_of_range);
    callback.refresh(); // not doubled
    EXPECT_EQ(callback.properties_count(), 1);

    // Cleared so that the counts after the block cover only what the holders and writes inside it
    // cause.
    library.calls.clear();
    {
        PropertyHolder one(common_property_manager(), "a");
        PropertyHolder two(common_property_manager(), "a");
        // There is no node "b" yet, so this holder brings it into being, which accounts for the
        // single "properties_added b" below.
        PropertyHolder three(lang_property_manager(), "b");
        Properties* a = one.properties();
        EXPECT_TRUE(callback.has_holders(a));
        // Holders are counted per node: one and two both sit on "a", while three sits on "b" and
        // doesn't add to this count.
        EXPECT_EQ(callback.holder_counts().at(a), 2);
        one.value("x", "1");
        callback.set_property_value(a->own_property("x"), "2");
        EXPECT_EQ(a->own_property("x")->value(), "2");
        // A null property is ignored.
        callback.set_property_value(nullptr, "3");
    }
    // The holders end with the block above. A node whose count falls to none must leave the map,
    // since an entry kept at 0 would make it non-empty.
    EXPECT_TRUE(callback.holder_counts().empty());
    EXPECT_EQ(count(library.calls, "holder_added"), 3);
    EXPECT_EQ(count(library.calls, "holder_removed"), 3);
    // Writing 1, changing it to 2 and the call with null give one record between them.
    EXPECT_EQ(count(library.calls, "property_changed"), 1);
    EXPECT_EQ(count(library.calls, "properties_added b"), 1);

    // Style changes reach the library.
    orvel::properties::property_wnd_style_holder()->set_style("a", orvel::properties::PropertyWndStyle());
    EXPECT_EQ(library.calls.back(), "style_changed a");

    selecter().register_property_manager("level2", folder.file("level2.xml"));
    EXPECT_EQ(library.calls.back(), "manager_added");
    selecter().unregister_property_manager("level2");
    EXPECT_EQ(library.calls.back(), "manager_removed");

    // Non-null here, where the library is loaded, and null in the test where it is absent.
    EXPECT_NE(window->hide(), nullptr);
    EXPECT_FALSE(window->is_shown());

    // Unloading tells the library first.
    PropertyWnd::destroy_instance();
    EXPECT_EQ(library.calls.back(), "set_callback null");
    EXPECT_EQ(library.frees, 1);
}

TEST_F(PropertyWndTest, SelectionNodesGoTogetherWithTheirLanguageTwin)
{
    fake_wnd::Library& library = fake_wnd::install();
    // Only the raw pointer is kept. The manager holds on to the node, which keeps the pointer
    // valid for the rest of the test.
    Properties* common = common_property_manager()->create_properties("screen/title").get();
    lang_property_manager()->create_properties("screen/title");
    Properties* only = common_property_manager()->create_properties("screen/other").get();
    PropertyWnd* window = PropertyWnd::instance();
    // Nothing has called show, so selecting a node is enough to have the library loaded.
    window->select_node(common);
    // The path appears twice because the language manager has a node at the same path. The node
    // that was passed in comes first.
    EXPECT_EQ(library.calls.back(), "select_nodes screen/title,screen/title");
    EXPECT_EQ(library.selection.front(), common);
    window->add_node_to_selection(only);
    // This path exists in the common manager alone, so no twin is added.
    EXPECT_EQ(library.calls.back(), "add_to_selection screen/other");
    window->show_node_at(only, 10, 20);
    EXPECT_EQ(library.last_x, 10);
    EXPECT_EQ(library.last_y, 20);
    std::list<Properties*> nodes;
    EXPECT_TRUE(window->selected_nodes(nodes));
    // Two from the selected pair and one added on its own.
    EXPECT_EQ(nodes.size(), 3u);
    window->clear_selection();
    EXPECT_FALSE(window->selected_nodes(nodes));
    window->dialog_reset();
    // A null argument is accepted and the call still reaches the library.
    window->dialog_started(nullptr);
    EXPECT_EQ(library.calls.back(), "dialog_started");
}

// After an edit outside the window (a dialog page inserted), the window
// reads the trees again and selects the edited path; before the library is
// loaded both do nothing.
TEST_F(PropertyWndTest, RefreshReadsNewNodesAndShowPathSelectsOne)
{
    fake_wnd::Library& library = fake_wnd::install();
    common_property_manager()->create_properties("dialogs/intro");
    PropertyWnd* window = PropertyWnd::instance();
    window->refresh();
    window->show_path("dialogs/intro");
    EXPECT_TRUE(library.calls.empty());

    window->show();
    PropertyWndCallback& callback = window->callback();
    // Creating "dialogs/intro" counts as one node: no separate entry appears for "dialogs".
    EXPECT_EQ(callback.properties_count(), 1);
    {
        auto* quiet = common_property_manager(); // a node made while not listened to
        // Without this the new node would be announced and counted at once, and the test could not
        // show that refresh reads the trees itself.
        quiet->remove_listener(&callback);
        quiet->create_properties("dialogs/intro/page_2");
        EXPECT_EQ(callback.properties_count(), 1);
    }
    window->refresh();
    EXPECT_EQ(callback.properties_count(), 2);

    window->show_path("dialogs/intro/page_2");
    EXPECT_EQ(library.calls.back(), "select_nodes dialogs/intro/page_2");
    // A path with no node must add no call, so the number of calls is compared and not just the
    // last one.
    const size_t before = library.calls.size();
    window->show_path("dialogs/missing");
    EXPECT_EQ(library.calls.size(), before);
}

TEST_F(PropertyWndTest, ListenersFanOutInIdOrder)
{
    fake_wnd::install();
    PropertyWnd* window = PropertyWnd::instance();
    std::vector<std::string> notified;
    // The first function appends its answers to a list shared by the listeners, and the second
    // hears each notification.
    const int first = window->add_listener(
        [](const std::string& key, std::vector<std::string>& out) { out.push_back("first " + key); },
        [&](const std::string& key, const std::string& value) { notified.push_back("1 " + key + value); });
    // Has no notify function, so notifying must skip it. Calling an empty std::function would
    // throw.
    const int second = window->add_listener(
        [](const std::string&, std::vector<std::string>& out) { out.push_back("second"); }, {});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Command listeners are numbered on their own: this is 0 although two plain listeners already
    // exist.
    EXPECT_EQ(window->add_command_listener({}, {}), 0);
    PropertyWndCallback& callback = window->callback();
    // Before the library is loaded no handler is installed.
    EXPECT_TRUE(callback.query_list("k")->empty());
    // Asking for availability loads the library, and from then on the callback reaches the
    // listeners added earlier.
    ASSERT_TRUE(window->is_available());
    EXPECT_EQ(*callback.query_list("k"), (std::vector<std::string>{"first k", "second"}));
    callback.notify_handlers("k", "v");
    EXPECT_EQ(notified, std::vector<std::string>{"1 kv"});
    window->remove_listener(first);
    EXPECT_EQ(*callback.query_list("k"), std::vector<std::string>{"second"});
    // The only command listener has two empty functions, so the query gives an empty list and the
    // notification below must pass without a throw.
    EXPECT_TRUE(callback.query_list2("a", "b")->empty());
    callback.notify_handlers2("a", "b", "c", "d");
}

TEST_F(PropertyWndTest, CallbackCopiesAndRemovesSubtrees)
{
    fake_wnd::install();
    orvel::properties::PropertyManager& common = *common_property_manager();
    // "srcother" begins with the same letters as "src" but is not below it. It catches a copy that
    // compares leading text without looking for the slash.
    for (const char* path : {"src", "src/x", "srcother", "dst"})
        common.create_properties(path)->add_property(
            boost::shared_ptr<Property>(new Property("v", std::string("from ") + path)));
    PropertyWnd::instance()->show();
    PropertyWndCallback& callback = PropertyWnd::instance()->callback();
    callback.copy_properties("src", "dst");
    // "dst" had its own value, "from dst", which the copy overwrites. "dst/x" did not exist and is
    // created.
    EXPECT_EQ(common.find_properties("dst")->property("v")->value(), "from src");
    EXPECT_EQ(common.find_properties("dst/x")->property("v")->value(), "from src/x");
    EXPECT_EQ(common.find_properties("dstother"), nullptr);
    // The source stays: this is a copy, not a move.
    EXPECT_NE(common.find_properties("src"), nullptr);

    callback.remove_properties("src/x");
    EXPECT_EQ(common.find_properties("src/x"), nullptr);
    // The node must also leave the callback's own list, which would otherwise still offer a
    // removed node.
    for (int i = 0; i < callback.properties_count(); ++i)
        EXPECT_NE(callback.properties_at(unsigned(i))->name(), "src/x");
}

TEST_F(PropertyWndTest, CopyingWithoutATargetManager)
{
    fake_wnd::install();
    // "from" lives in the language manager and its child "from/common" in the common one, so a
    // single copy has to write to two managers.
    Properties* source = lang_property_manager()->create_properties("from").get();
    source->add_property(boost::shared_ptr<Property>(new Property("text", "hello")));
    common_property_manager()
        ->create_properties("from/common")
        ->add_property(boost::shared_ptr<Property>(new Property("x", "1")));
    PropertyWnd::instance()->show();
    PropertyWndCallback& callback = PropertyWnd::instance()->callback();
    // No node at the target: language nodes stay in the language file, the
    // others go to the common file.
    callback.copy_properties("from", "to");
    EXPECT_EQ(lang_property_manager()->find_properties("to")->property("text")->value(), "hello");
    EXPECT_EQ(common_property_manager()->find_properties("to/common")->property("x")->value(), "1");
    // Without any manager to write to, nothing happens.
    PropertyManagerSelecter::set_instance({});
    callback.copy_properties("from", "elsewhere");
    callback.remove_properties("from");
    callback.save_all();
}

TEST_F(PropertyWndTest, CallbackAnswersNullWithoutItsRegistries)
{
    // Stands alone, never handed to a window or library, so each answer comes from the
    // process-wide registries.
    PropertyWndCallback callback;
    orvel::properties::destroy_value_selecters();
    EXPECT_EQ(callback.value_selecter("g", "n"), nullptr);
    EXPECT_EQ(callback.property_view("p", "n"), nullptr);
    EXPECT_EQ(callback.node_style("p"), nullptr);
    EXPECT_EQ(callback.property_style("p", "n"), nullptr);
    int width = -1;
    // With no holder to ask, the width keeps its -1, and the null pointers for the other results
    // do no harm.
    callback.info_size("name", &width, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(width, -1);
    char buffer[16];
    EXPECT_EQ(callback.info_image("name", buffer, sizeof buffer, 1), 0);
    EXPECT_EQ(callback.property_info_image("p", "n", "id", buffer, sizeof buffer, 1), 0);
    // Null names are accepted as well and give null.
    EXPECT_EQ(callback.value_selecter(nullptr, nullptr), nullptr);
    callback.save_all();
    EXPECT_FALSE(callback.save_window_pos());
}

} // namespace
