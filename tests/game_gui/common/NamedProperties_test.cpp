// Action ids and named parameter records with their three stored forms.

#include "game/core/ActionId.h"
#include "game/core/ActionRegistry.h"
#include "game/gui/common/NamedProperties.h"

#include "orvel/IStream.h"
#include "orvel/OStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "tests/CommaLocale.h"

namespace {

using orvel::kiln_game::NamedProperties;
using orvel::kiln_game::logic::ActionId;
using orvel::kiln_game::logic::ActionRegistry;

// Globals as a source file defines them: built before main from names.
const ActionId kPause("pause");
// A second object from the same text has to compare equal to the first, even though both are built
// separately during static initialisation.
const ActionId kPauseAgain("pause");

TEST(ActionIds, NamesAreTheIdentity)
{
    // The registry is shared by the whole process. "pause" was entered by the globals before main,
    // so making it again must not add an entry.
    const size_t before = ActionRegistry::instance().size();
    const ActionId pause("pause");
    EXPECT_EQ(pause, kPause);
    EXPECT_EQ(kPauseAgain, kPause);
    EXPECT_EQ(ActionRegistry::instance().size(), before);

    const ActionId capital("Pause");
    EXPECT_NE(capital, kPause);
    EXPECT_EQ(capital.name(), "Pause");
    EXPECT_EQ(kPause.name(), "pause");
    // Case matters, so "Pause" is a new entry. The exact count holds only as long as nothing else
    // in this program enters that name earlier.
    EXPECT_EQ(ActionRegistry::instance().size(), before + 1);

    // A new name takes the next number: ordered after every earlier id.
    const ActionId fresh("a name no other test interns");
    EXPECT_TRUE(kPause < fresh);
    EXPECT_TRUE(capital < fresh);

    // A default id equals the id of the empty name, so it can be compared and printed like the
    // others.
    const ActionId empty;
    EXPECT_EQ(empty, ActionId(""));
    EXPECT_EQ(empty.name(), "");
    // A number that belongs to no action gives an empty name instead of failing.
    EXPECT_EQ(ActionRegistry::instance().name_of(-7), "");
}

TEST(NamedPropertiesValues, TypedReadsAndWrites)
{
    NamedProperties record("move_hero_to_building");
    // A literal has to be kept as text. C++ converts a char pointer to bool more readily than to
    // std::string, and that choice would store "true" here.
    record.set_value("building_name", "taverna");
    record.set_value("action_delay", 1.5f);
    record.set_value("count", 42);
    record.set_value("enable", true);
    record.set_value("hidden", false);
    // Values of each type are kept as text in params, and get_value parses them again when asked.
    EXPECT_EQ(record.params.at("action_delay"), "1.50");
    EXPECT_EQ(record.params.at("count"), "42");
    EXPECT_EQ(record.params.at("enable"), "true");

    std::string text;
    float delay = 0.0f;
    int count = 0;
    // Both start opposite to the expected result, so a read that writes nothing is noticed.
    bool enable = false, hidden = true;
    EXPECT_TRUE(record.get_value("building_name", text));
    EXPECT_EQ(text, "taverna");
    EXPECT_TRUE(record.get_value("action_delay", delay));
    EXPECT_FLOAT_EQ(delay, 1.5f);
    EXPECT_TRUE(record.get_value("count", count));
    EXPECT_EQ(count, 42);
    EXPECT_TRUE(record.get_value("enable", enable));
    EXPECT_TRUE(enable);
    EXPECT_TRUE(record.get_value("hidden", hidden));
    EXPECT_FALSE(hidden);

    // Missing parameters leave the caller's values alone.
    text = "kept";
    delay = 7.0f;
    enable = true;
    EXPECT_FALSE(record.get_value("missing", text));
    EXPECT_FALSE(record.get_value("missing", delay));
    EXPECT_FALSE(record.get_value("missing", enable));
    EXPECT_EQ(text, "kept");
    EXPECT_FLOAT_EQ(delay, 7.0f);
    EXPECT_TRUE(enable);

    // Only "true" is true; a text that is no number reads as 0.
    record.set_value("enable", "True");
    record.set_value("action_delay", "soon");
    // The result says whether the parameter is present, not whether its text made sense: both
    // reads return true and still overwrite the caller's value.
    EXPECT_TRUE(record.get_value("enable", enable));
    EXPECT_FALSE(enable);
    EXPECT_TRUE(record.get_value("action_delay", delay));
    EXPECT_FLOAT_EQ(delay, 0.0f);
}

TEST(NamedPropertiesValues, FloatsAreWrittenWithTwoDecimals)
{
    // The float nearest to 2.345 lies slightly above it, at about 2.34500003, so it rounds up to
    // "2.35". The sign survives rounding to zero: -0.004 becomes "-0.00".
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {-1.0f, "-1.00"}, {0.0f, "0.00"},     {0.5f, "0.50"},
        {2.345f, "2.35"}, {-0.004f, "-0.00"}, {1000.0f, "1000.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NamedProperties record("close_screen");
        record.set_value("action_delay", c.value);
        EXPECT_EQ(record.params.at("action_delay"), c.text);
    }
}

// The switches of scripted actions ("enable" of "enable_dusk" ...): only the
// exact text "true" switches on, and an action without the parameter leaves
// the reader's state as it was.
TEST(NamedPropertiesValues, OnlyTheExactTextTrueSwitchesOn)
{
    // The text is compared as it stands, without trimming or folding case. An empty value still
    // counts as present, so it switches off rather than leaving the state alone.
    const struct
    {
        const char* text;
        bool state;
    } cases[] = {
        {"true", true},   {"TRUE", false}, {"True", false}, {" true", false},
        {"false", false}, {"1", false},    {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NamedProperties action("enable_dusk");
        // The explicit std::string makes sure the text form of set_value is chosen and not the
        // bool one.
        action.set_value("enable", std::string(c.text));
        // Both starting states are tried, since a read that left the state alone would look right
        // for one of them.
        for (bool before : {false, true}) {
            bool state = before;
            EXPECT_TRUE(action.get_value("enable", state));
            EXPECT_EQ(state, c.state);
        }
    }
    const NamedProperties bare("enable_dusk");
    for (bool before : {false, true}) {
        bool state = before;
        EXPECT_FALSE(bare.get_value("enable", state));
        EXPECT_EQ(state, before);
    }
}

TEST(NamedPropertiesValues, NumbersReadAndWriteAsInTheCLocaleUnderACommaDecimalLocale)
{
    // The locale is a process-wide setting, so it is held by an object for the length of this
    // test.
    test_locale::CommaDecimalLocale locale;
    if (!locale.active())
        GTEST_SKIP() << "no comma-decimal locale is installed";
    char runtime[16];
    // Proves that the C runtime really prints a comma now. Without this check the test could pass
    // without having tried anything.
    std::snprintf(runtime, sizeof runtime, "%0.2f", 1.5);
    ASSERT_STREQ(runtime, "1,50") << locale.name();

    NamedProperties record("move_hero_to_building");
    record.set_value("action_delay", -1.0f);
    record.set_value("speed", 1.5f);
    // Seven digits would show any thousands separators taken from the locale.
    record.set_value("count", 1234567);
    EXPECT_EQ(record.params.at("action_delay"), "-1.00");
    EXPECT_EQ(record.params.at("speed"), "1.50");
    EXPECT_EQ(record.params.at("count"), "1234567");
    float speed = 0.0f;
    EXPECT_TRUE(record.get_value("speed", speed));
    // 1.5 is exact in binary, so plain equality is fine. A parser that expected a comma would stop
    // at the point and return 1.
    EXPECT_EQ(speed, 1.5f);
    int count = 0;
    EXPECT_TRUE(record.get_value("count", count));
    EXPECT_EQ(count, 1234567);
}

std::string bytes_of(const std::stringbuf& buffer)
{
    // Returns all bytes written so far and does not move the read position, so a test can inspect
    // the buffer and then still read from it.
    return buffer.str();
}

TEST(NamedPropertiesStreams, AllThreeFormsRoundTrip)
{
    NamedProperties full("show_dialog");
    // The empty key is a valid entry and must survive the trip like the others.
    full.params = {{"dialog_name", "intro"}, {"action_delay", "0.50"}, {"", "empty key"}};
    const NamedProperties bare("close_screen");

    for (const NamedProperties& record : {full, bare}) {
        SCOPED_TRACE(record.name);
        // The block.
        {
            std::stringbuf buffer;
            orvel::io::OStream out(&buffer);
            write_named_properties(out, record);
            const std::string bytes = bytes_of(buffer);
            // The lower bound adds up a zero word, four more bytes, the name and a last four
            // bytes, which are zero when there are no parameters. For "close_screen" that is 4 + 4
            // + 12 + 4 = 24.
            ASSERT_GE(bytes.size(), 4u + 4u + record.name.size() + 4u);
            // A block starts with a zero word and the pointer wrapper below with a one, so the two
            // forms differ from their first byte.
            EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));
            if (record.params.empty()) {
                EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string(4, '\0'));
            }
            orvel::io::IStream in(&buffer);
            // The target is filled beforehand: reading must replace the name and drop old
            // parameters, not merge them.
            NamedProperties back("stale");
            back.params["stale"] = "x";
            read_named_properties(in, back);
            EXPECT_TRUE(in.good());
            EXPECT_EQ(back, record);
        }
        // The shared-pointer wrapper.
        {
            std::stringbuf buffer;
            orvel::io::OStream out(&buffer);
            write_named_properties_ptr(out, boost::shared_ptr<NamedProperties>(new NamedProperties(record)));
            // The length is given because the literal contains zero bytes, at which a plain
            // conversion would stop. The word 1 comes first, low byte first, then a byte 1 for a
            // pointer that holds a record.
            EXPECT_EQ(bytes_of(buffer).substr(0, 5), std::string("\x01\0\0\0\x01", 5));
            orvel::io::IStream in(&buffer);
            boost::shared_ptr<NamedProperties> back;
            read_named_properties_ptr(in, back);
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, record);
        }
        // The older form: a bare block where the wrapper would be.
        {
            std::stringbuf buffer;
            orvel::io::OStream out(&buffer);
            write_named_properties(out, record);
            // A marker behind the block. Reading 77 afterwards proves that the pointer reader took
            // the whole older block and not a byte more, so whatever follows in a stream stays
            // aligned.
            out.write_raw32(int32_t{77});
            orvel::io::IStream in(&buffer);
            boost::shared_ptr<NamedProperties> back;
            read_named_properties_ptr(in, back);
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, record);
            int32_t after = 0;
            in.read_raw32(after);
            EXPECT_EQ(after, 77);
        }
    }
}

TEST(NamedPropertiesStreams, EmptyAndBrokenPointers)
{
    std::stringbuf buffer;
    orvel::io::OStream out(&buffer);
    write_named_properties_ptr(out, boost::shared_ptr<NamedProperties>());
    // A null pointer is written as the same word 1 and then a byte 0, with no block after it.
    EXPECT_EQ(bytes_of(buffer), std::string("\x01\0\0\0\0", 5));
    orvel::io::IStream in(&buffer);
    boost::shared_ptr<NamedProperties> back(new NamedProperties("stale"));
    read_named_properties_ptr(in, back);
    // Reading it clears the pointer, even though it held a record before.
    EXPECT_FALSE(back);

    // A stream that ends inside the wrapper gives no record and a failed stream.
    std::stringbuf cut(std::string("\x01\0", 2));
    orvel::io::IStream short_in(&cut);
    // The pointer is filled again so that the check can tell a cleared pointer from an untouched
    // one. Callers should look at the stream's state too, because a stored null also gives an
    // empty pointer.
    back.reset(new NamedProperties("stale"));
    read_named_properties_ptr(short_in, back);
    EXPECT_FALSE(back);
    EXPECT_FALSE(short_in.good());
}

} // namespace
