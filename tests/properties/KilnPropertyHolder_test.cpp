/*
 * Checks how a KilnPropertyHolder reads, writes and moves typed values that are kept as texts in
 * property managers. A holder is tied to a path and to a manager, chosen by a flag (true for
 * common, false for language) or by an id. Reading a missing key stores the default, and reading a
 * key that the other of the two managers holds moves it over, so a read can change both trees. The
 * tests therefore check the returned value and then the stored text. The fixture sets up a new
 * selecter with both managers for each test.
 */
#include "properties/KilnPropertyHolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <locale>
#include <sstream>

#include "orvel/LogCapture.h"
#include "properties/KilnPropertyManager.h"
#include "properties/PhraseSpotHolders.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyView.h"
#include "properties/ValueUpdaters.h"
#include "tests/TestFiles.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using namespace orvel::kiln;
using orvel::math::Dimensions2;
using orvel::math::Point2;
using orvel::math::Vector2;
using orvel::properties::Properties;
using orvel::properties::Property;
using props_test::TempFolder;

class KilnHolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The selecter is a process-wide instance, so each test puts in its own and TearDown()
        // takes it out again; otherwise nodes made by one test would be seen by the next.
        PropertyManagerSelecter::set_instance(boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        selecter().register_property_manager(kCommonPropertyManagerId, folder.file("common.xml"));
        selecter().register_property_manager(kLangPropertyManagerId, folder.file("lang.xml"));
        selecter().close_files();
    }
    void TearDown() override { PropertyManagerSelecter::set_instance({}); }
    PropertyManagerSelecter& selecter() { return *PropertyManagerSelecter::instance(); }
    // Looks into the manager directly instead of through a holder, because a holder's read may
    // store a default or move the key. The two marker texts tell a missing node from a node
    // without the key.
    std::string text_of(orvel::properties::PropertyManager* manager, const std::string& path, const std::string& key)
    {
        Properties* node = manager->find_properties(path).get();
        if (!node)
            return "<no node>";
        Property* property = node->own_property(key);
        return property ? property->value() : "<none>";
    }
    TempFolder folder;
};

TEST_F(KilnHolderTest, TypedValuesRoundTripThroughTheirTexts)
{
    KilnPropertyHolder holder("ui/panel", true);
    ASSERT_TRUE(holder.attached());
    EXPECT_EQ(holder.name(), kCommonPropertyManagerId);

    // The key does not exist yet, so the read returns the default and also writes its text, which
    // the next line finds in the node. The other three types follow the same pattern.
    EXPECT_EQ(holder.value(std::string("at"), Point2<int>(3, -4)), Point2<int>(3, -4));
    EXPECT_EQ(text_of(common_property_manager(), "ui/panel", "at"), "3; -4");
    EXPECT_EQ(holder.value(std::string("size"), Dimensions2<int>(7, 9)), Dimensions2<int>(7, 9));
    EXPECT_EQ(text_of(common_property_manager(), "ui/panel", "size"), "7; 9");
    EXPECT_EQ(holder.value(std::string("tint"), Kiln::Color(1, 2, 3, 4)), Kiln::Color(1, 2, 3, 4));
    EXPECT_EQ(text_of(common_property_manager(), "ui/panel", "tint"), "1; 2; 3; 4");
    // 0.5 and -2.25 are exact in binary, so their texts and the values read back can be compared
    // for equality.
    EXPECT_EQ(holder.value(std::string("drift"), Vector2<float>(0.5f, -2.25f)), Vector2<float>(0.5f, -2.25f));
    EXPECT_EQ(text_of(common_property_manager(), "ui/panel", "drift"), "0.5; -2.25");

    // Stored texts read with any one separator; bad texts give the rules'
    // fallbacks.
    struct Case
    {
        const char* key;
        const char* text;
    };
    Properties* node = holder.properties();
    // Puts the text into the node as it stands, past the holder's own formatting, so that odd and
    // broken texts can be read.
    auto set = [&](const char* key, const char* text) {
        node->add_property(boost::shared_ptr<Property>(new Property(key, text)));
    };
    set("comma", "3,-4");
    set("three", "10;20;30");
    set("two", "10; 20");
    set("float_bad", "x; y");
    set("pair_bad", "12");
    // The defaults here differ from the expected results wherever the text decides the value, so a
    // fallback to the default cannot pass for a successful read.
    EXPECT_EQ(holder.value(std::string("comma"), Point2<int>(0, 0)), Point2<int>(3, -4));
    // Three numbers give a colour with full alpha, 255. Two numbers are too few and give opaque
    // black, not the caller's default.
    EXPECT_EQ(holder.value(std::string("three"), Kiln::Color(9, 9, 9, 9)), Kiln::Color(10, 20, 30, 255));
    EXPECT_EQ(holder.value(std::string("two"), Kiln::Color(9, 9, 9, 9)), Kiln::Color(0, 0, 0, 255));
    // A float pair that cannot be read becomes (0, 0), while an integer pair without a second
    // number keeps the caller's default, here (5, 6).
    EXPECT_EQ(holder.value(std::string("float_bad"), Vector2<float>(1, 1)), Vector2<float>(0, 0));
    EXPECT_EQ(holder.value(std::string("pair_bad"), Point2<int>(5, 6)), Point2<int>(5, 6));
}

