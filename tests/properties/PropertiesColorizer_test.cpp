// The design-mode caption colours read from "xml/properties_colorizer.xml"
// into the developer property window, with a fake window library.

#include "properties/PropertiesColorizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyWnd.h"
#include "properties/PropertyWndStyle.h"
#include "tests/TestFiles.h"
#include "tests/properties/FakePropertyWndLibrary.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using namespace orvel::kiln;
using orvel::properties::PropertyWndStyle;

// The colorizer reads its file from the current folder, which is the
// program's: each test runs in its own temporary folder.
class CurrentFolder
{
public:
    // The old folder is taken in the initialiser list, before the body switches, so the destructor
    // has the right place to go back to. The target folder has to exist, since this form of
    // current_path throws when it can't switch.
    explicit CurrentFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    // A guard local to a test body goes before the fixture's temporary folder does, so the process
    // has left that folder by the time it is deleted.
    ~CurrentFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

struct Caption
{
    // Alpha sits in the top byte, then red, green and blue, while the file lists red, green, blue,
    // alpha. So "0; 128; 255; 64" is expected as 0x400080FF.
    uint32_t color;
    bool italic;
    bool underline;
};

class ColorizerTest : public testing::Test
{
protected:
    // Every case needs a selecter that has no colorizer file registered yet, because the selecter
    // and the styles are global. The table test also calls this by hand between its rows.
    void SetUp() override
    {
        PropertyManagerSelecter::set_instance(
            boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        selecter().close_files();
    }
    // This also runs after tests that never called open_window, so each call here has to cope with
    // nothing having been installed or created.
    void TearDown() override
    {
        fake_wnd::uninstall();
        PropertyManagerSelecter::set_instance({});
        orvel::properties::destroy_value_selecters();
        orvel::properties::destroy_property_wnd_style_holder();
    }
    PropertyManagerSelecter& selecter() { return *PropertyManagerSelecter::instance(); }
    // The nodes are raw XML lines, each ending in its own newline, and they land inside
    // root/properties_colorizer. The file is found by its relative name only while a CurrentFolder
    // points at the temporary folder. A second call replaces the first file.
    void write_colorizer(const std::string& nodes)
    {
        test_files::write_file(
            folder.path() / "xml" / "properties_colorizer.xml",
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n  <properties_colorizer>\n" + nodes +
                "  </properties_colorizer>\n</root>\n");
    }
    // Design mode with the window's library loaded, as at start-up.
    fake_wnd::Library& open_window()
    {
        fake_wnd::Library& library = fake_wnd::install();
        orvel::properties::create_value_selecters();
        orvel::properties::create_property_wnd_style_holder();
        EXPECT_TRUE(PropertyWnd::instance()->is_available());
        // Opening the window may already have called the library. Dropping those calls leaves only
        // what the load under test makes.
        library.calls.clear();
        return library;
    }
    props_test::TempFolder folder;
};

// The selecter stands and the file holds a valid node, so the missing window is the only reason
// for nothing to be registered or styled.
TEST_F(ColorizerTest, WithoutThePropertyWindowNothingIsRead)
{
    write_colorizer("    <node. path=\"sounds/click\" color=\"255; 0; 0; 255\"/>\n");
    CurrentFolder here(folder.path());
    orvel::properties::load_properties_colorizer();
    EXPECT_EQ(selecter().property_manager(orvel::properties::kPropertiesColorizerId), nullptr)
        << "the file is not even registered";
    EXPECT_EQ(orvel::properties::node_style("sounds/click"), nullptr);
}

TEST_F(ColorizerTest, NodesAreStyledFromNodeOneUpToTheFirstMissingNode)
{
    // Elements called "node." are numbered from 1 in file order, and the rows probe where the scan
    // over those numbers skips an entry and where it ends. Nodes placed behind the end carry the
    // path "never", which is looked up after each row.
    const struct
    {
        const char* what;
        std::string nodes;
        // Expected styles by path. An empty map means that the load must style nothing and tell
        // the window nothing.
        std::map<std::string, Caption> captions;
    } cases[] = {
        {"colour, italic and underline",
         "    <node. path=\"sounds/click\" color=\"255; 0; 0; 255\" italic=\"true\"/>\n"
         "    <node. path=\"gui/hud\" underline=\"true\" color=\"0; 128; 255; 64\"/>\n",
         {{"sounds/click", {0xFFFF0000, true, false}}, {"gui/hud", {0x400080FF, false, true}}}},
        {"without colour the caption is opaque black",
         "    <node. path=\"a\" italic=\"true\"/>\n",
         {{"a", {0xFF000000, true, false}}}},
        {"only the exact text true sets a flag",
         "    <node. path=\"a\" italic=\"True\" underline=\"1\"/>\n",
         {{"a", {0xFF000000, false, false}}}},
        {"an empty path skips the node and the scan goes on",
         "    <node. path=\"\" color=\"1; 2; 3; 255\"/>\n"
         "    <node. color=\"1; 2; 3; 255\"/>\n"
         "    <node. path=\"b\"/>\n",
         {{"b", {0xFF000000, false, false}}}},
        // An element without attributes makes no node, but takes its number.
        {"the scan stops at the first missing number",
         "    <node. path=\"a\"/>\n"
         "    <node./>\n"
         "    <node. path=\"never\"/>\n",
         {{"a", {0xFF000000, false, false}}}},
        {"a file whose first node is node.00002 styles nothing",
         "    <node./>\n"
         "    <node. path=\"never\"/>\n",
         {}},
        {"nodes of another name are no entries", "    <item. path=\"never\"/>\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_colorizer(c.nodes);
        // A new fake library for each row, so its call list can't hold announcements from the row
        // before.
        fake_wnd::Library& library = open_window();
        {
            // Only the load depends on the current folder, so the guard's scope ends right after
            // it.
            CurrentFolder here(folder.path());
            orvel::properties::load_properties_colorizer();
        }
        // Checked for the rows that style nothing too: the file was registered, so their empty
        // result comes from the scan and not from a load that gave up early.
        ASSERT_NE(selecter().property_manager(orvel::properties::kPropertiesColorizerId), nullptr);
        // Built from the expected captions, one entry for each path, to be compared with what the
        // library heard.
        std::vector<std::string> announced;
        for (const auto& [path, caption] : c.captions) {
            SCOPED_TRACE(path);
            const PropertyWndStyle* style = orvel::properties::node_style(path);
            // A fatal check, because the lines below read through the pointer.
            ASSERT_NE(style, nullptr);
            EXPECT_EQ(style->label, "");
            EXPECT_EQ(style->color, caption.color);
            EXPECT_EQ(style->italic, caption.italic);
            EXPECT_FALSE(style->flag2);
            EXPECT_EQ(style->underline, caption.underline);
            EXPECT_TRUE(style->flag4);
            EXPECT_EQ(style->value5, 0);
            announced.push_back("style_changed " + path);
        }
        // "never" would appear if the scan ran past a gap or took an element of another name, and
        // the empty path if a node without a path were styled instead of skipped.
        EXPECT_EQ(orvel::properties::node_style("never"), nullptr);
        EXPECT_EQ(orvel::properties::node_style(""), nullptr);
        // Other calls to the library are left out, so the test depends on the style announcements
        // alone.
        std::vector<std::string> told;
        for (const std::string& call : library.calls)
            if (call.rfind("style_changed ", 0) == 0)
                told.push_back(call);
        // Sorting takes the order of the calls out of the comparison. Comparing lists and not sets
        // still catches a style announced twice.
        std::sort(told.begin(), told.end());
        std::sort(announced.begin(), announced.end());
        EXPECT_EQ(told, announced) << "the window is told of every style";
        // Resets the globals for the next row. The framework's own SetUp serves the first row, and
        // its TearDown answers the SetUp made here after the last one, so the calls stay paired.
        TearDown();
        SetUp();
    }
}

TEST_F(ColorizerTest, AMissingFileStylesNothingAndABrokenOneIsReported)
{
    // The window must be available, or both loads below would return before touching the file and
    // the test would prove nothing.
    open_window();
    {
        CurrentFolder here(folder.path());
        EXPECT_NO_THROW(orvel::properties::load_properties_colorizer());
    }
    // The manager is registered although there was no file to read, unlike the case without a
    // window.
    EXPECT_NE(selecter().property_manager(orvel::properties::kPropertiesColorizerId), nullptr);

    // Both elements are left open, so the text can't be parsed as XML.
    test_files::write_file(folder.path() / "xml" / "properties_colorizer.xml",
                           "<root><properties_colorizer>");
    CurrentFolder here(folder.path());
    try {
        // The second load runs with the same selecter, where the id is already registered, and
        // must still read the file that has appeared since.
        orvel::properties::load_properties_colorizer();
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& error) {
        // The message has to name the file, so that whoever sees the error knows which one to
        // mend.
        EXPECT_NE(std::string(error.what()).find("properties_colorizer.xml"), std::string::npos)
            << error.what();
    }
}

TEST_F(ColorizerTest, WithoutASelecterNothingHappens)
{
    open_window();
    // The selecter goes only after the window is open, so its absence alone explains why the valid
    // file below styles nothing.
    PropertyManagerSelecter::set_instance({});
    write_colorizer("    <node. path=\"a\"/>\n");
    CurrentFolder here(folder.path());
    EXPECT_NO_THROW(orvel::properties::load_properties_colorizer());
    EXPECT_EQ(orvel::properties::node_style("a"), nullptr);
}

} // namespace
