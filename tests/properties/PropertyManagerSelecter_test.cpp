/*
 * Checks how managers are registered under an id together with a file, looked up, and let go
 * again. Registering loads the file if there is one, and unregistering writes it back if the
 * manager has changed and is not closed. The free functions for the common and lang managers go
 * through the process-wide instance, so each test installs a fresh selecter first and drops it
 * afterwards. The last test moves single properties between those two managers.
 */
#include "properties/PropertyManagerSelecter.h"

#include <gtest/gtest.h>

#include "properties/KilnPropertyManager.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "tests/TestFiles.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using namespace orvel::kiln;
using orvel::properties::Properties;
using orvel::properties::Property;
using props_test::TempFolder;
using test_files::read_file;
using test_files::write_file;

// Each test begins with no manager registered and with files not closed, so what a test changes
// can reach the disk until it closes a manager or calls close_files.
class SelecterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        PropertyManagerSelecter::set_instance(
            boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
    }
    void TearDown() override { PropertyManagerSelecter::set_instance({}); }
    PropertyManagerSelecter& selecter() { return *PropertyManagerSelecter::instance(); }
    TempFolder folder;
};

TEST_F(SelecterTest, ManagersByIdAndFile)
{
    write_file(folder.file("common.xml"), "<a v=\"1\"/>");
    // Loads the file at once: its root element becomes the node "a" looked up below. The lang file
    // registered next does not exist, which is no error.
    selecter().register_property_manager(kCommonPropertyManagerId, folder.file("common.xml"));
    selecter().register_property_manager(kLangPropertyManagerId, folder.file("lang.xml"));
    ASSERT_NE(common_property_manager(), nullptr);
    EXPECT_NE(common_property_manager(), lang_property_manager());
    EXPECT_EQ(common_or_lang_property_manager(true), common_property_manager());
    EXPECT_EQ(property_manager(kLangPropertyManagerId), lang_property_manager());
    EXPECT_NE(common_property_manager()->find_properties("a"), nullptr);
    EXPECT_EQ(selecter().id_of_file(folder.file("common.xml")), kCommonPropertyManagerId);
    EXPECT_EQ(selecter().id_of_file("unknown.xml"), "");
    // An unknown id gives null, unlike the empty id below, which gives a real manager.
    EXPECT_EQ(selecter().property_manager("level"), nullptr);

    // The empty id: always the same closed manager, which never writes.
    orvel::properties::PropertyManager* empty = selecter().property_manager("");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(selecter().property_manager(""), empty);
    EXPECT_TRUE(empty->is_closed());

    selecter().unregister_property_manager("never registered");
    // Still the two registered above: the manager of the empty id is not counted, and
    // unregistering an unknown id changes nothing.
    EXPECT_EQ(selecter().managers().size(), 2u);
}

TEST_F(SelecterTest, UnregisteringWritesAChangedFileUnlessClosed)
{
    const std::string level = folder.file("xml/levels/meadow.xml");
    selecter().register_property_manager("meadow", level);
    // Adding the node and its property marks the manager as changed, which is what makes
    // unregistering write the file.
    selecter().property_manager("meadow")->create_properties("tree")->add_property(
        boost::shared_ptr<Property>(new Property("x", "1")));
    selecter().unregister_property_manager("meadow");
    // Looks for the element alone, so the test does not depend on what else the writer puts into
    // the file.
    EXPECT_NE(read_file(level).find("<tree x=\"1\" />"), std::string::npos);
    EXPECT_EQ(selecter().property_manager("meadow"), nullptr);
    EXPECT_EQ(selecter().id_of_file(level), "");

    // Closed files: a level registered afterwards is closed at once.
    selecter().close_files();
    const std::string other = folder.file("xml/levels/forest.xml");
    selecter().register_property_manager("forest", other);
    EXPECT_TRUE(selecter().property_manager("forest")->is_closed());
    // This is a change too, so the missing file checked below comes from the manager being closed
    // and not from having nothing to save.
    selecter().property_manager("forest")->create_properties("tree");
    selecter().unregister_property_manager("forest");
    EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(SelecterTest, ABrokenFileIsNotRegisteredAndNotOverwritten)
{
    // The element b is still open when a ends, so the text is not well-formed XML.
    write_file(folder.file("broken.xml"), "<a v=\"1\"><b></a>");
    EXPECT_THROW(selecter().register_property_manager("broken", folder.file("broken.xml")),
                 std::runtime_error);
    // The failed load must leave no entry behind: a half-loaded manager under this id could later
    // be saved over the file.
    EXPECT_EQ(selecter().property_manager("broken"), nullptr);
    EXPECT_TRUE(selecter().managers().empty());
    EXPECT_EQ(read_file(folder.file("broken.xml")), "<a v=\"1\"><b></a>");
}

TEST_F(SelecterTest, MovePropertyBetweenTheStandingFiles)
{
    selecter().register_property_manager(kCommonPropertyManagerId, folder.file("c.xml"));
    selecter().register_property_manager(kLangPropertyManagerId, folder.file("l.xml"));
    orvel::properties::PropertyManager& common = *common_property_manager();
    orvel::properties::PropertyManager& language = *lang_property_manager();
    Properties& in_lang = *language.create_properties("screen/title");
    in_lang.add_property(boost::shared_ptr<Property>(new Property("font", "big")));
    in_lang.add_property(boost::shared_ptr<Property>(new Property("text", "Hello")));

    // With true the target is the common manager, as in common_or_lang_property_manager(true). The
    // node "screen/title" does not exist there yet, so the move has to create it.
    move_property("screen/title", "font", true);
    ASSERT_NE(common.find_properties("screen/title"), nullptr);
    EXPECT_EQ(common.find_properties("screen/title")->property("font")->value(), "big");
    EXPECT_EQ(in_lang.property("font"), nullptr);

    // The last property moved takes the node with it.
    move_property("screen/title", "text", true);
    EXPECT_EQ(language.find_properties("screen/title"), nullptr);

    // A property the target has already stays; the moved text is dropped.
    Properties& again = *language.create_properties("screen/title");
    again.add_property(boost::shared_ptr<Property>(new Property("font", "small")));
    move_property("screen/title", "font", true);
    EXPECT_EQ(common.find_properties("screen/title")->property("font")->value(), "big");
    EXPECT_EQ(language.find_properties("screen/title"), nullptr);

    // Absent everywhere: nothing changes.
    move_property("nowhere", "x", false);
    move_property("screen/title", "absent", false);
    EXPECT_EQ(language.find_properties("nowhere"), nullptr);
    // Both managers hold changes by now; closing them keeps these in memory when the selecter goes
    // away.
    common.close();
    language.close();
}

} // namespace