// The integer texts are what a classic-locale stream writes.
TEST(KilnPropertyText, IntegerTextsAreTheClassicStreamsText)
{
    // Includes both ends of the int range, where a conversion that simply negates the number would
    // overflow at INT_MIN, and numbers long enough to show digit grouping.
    const int values[] = {0, 7, -7, 1234567, -1000, INT_MAX, INT_MIN, 255};
    for (const int a : values) {
        for (const int b : {0, -3, 40000, INT_MIN}) {
            std::ostringstream pair;
            // Fixes the locale of the expected text, so that a global locale with digit grouping
            // cannot turn 1234567 into something like 1,234,567.
            pair.imbue(std::locale::classic());
            pair << a << "; " << b;
            SCOPED_TRACE(pair.str());
            EXPECT_EQ(to_property_text(Point2<int>(a, b)), pair.str());
            EXPECT_EQ(to_property_text(Dimensions2<int>(a, b)), pair.str());
            EXPECT_EQ(to_property_text(Vector2<int>(a, b)), pair.str());
        }
    }
    for (const int channel : {0, 1, 99, 128, 255}) {
        // Gives the four channels different values in most rounds, so that swapped channels show:
        // 99 gives 99, 156, 49 and 222.
        const Kiln::Color color(channel, 255 - channel, channel / 2, 255 - channel / 3);
        std::ostringstream four;
        four.imbue(std::locale::classic());
        four << color.GetRed() << "; " << color.GetGreen() << "; " << color.GetBlue() << "; "
             << color.GetAlpha();
        EXPECT_EQ(to_property_text(color), four.str());
    }
}

TEST_F(KilnHolderTest, UnknownManagerGivesDefaultsAndCreatesNothing)
{
    KilnPropertyHolder holder("ui/panel", std::string("no_such_manager"));
    EXPECT_FALSE(holder.attached());
    int calls = 0;
    // Counts calls of the updater. Without a manager the default is returned but the setter is not
    // called, unlike the attached holder in UpdatersFollowLaterChanges, which calls it at the
    // first read.
    boost::function<void(const Point2<int>&)> setter = [&](const Point2<int>&) { ++calls; };
    EXPECT_EQ(holder.value(std::string("at"), Point2<int>(8, 9),
                           orvel::properties::make_property_value_updater(setter)),
              Point2<int>(8, 9));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(common_property_manager()->find_properties("ui/panel"), nullptr);
    EXPECT_EQ(lang_property_manager()->find_properties("ui/panel"), nullptr);
}

// A layout node that neither skin file has is a missing design: logged once
// by its path on the "design" channel. One either file has, a node of a
// manager that holds no designs, or a phrase spot's holder without a path
// (placed by its phrase file) is not; any other holder without a path is.
TEST_F(KilnHolderTest, AHolderOfANodeNeitherSkinFileHasLogsAMissingDesign)
{
    // Both nodes are made before the holders, so each exists in exactly one skin file when a
    // holder first asks for it.
    common_property_manager()->create_properties("ui/common_only");
    lang_property_manager()->create_properties("ui/lang_only");
    selecter().register_property_manager("level_manager", folder.file("level.xml"));
    selecter().close_files();
    const orvel::LogCapture log("design");
    {
        KilnPropertyHolder common_only("ui/common_only", true);
        KilnPropertyHolder lang_in_common("ui/lang_only", true);
        KilnPropertyHolder common_in_lang("ui/common_only", false);
        KilnPropertyHolder level("ui/level_node", std::string("level_manager"));
        KilnPropertyHolder unknown("ui/nowhere", std::string("no_such_manager"));
        // Exempts holders without a path while it lives. It is declared just before the two it is
        // meant for and ends with the block, so the pathless holders further down are logged
        // again.
        const PhraseSpotHolders phrase_spots;
        KilnPropertyHolder phrase_common("", true);
        KilnPropertyHolder phrase_lang("", false);
    }
    EXPECT_EQ(log.count("missing design"), 0u) << log.text();
    KilnPropertyHolder missing("ui/missing", true);
    // A second holder of the same path, which must not add a second line to the log.
    KilnPropertyHolder again("ui/missing", true);
    KilnPropertyHolder missing_lang("ui/missing_lang", false);
    // The line break belongs to the searched text: without it "ui/missing" would also match the
    // line for "ui/missing_lang".
    EXPECT_EQ(log.count("missing design: ui/missing\n"), 1u) << log.text();
    EXPECT_EQ(log.count("missing design: ui/missing_lang\n"), 1u) << log.text();
    // Any other holder without a path, though the phrase spots' holders
    // left an empty node in both skin files.
    KilnPropertyHolder no_path("", true);
    KilnPropertyHolder no_path_lang("", false);
    EXPECT_EQ(log.count("missing design: \n"), 2u) << "holders without a path, not a phrase spot's\n"
                                                   << log.text();
    // One line for each of the two missing paths and two for the holders without a path make 4, so
    // nothing else was logged.
    EXPECT_EQ(log.count("missing design"), 4u) << log.text();
}

