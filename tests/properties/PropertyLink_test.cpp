// Links to one named property: defaults with and without a provider, the
// updater, the bad-cast case, and the C locale of the numbers they read.

#include "properties/PropertyLink.h"

#include <gtest/gtest.h>

#include <boost/exception/exception.hpp>

#include <cstdio>

#include "properties/KilnPropertyHolder.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/ValueUpdaters.h"
#include "tests/CommaLocale.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using namespace orvel::kiln;
using orvel::properties::PropertyHolder;
using orvel::properties::PropertyLink;

// Each test gets its own selecter with the common and the lang manager, both closed before the
// test body runs. A closed manager still takes nodes and properties in memory, which is all these
// tests look at.
class PropertyLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The instance is process-wide, and common_property_manager() and the holders find their
        // managers through it. It has to be replaced before the registrations below, or they would
        // land in whatever selecter was there before.
        PropertyManagerSelecter::set_instance(
            boost::shared_ptr<PropertyManagerSelecter>(new PropertyManagerSelecter));
        selecter().register_property_manager(kCommonPropertyManagerId, folder.file("common.xml"));
        selecter().register_property_manager(kLangPropertyManagerId, folder.file("lang.xml"));
        // Closed managers do not save, so the properties that the tests create never reach the
        // temporary folder.
        selecter().close_files();
    }
    // Runs before the fixture's members are destroyed, so the selecter is let go while the folder
    // still exists.
    void TearDown() override { PropertyManagerSelecter::set_instance({}); }
    PropertyManagerSelecter& selecter() { return *PropertyManagerSelecter::instance(); }
    // The text the node holds for the key, "<none>" when it has none.
    std::string stored(const std::string& path, const std::string& key)
    {
        auto node = common_property_manager()->find_properties(path);
        orvel::properties::Property* property = node ? node->own_property(key) : nullptr;
        return property ? property->value() : "<none>";
    }
    props_test::TempFolder folder;
};

TEST_F(PropertyLinkTest, WithoutADefaultMissingPropertiesReadEmptyBlackFalseAndZero)
{
    // The node starts without any of the four keys, so each link has to fall back on the default
    // of the type being read.
    KilnPropertyHolder holder("town/population", true);
    EXPECT_EQ(PropertyLink(&holder, "vehicle").string_value(), "");
    EXPECT_EQ(PropertyLink(&holder, "tint").color_value(), Kiln::Color(0, 0, 0, 255));
    EXPECT_FALSE(PropertyLink(&holder, "enabled").bool_value());
    EXPECT_EQ(PropertyLink(&holder, "speed").float_value(), 0.0f);
    // Each read created its property with the default's text.
    EXPECT_EQ(stored("town/population", "vehicle"), "");
    // A colour is written as four channels joined by "; ", alpha last, so opaque black becomes "0;
    // 0; 0; 255".
    EXPECT_EQ(stored("town/population", "tint"), "0; 0; 0; 255");
    EXPECT_EQ(stored("town/population", "enabled"), "false");
    EXPECT_EQ(stored("town/population", "speed"), "0");
}

