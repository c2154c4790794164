// Value selecters, views and styles, and the value updaters.

#include <gtest/gtest.h>

#include <boost/function.hpp>

#include <stdexcept>

#include "properties/PropertyValueSelecter.h"
#include "properties/PropertyWndStyle.h"
#include "properties/ValueUpdaters.h"

namespace {

using namespace orvel::properties;
using orvel::math::Dimensions2;
using orvel::math::Point2;
using orvel::math::Vector2;

// Each semicolon separates, so a text with n of them gives n+1 values: "sequence;random;" ends
// with an empty one, and an empty text still gives one empty value. Blanks and tabs are trimmed
// from both ends of a value, but a value left empty is kept, as in " a ;; b", where the middle one
// holds its place.
TEST(ValueSelecters, StringListsSplitAtSemicolonsAndTrim)
{
    const struct
    {
        const char* text;
        std::vector<std::string> values;
    } cases[] = {
        {"left; center; right", {"left", "center", "right"}},
        {"sequence;random;", {"sequence", "random", ""}},
        {"", {""}},
        {" a ;; b\t", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The three flags come back as option1 to option3. Only the first is false, so mixing it
        // up with either of the others would show.
        auto selecter = make_strings_selecter(c.text, false, true, true);
        // Asserted because the loop below reads the selecter at each expected index.
        ASSERT_EQ(selecter->count(), c.values.size());
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(selecter->value_at(i), c.values[i]);
        EXPECT_FALSE(selecter->option1());
        EXPECT_TRUE(selecter->option2());
        EXPECT_TRUE(selecter->option3());
        EXPECT_TRUE(selecter->is_valid());
        // Caught by hand and not with EXPECT_THROW because the message is compared too. Its
        // wording is part of what is kept, so a bare vector::at, whose text depends on the
        // library, would not do.
        try {
            selecter->value_at(selecter->count());
            ADD_FAILURE();
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
        }
    }
}

TEST(ValueSelecters, RegistryReplacesAndAnswersNullForUnknownNames)
{
    EXPECT_EQ(value_selecter("g", "n"), nullptr); // no registry
    create_value_selecters();
    // Refers to the registry that the second create below replaces, so it must not be used after
    // that point.
    ValueSelecters& registry = *value_selecters();
    auto first = make_strings_selecter("a", false, false, false);
    auto second = make_strings_selecter("b", false, false, false);
    value_selecters_register(registry, "screen/button", "align", first);
    EXPECT_EQ(value_selecter("screen/button", "align"), first.get());
    // Registering the same group and name again replaces the selecter without an error.
    value_selecters_register(registry, "screen/button", "align", second);
    EXPECT_EQ(value_selecter("screen/button", "align"), second.get());
    // Here the group is known and the name is not; the next line has it the other way round. Both
    // must give null.
    EXPECT_EQ(value_selecter("screen/button", "other"), nullptr);
    EXPECT_EQ(value_selecter("other", "align"), nullptr);
    create_value_selecters(); // a new, empty one
    EXPECT_EQ(value_selecter("screen/button", "align"), nullptr);
    destroy_value_selecters();
    EXPECT_EQ(value_selecters(), nullptr);
}

TEST(PropertyWndStyles, StylesAreStoredAndAnnounced)
{
    EXPECT_EQ(node_style("a"), nullptr);
    create_property_wnd_style_holder();
    PropertyWndStyleHolder& holder = *property_wnd_style_holder();
    // Set before any change function is installed: the style is stored without a call, which is
    // why "quiet" is missing from the changed list but is found further down.
    holder.set_style("quiet", PropertyWndStyle().set_label("x"));
    std::vector<std::string> changed;
    holder.set_on_change([&](std::string& path) { changed.push_back(path); });
    holder.set_style("sounds/click",
                     PropertyWndStyle().set_label("playing").set_color(0xFF00FF00).set_italic(true));
    EXPECT_EQ(changed, std::vector<std::string>{"sounds/click"});
    PropertyWndStyle* style = node_style("sounds/click");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->label, "playing");
    EXPECT_EQ(style->color, 0xFF00FF00u);
    EXPECT_TRUE(style->italic);
    EXPECT_FALSE(style->underline);
    // Never set in this test, so true is its default, whereas underline starts as false.
    EXPECT_TRUE(style->flag4);
    EXPECT_EQ(node_style("quiet")->label, "x");
    EXPECT_EQ(node_style("never"), nullptr);
    // A style set on a node is not handed down to its properties: the path is known here, yet the
    // answer is null.
    EXPECT_EQ(property_style("sounds/click", "volume"), nullptr);
    destroy_property_wnd_style_holder();
    // With the holder gone, lookups answer null again. The style pointer taken above belonged to
    // that holder and must not be used any more.
    EXPECT_EQ(node_style("sounds/click"), nullptr);
}

TEST(ValueUpdaters, TwoNumberTypesNeedExactlyTwo)
{
    // 1,1 marks a point that has not been written. It is set once and not between cases, so the
    // order of the table matters: the texts with no number, one number or three numbers come
    // first, while the point still holds 1,1. Moved behind "10, 20", they would find 10,20 there.
    Point2<int> point(1, 1);
    int notified = 0;
    auto updater = make_value_updater(&point, boost::function<void()>([&] { ++notified; }));
    const struct
    {
        const char* text;
        Point2<int> expected;
    } cases[] = {
        {"", {1, 1}},         {"7", {1, 1}},      {"1;2;3", {1, 1}},   {"10, 20", {10, 20}},
        {"10 ,20", {10, 20}}, {"10 20", {10, 0}}, {"10;;20", {10, 0}}, {"-5;3", {-5, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string text = c.text;
        updater->update(text);
        EXPECT_EQ(point, c.expected);
    }
    EXPECT_EQ(notified, 4);

    Dimensions2<int> size;
    std::vector<Vector2<int>> vectors;
    auto sizes = make_value_updater(&size);
    auto vector_setter = make_property_value_updater<Vector2<int>>(
        boost::function<void(const Vector2<int>&)>([&](const Vector2<int>& v) { vectors.push_back(v); }));
    // The same string object goes through both updaters, so the first must leave it fit for the
    // second to read.
    std::string text = "640; 480";
    sizes->update(text);
    vector_setter->update(text);
    EXPECT_EQ(size, Dimensions2<int>(640, 480));
    ASSERT_EQ(vectors.size(), 1u);
    EXPECT_EQ(vectors[0], Vector2<int>(640, 480));
}

// A component keeps its low eight bits and is not clamped: 300 becomes 300-256 = 44, and -1
// becomes 255. Three numbers give an alpha of 255. The two kinds of updater differ on five
// numbers, where the setter gets the first four and the variable is left alone. Two numbers are
// too few for both.
TEST(ValueUpdaters, ColoursTakeTheLowEightBits)
{
    std::vector<Kiln::Color> set;
    auto setter = make_property_value_updater<Kiln::Color>(
        boost::function<void(const Kiln::Color&)>([&](const Kiln::Color& c) { set.push_back(c); }));
    Kiln::Color variable(9, 9, 9, 9);
    auto stored = make_value_updater(&variable);
    const struct
    {
        const char* text;
        bool setter_takes;
        bool variable_takes;
        int r, g, b, a;
    } cases[] = {
        {"300; 0; 0", true, true, 44, 0, 0, 255}, {"-1;-1;-1", true, true, 255, 255, 255, 255},
        {"1;2;3;4", true, true, 1, 2, 3, 4},      {"1;2;3;4;5", true, false, 1, 2, 3, 4},
        {"1;2", false, false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        set.clear();
        // Put back before each case, so a 9 afterwards means that the text was refused, and the
        // order of the cases doesn't matter.
        variable = Kiln::Color(9, 9, 9, 9);
        std::string text = c.text;
        setter->update(text);
        stored->update(text);
        // Asserted because set[0] is read next and would be out of range if the setter had not
        // been called.
        ASSERT_EQ(set.size(), c.setter_takes ? 1u : 0u);
        if (c.setter_takes) {
            EXPECT_EQ(set[0].mRed, c.r);
            EXPECT_EQ(set[0].mGreen, c.g);
            EXPECT_EQ(set[0].mBlue, c.b);
            EXPECT_EQ(set[0].mAlpha, c.a);
        }
        EXPECT_EQ(variable.mRed, c.variable_takes ? c.r : 9);
        EXPECT_EQ(variable.mAlpha, c.variable_takes ? c.a : 9);
    }
    // An empty setter throws only when the text fits.
    auto empty = make_property_value_updater<Point2<int>>(boost::function<void(const Point2<int>&)>());
    // One number is too few for a point, so the text is dropped before the empty setter is
    // reached. "1;2" fits, and then calling the setter throws.
    std::string wrong = "1";
    EXPECT_NO_THROW(empty->update(wrong));
    std::string right = "1;2";
    EXPECT_THROW(empty->update(right), boost::bad_function_call);
}

} // namespace

// Scalars refuse no text. Only the exact word "true" sets the flag, and a text without a number
// stores 0. "-3.75" is cut to -3 for the int, and negative numbers become 0 for the unsigned one.
// 99999999999 is too big for either integer type and stops at its largest value, 2147483647 or
// 0xFFFFFFFF.
TEST(ValueUpdaters, ScalarsConvertEveryText)
{
    std::string text_value;
    bool flag = true;
    int number = 5;
    unsigned int count = 5;
    float ratio = 5.0f;
    int notified = 0;
    const boost::function<void()> notify([&] { ++notified; });
    auto texts = make_value_updater(&text_value, notify);
    auto flags = make_value_updater(&flag, notify);
    auto numbers = make_value_updater(&number, notify);
    auto counts = make_value_updater(&count, notify);
    auto ratios = make_value_updater(&ratio, notify);
    const struct
    {
        const char* text;
        bool flag;
        int number;
        unsigned int count;
        float ratio;
    } cases[] = {
        {"true", true, 0, 0, 0.0f},          {"TRUE", false, 0, 0, 0.0f},
        {" 12", false, 12, 12, 12.0f},       {"-3.75", false, -3, 0, -3.75f},
        {"-1", false, -1, 0, -1.0f},
        {"99999999999", false, 2147483647, 0xFFFFFFFFu, 99999999999.0f},
        {"", false, 0, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each updater gets its own copy, so none can see what another may have done to the text.
        for (auto* updater : {texts.get(), flags.get(), numbers.get(), counts.get(), ratios.get()}) {
            std::string text = c.text;
            updater->update(text);
        }
        EXPECT_EQ(text_value, c.text);
        EXPECT_EQ(flag, c.flag);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(count, c.count);
        // 99999999999 has no exact float, so the comparison allows a few units in the last place.
        EXPECT_FLOAT_EQ(ratio, c.ratio);
    }
    // Five updaters times seven texts: each update notifies, even when the text is empty or holds
    // no number.
    EXPECT_EQ(notified, 5 * 7);

    std::vector<float> delivered;
    auto setter = make_property_value_updater<float>(
        boost::function<void(const float&)>([&](const float& v) { delivered.push_back(v); }));
    std::string text = "0.5";
    setter->update(text);
    EXPECT_EQ(delivered, std::vector<float>{0.5f});
}

namespace {

using orvel::properties::make_property_value_updater;
using orvel::properties::make_value_updater;
using orvel::properties::PropertyValueUpdater;

// Leading blanks and tabs are skipped, then reading stops at the first character that can't belong
// to the number: "2,5" gives 2 and " 12abc" gives 12. An exponent counts for floats only, so "1e2"
// is 100 as a float and 1 as an int. Integers drop the fraction towards zero, turning -7.9 into -7
// and -0.5 into 0.
TEST(ValueUpdaters, NumbersTakeTheLeadingNumberOfTheText)
{
    float ratio = -1.0f;
    auto ratios = make_value_updater(&ratio);
    std::vector<int> set;
    PropertyValueUpdater<int> ints(
        boost::function<void(const int&)>([&](const int& v) { set.push_back(v); }));
    int stored = -1;
    auto stored_ints = make_value_updater(&stored);
    const struct
    {
        const char* text;
        float ratio;
        int number;
    } cases[] = {
        {"2.5;3;4", 2.5f, 2}, {" 12abc", 12.0f, 12}, {"abc", 0.0f, 0},
        {"-7.9", -7.9f, -7},  {"+3", 3.0f, 3},       {"1e2", 100.0f, 1},
        {"", 0.0f, 0},        {" \t-0.5", -0.5f, 0}, {"2,5", 2.0f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each text, so the comparison below also shows that the setter was called
        // exactly once.
        set.clear();
        // A braced list in a range-for needs a single pointer type, so ints, a concrete updater on
        // the stack, is cast to the base type that the other two pointers have.
        for (orvel::properties::PropertyValueUpdaterBase* updater :
             {ratios.get(), static_cast<orvel::properties::PropertyValueUpdaterBase*>(&ints),
              stored_ints.get()}) {
            std::string text = c.text;
            updater->update(text);
        }
        EXPECT_EQ(ratio, c.ratio);
        EXPECT_EQ(set, std::vector<int>{c.number}) << "the setter hears every text";
        EXPECT_EQ(stored, c.number);
    }
}

TEST(ValueUpdaters, TextUpdatersPassEveryTextAndNotifyAfterStoring)
{
    std::string variable = "before";
    std::vector<std::string> seen_when_notified;
    // The function reads the variable while it is being notified, so the list proves the order. If
    // notifying came before storing, its first entry would be "before".
    auto texts = make_value_updater(&variable,
                                    boost::function<void()>([&] { seen_when_notified.push_back(variable); }));
    std::vector<std::string> heard;
    // Instantiated for a const reference, the form in which the setter takes its text.
    auto setter = make_property_value_updater<const std::string&>(
        boost::function<void(const std::string&)>([&](const std::string& text) { heard.push_back(text); }));
    // Texts that other updaters would split, trim or convert. Here the semicolon, the padding and
    // the empty text must come through untouched.
    const std::vector<std::string> texts_sent = {"spot_a; spot_b", "", "  padded  ", "true"};
    for (const std::string& sent : texts_sent) {
        std::string text = sent;
        texts->update(text);
        setter->update(text);
    }
    EXPECT_EQ(seen_when_notified, texts_sent) << "notified after every update, with the text stored";
    EXPECT_EQ(heard, texts_sent) << "unchanged";

    // Without a notify function the value is only stored.
    std::string quiet;
    auto plain = make_value_updater(&quiet);
    std::string text = "x";
    plain->update(text);
    EXPECT_EQ(quiet, "x");
}

// Text and int updaters turn no text away, so the empty setter is reached even for "" and "words".
// Two-number types differ: they drop a text that doesn't fit before calling the setter, and so
// stay quiet.
TEST(ValueUpdaters, SetterUpdatersWithoutASetterThrowOnEveryText)
{
    PropertyValueUpdater<const std::string&> texts{boost::function<void(const std::string&)>()};
    PropertyValueUpdater<int> ints{boost::function<void(const int&)>()};
    for (const char* sent : {"", "12", "words"}) {
        SCOPED_TRACE(sent);
        std::string text = sent;
        try {
            texts.update(text);
            ADD_FAILURE() << "no throw";
        } catch (const boost::bad_function_call& error) {
            // This is the message of boost's own exception, so the error must come from calling
            // the empty function and not from a check that throws something else.
            EXPECT_STREQ(error.what(), "call to empty boost::function");
        }
        EXPECT_THROW(ints.update(text), boost::bad_function_call);
    }
}

} // namespace