TEST_F(KilnHolderTest, ReadingMovesTheKeyFromTheOtherStandingManager)
{
    // The key is put into the language manager only. The common holder's default is (0, 0), so
    // reading (11, 12) shows that the value came from there.
    lang_property_manager()->create_properties("ui/moved")->add_property(
        boost::shared_ptr<Property>(new Property("at", "11; 12")));
    KilnPropertyHolder common("ui/moved", true);
    EXPECT_EQ(common.value(std::string("at"), Point2<int>(0, 0)), Point2<int>(11, 12));
    EXPECT_EQ(text_of(common_property_manager(), "ui/moved", "at"), "11; 12");
    // The language node became empty and went.
    EXPECT_EQ(lang_property_manager()->find_properties("ui/moved"), nullptr);

    // And back into the language manager.
    KilnPropertyHolder lang("ui/moved", false);
    // The key now lies in the common manager, so this read moves it the other way.
    EXPECT_EQ(lang.value(std::string("at"), Point2<int>(0, 0)), Point2<int>(11, 12));
    EXPECT_EQ(text_of(lang_property_manager(), "ui/moved", "at"), "11; 12");
}

// A holder remembers what the other standing manager held at its path;
// each way the key can come there after a read must still move it at the
// next read, as a holder that looks every time does.
TEST_F(KilnHolderTest, KeyThatComesToTheOtherManagerLaterIsStillMoved)
{
    struct Case
    {
        const char* name;
        // Run after the holder has read twice, to bring the key into the language manager in this
        // case's way.
        std::function<void()> arrive;
    };
    const Case cases[] = {
        {"a new node at the path",
         [] {
             lang_property_manager()->create_properties("ui/late")->add_property(
                 boost::shared_ptr<Property>(new Property("at", "5; 6")));
         }},
        {"the node already there gains the key",
         [] {
             lang_property_manager()->find_properties("ui/late")->add_property(
                 boost::shared_ptr<Property>(new Property("at", "5; 6")));
         }},
        {"the node there went and another came",
         [] {
             // The node seen by the earlier reads is removed and another takes its path, so what
             // the holder remembered of the old one no longer holds.
             lang_property_manager()->remove_properties("ui/late");
             lang_property_manager()->create_properties("ui/late")->add_property(
                 boost::shared_ptr<Property>(new Property("at", "5; 6")));
         }},
        {"a new language manager whose file has it",
         [this] {
             test_files::write_file(folder.file("lang2.xml"), "<ui><late at=\"5; 6\"/></ui>");
             // Registering under the same id puts a new manager in place of the old one. Its file
             // already holds the key, so no node is changed through the API after loading.
             selecter().register_property_manager(kLangPropertyManagerId, folder.file("lang2.xml"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Renews the selecter by hand, since the fixture does it only once per test and the cases
        // must not see each other's nodes.
        TearDown();
        SetUp();
        // The language node holds another key only, or is missing.
        if (std::string(c.name) != "a new node at the path")
            lang_property_manager()->create_properties("ui/late")->add_property(
                boost::shared_ptr<Property>(new Property("other", "1")));
        KilnPropertyHolder common("ui/late", true);
        // The first read finds the key in neither manager and stores the default. The second
        // repeats it with what the holder now remembers, so the key arrives only after that memory
        // is in use.
        EXPECT_EQ(common.value(std::string("at"), Point2<int>(0, 0)), Point2<int>(0, 0));
        EXPECT_EQ(common.value(std::string("at"), Point2<int>(0, 0)), Point2<int>(0, 0));
        // The default the first read wrote is dropped from the common node,
        // so that the moved text is the one read.
        common.properties()->remove_property("at");
        c.arrive();
        EXPECT_EQ(common.value(std::string("at"), Point2<int>(0, 0)), Point2<int>(5, 6));
        EXPECT_EQ(text_of(common_property_manager(), "ui/late", "at"), "5; 6");
        // Both outcomes are right: a node left empty by the move goes away, while one that still
        // holds "other" stays, but without the moved key.
        Properties* left = lang_property_manager()->find_properties("ui/late").get();
        EXPECT_TRUE(!left || !left->own_property("at"));
    }
}

TEST_F(KilnHolderTest, UpdatersFollowLaterChanges)
{
    KilnPropertyHolder holder("ui/live", false);
    std::vector<Point2<int>> seen;
    boost::function<void(const Point2<int>&)> setter = [&](const Point2<int>& p) { seen.push_back(p); };
    // The updater is called once during this read, with the default (1, 2), and stays tied to the
    // key. The write that follows calls it again with (5, 6), so exactly two values are seen.
    holder.value(std::string("at"), Point2<int>(1, 2), orvel::properties::make_property_value_updater(setter));
    holder.write("at", to_property_text(Point2<int>(5, 6)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Point2<int>(1, 2));
    EXPECT_EQ(seen[1], Point2<int>(5, 6));
}

} // namespace