TEST_F(PropertyLinkTest, DefaultsApplyOnlyToMissingProperties)
{
    KilnPropertyHolder holder("town/lake", true);
    holder.value("name", "frozen_lake");
    // Three channels are enough for a colour: alpha is filled in as 255, so this text reads as
    // {10, 20, 30, 255} in the table below.
    holder.value("tint", "10; 20; 30");
    holder.value("enabled", "true");
    holder.value("speed", "2.25");
    const struct
    {
        const char* key;
        // The type held here also picks which read the loop makes, so a row needs a fallback of
        // the same type as its expected result, even where the stored text wins.
        boost::any fallback;
        std::string text;
        Kiln::Color color;
        bool flag;
        float number;
    } cases[] = {
        // Present: the stored text wins over the default.
        {"name", std::string("other"), "frozen_lake", {}, false, 0},
        {"tint", Kiln::Color(1, 1, 1, 1), "", {10, 20, 30, 255}, false, 0},
        {"enabled", false, "", {}, true, 0},
        {"speed", 9.0f, "", {}, false, 2.25f},
        // Missing: the default.
        {"title", std::string("Lake"), "Lake", {}, false, 0},
        {"ice", Kiln::Color(200, 220, 255, 128), "", {200, 220, 255, 128}, false, 0},
        {"frozen", true, "", {}, true, 0},
        {"depth", 1.5f, "", {}, false, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        PropertyLink link(&holder, c.key, c.fallback);
        // Only the result field that matches the fallback's type is compared; the other fields of
        // a row are fillers. A new row holding a type not listed here would end up in the float
        // branch.
        if (c.fallback.type() == typeid(std::string))
            EXPECT_EQ(link.string_value(), c.text);
        else if (c.fallback.type() == typeid(Kiln::Color))
            EXPECT_EQ(link.color_value(), c.color);
        else if (c.fallback.type() == typeid(bool))
            EXPECT_EQ(link.bool_value(), c.flag);
        else
            EXPECT_EQ(link.float_value(), c.number);
    }
    // Reading a missing property also stores the default as text, and the alpha of 128 is kept.
    EXPECT_EQ(stored("town/lake", "ice"), "200; 220; 255; 128");
    EXPECT_EQ(stored("town/lake", "depth"), "1.5");
    // A literal default is a text.
    EXPECT_EQ(PropertyLink(&holder, "mode", "sequence").string_value(), "sequence");
    // A null literal counts as an empty text and does not throw.
    EXPECT_EQ(PropertyLink(&holder, "none", static_cast<const char*>(nullptr)).string_value(), "");
}

TEST_F(PropertyLinkTest, ADefaultOfAnotherTypeThrowsTheBadCast)
{
    KilnPropertyHolder holder("town/octopus", true);
    const struct
    {
        const char* what;
        // The held type must match exactly, with no numeric conversion: 5 is an int and 1.5 a
        // double, so neither can be taken out as the text or the float that is asked for.
        boost::any fallback;
        int read; // 0 text, 1 colour, 2 bool, 3 float
    } cases[] = {
        {"number read as text", 5, 0},
        {"double read as float", 1.5, 3},
        {"text read as bool", std::string("true"), 2},
        {"bool read as colour", true, 1},
        {"float read as text", 1.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one key. A property created by one row would be there for the next, so
        // the rows stay independent only because a failed read stores nothing, which the check
        // after the loop confirms.
        PropertyLink link(&holder, "value", c.fallback);
        try {
            switch (c.read) {
            case 0:
                link.string_value();
                break;
            case 1:
                link.color_value();
                break;
            case 2:
                link.bool_value();
                break;
            default:
                link.float_value();
                break;
            }
            // Reached only when the read returns normally. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no throw";
        } catch (const boost::bad_any_cast& error) {
            EXPECT_STREQ(error.what(), "boost::bad_any_cast: failed conversion using boost::any_cast");
            // The cross-cast works because bad_any_cast is polymorphic and the thrown object
            // derives from both classes, as boost::throw_exception arranges.
            EXPECT_NE(dynamic_cast<const boost::exception*>(&error), nullptr)
                << "wrapped, so that it can be carried to another thread";
        }
    }
    EXPECT_EQ(stored("town/octopus", "value"), "<none>") << "nothing was read";
}

TEST_F(PropertyLinkTest, TheUpdaterHearsTheValueNowAndLaterChanges)
{
    KilnPropertyHolder holder("hud", true);
    float speed = 0.0f;
    {
        // The updater writes through the address of speed. The inner scope destroys the link
        // before the later write, so from then on only the holder can pass the change along.
        PropertyLink link(&holder, "speed", 0.5f, orvel::properties::make_value_updater(&speed));
        EXPECT_EQ(link.float_value(), 0.5f);
    }
    EXPECT_EQ(speed, 0.5f);
    // The text is parsed back to a float. 3.75, like the other fractions used here, is exact in
    // binary, so comparing with EXPECT_EQ is sound.
    holder.write("speed", "3.75");
    EXPECT_EQ(speed, 3.75f) << "the holder keeps the updater after the link has gone";

    std::string mode;
    // The empty any stands for no default, and the temporary link is gone at the end of this
    // statement, before the write that its updater hears.
    PropertyLink(&holder, "mode", boost::any(), orvel::properties::make_value_updater(&mode)).string_value();
    holder.write("mode", "random");
    EXPECT_EQ(mode, "random");
}

TEST_F(PropertyLinkTest, PlainAndMissingHoldersAnswerTheSameWay)
{
    PropertyHolder plain(common_property_manager(), "plain");
    EXPECT_EQ(PropertyLink(&plain, "tint", Kiln::Color(1, 2, 3, 4)).color_value(), Kiln::Color(1, 2, 3, 4));
    EXPECT_EQ(stored("plain", "tint"), "1; 2; 3; 4");
    // The key now exists, so the link's default no longer applies. The text "red" fails to parse
    // and gives opaque black, not the fallback of 1, 2, 3, 4.
    plain.value("broken", "red");
    EXPECT_EQ(PropertyLink(&plain, "broken", Kiln::Color(1, 2, 3, 4)).color_value(),
              Kiln::Color(0, 0, 0, 255))
        << "a text that is no colour reads as opaque black";

    // A holder of an unknown manager and no holder at all: the defaults.
    KilnPropertyHolder detached("x", std::string("no such manager"));
    // Both pointers are cast to the base type because the braced list needs one element type,
    // which the compiler cannot deduce from a derived pointer and nullptr.
    for (PropertyHolder* holder :
         {static_cast<PropertyHolder*>(&detached), static_cast<PropertyHolder*>(nullptr)}) {
        EXPECT_EQ(PropertyLink(holder, "a", "text").string_value(), "text");
        EXPECT_EQ(PropertyLink(holder, "b").color_value(), Kiln::Color(0, 0, 0, 255));
        EXPECT_TRUE(PropertyLink(holder, "c", true).bool_value());
        EXPECT_EQ(PropertyLink(holder, "d", 2.5f).float_value(), 2.5f);
    }
}

TEST_F(PropertyLinkTest, NumbersReadAndWriteAsInTheCLocaleUnderACommaDecimalLocale)
{
    // The locale has to be in force before any number is read or written below. Where none can be
    // set, the test is skipped and does not pass without having checked anything.
    test_locale::CommaDecimalLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no comma-decimal locale is installed";
    char runtime[16];
    // Shows that the C runtime itself now prints a comma. Without this, the checks below could
    // pass simply because the locale had no effect.
    std::snprintf(runtime, sizeof runtime, "%0.2f", 1.5);
    ASSERT_STREQ(runtime, "1,50") << locale.name();

    KilnPropertyHolder holder("screen", true);
    holder.value("scale", "2.25");
    EXPECT_EQ(PropertyLink(&holder, "scale").float_value(), 2.25f);
    // Covers both directions: the default 0.5 is written as text with a point, and the stored text
    // is checked on the next line.
    EXPECT_EQ(PropertyLink(&holder, "fade", 0.5f).float_value(), 0.5f);
    EXPECT_EQ(stored("screen", "fade"), "0.5");
    // Whole numbers matter too, since a locale may group digits; 1280 has to be stored without a
    // separator.
    EXPECT_EQ(holder.int_value("width", 1280), 1280);
    EXPECT_EQ(stored("screen", "width"), "1280");
    EXPECT_EQ(holder.value(std::string("size"), orvel::math::Point2<int>(1280, 768)),
              orvel::math::Point2<int>(1280, 768));
    EXPECT_EQ(stored("screen", "size"), "1280; 768");
    EXPECT_EQ(holder.value(std::string("drift"), orvel::math::Vector2<float>(0.5f, -2.25f)),
              orvel::math::Vector2<float>(0.5f, -2.25f));
    EXPECT_EQ(stored("screen", "drift"), "0.5; -2.25");

    float ratio = 0.0f;
    // Calls the updater directly, without holder or link, so its own parsing of "0.75" is checked
    // under the comma locale as well.
    auto updater = orvel::properties::make_value_updater(&ratio);
    std::string text = "0.75";
    updater->update(text);
    EXPECT_EQ(ratio, 0.75f);
}

} // namespace
