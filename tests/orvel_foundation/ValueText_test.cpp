// Values read from property texts: integer lists, points, the yes/no form,
// decimal numbers; the "%0.2f" form; point rounding and clamping; all of
// them the same under a comma-decimal process locale.

#include "orvel/MathUtils.h"
#include "orvel/NumberText.h"
#include "orvel/ListText.h"
#include "orvel/ValueText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "tests/CommaLocale.h"

namespace {

using orvel::math::Point2;

// After a number, blanks are skipped and then one character is taken as the separator, even a
// digit. In "120 45" the 4 goes that way and 5 is the next number. Reading ends at the first place
// where no int can be read, and the numbers before it are kept.
TEST(ParseIntList, OneCharacterSeparatesWhateverItIs)
{
    // A number outside the int range ends the list just as a letter does: 2147483648 is dropped
    // after 2147483647, and -2147483649 at the start leaves the list empty although a 1 follows.
    // One sign is accepted, so "+-3" gives nothing.
    const struct
    {
        const char* text;
        std::vector<int> numbers;
    } cases[] = {
        {"120; 45", {120, 45}},
        {"120,45", {120, 45}},
        {"120 , 45", {120, 45}},
        {"120 45", {120, 5}},
        {"10;;20", {10}},
        {"", {}},
        {"-5;3", {-5, 3}},
        {"1;2;3;4;5", {1, 2, 3, 4, 5}},
        {"x", {}},
        {"2147483647;2147483648", {2147483647}},
        {"7;", {7}},
        {" +3 ; -0", {3, 0}},
        {"-2147483648;1", {-2147483647 - 1, 1}},
        {"-2147483649;1", {}},
        {"99999999999999999999;1", {}},
        {"+-3", {}},
        {"0012;+07", {12, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The 99 must be gone afterwards, also for texts that hold no number: the result replaces
        // the old content and is not added to it.
        std::vector<int> out{99};
        orvel::parse_int_list(out, c.text);
        EXPECT_EQ(out, c.numbers);
    }
}

TEST(ParseValue, OnlyTheExactTextTrueIsTrue)
{
    const struct
    {
        const char* text;
        bool value;
    } cases[] = {
        {"true", true},   {"True", false}, {"TRUE", false}, {" true", false},
        {"true ", false}, {"1", false},    {"", false},     {"false", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from both states shows that the value is written in either case; a text other
        // than "true" must turn an earlier true into false.
        for (bool before : {false, true}) {
            bool value = before;
            EXPECT_TRUE(orvel::parse_value(c.text, value)) << "every text is a yes/no value";
            EXPECT_EQ(value, c.value);
        }
    }
}

// A point needs two readable integers, and further ones are ignored. When the second is missing or
// out of range, the answer is false and neither coordinate changes, so a caller's default survives
// whole.
TEST(ParseValue, PointsTakeTheFirstTwoIntegersOfTheList)
{
    const Point2<int> untouched(-7, -8);
    const struct
    {
        const char* text;
        bool read;
        Point2<int> point;
    } cases[] = {
        {"10;20", true, {10, 20}},
        {"10,20", true, {10, 20}},
        {"10 ; 20", true, {10, 20}},
        {" -3;+4", true, {-3, 4}},
        // Blanks alone separate nothing: the 2 is the separator.
        {"10 20", true, {10, 0}},
        // The minus sign is the separator.
        {"10 -20", true, {10, 20}},
        {"1;2;3", true, {1, 2}},
        {"10", false, untouched},
        {"10;", false, untouched},
        {"10;;20", false, untouched},
        {"", false, untouched},
        {"x;1", false, untouched},
        {"1;2147483648", false, untouched},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Set anew for each case, so a point read by one row cannot pass for the untouched value
        // in the next.
        Point2<int> point = untouched;
        EXPECT_EQ(orvel::parse_value(std::string(c.text), point), c.read);
        EXPECT_EQ(point, c.point);
    }
}

// What the C runtime's strtod reads in the C locale (this program's locale
// unless a test changes it), and where it stops.
double strtod_c(const char* text, const char** end)
{
    // strtod wants a char**, and a const char** does not convert to that, so the stop goes through
    // a local.
    char* stop = nullptr;
    const double value = std::strtod(text, &stop);
    *end = stop;
    return value;
}

// The runtime's own strtod and strtof give the expected results, so the table holds texts alone.
// The value and the number of characters used must both agree; a text without a number uses none,
// and an exponent mark without digits is left unread, as in "1e+", where reading stops after the
// 1.
TEST(TextToNumber, ReadsTheLeadingNumberAsStrtodDoesInTheCLocale)
{
    // Some texts sit on rounding edges. The smallest double is about 4.94e-324, so 4.9e-324 rounds
    // to it while 2.4e-324, less than half of it, becomes 0. 999999999999999 fits a double
    // exactly, but 12345678901234567 is past 2^53 and has to be rounded. 16777217 is 2^24 + 1,
    // which a float cannot hold.
    const char* texts[] = {
        "2.5;3;4",
        "  -3.75e1x",
        "+1.5",
        "\t\n 12",
        ".5",
        "5.",
        "-.5e-1",
        "1e",
        "1e+",
        "1e+2e",
        "1.2.3",
        "007",
        "-0",
        "abc",
        "",
        " ",
        "+",
        "-",
        ".",
        "+-1",
        "-+1",
        "--1",
        "e5",
        "inf",
        "-Infinity",
        "INFx",
        "nan",
        "1e400",
        "-1e400",
        "1e-400",
        "4.9e-324",
        "2.4e-324",
        "1.7976931348623157e308",
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587207"
        "096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711531764"
        "475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093042880177"
        "90400000000",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000000000000000000000000000000000000001",
        "123456789012345678901234567890",
        "0.1",
        "3.4028235e38",
        "1e39",
        "12abc",
        // Whole numbers, up to and past the digits read as an integer.
        "40",
        "0",
        "-12",
        "+7",
        "3;4",
        "12 ",
        "12e3",
        "12E3",
        "12.",
        "12.5",
        "999999999999999",
        "9999999999999999",
        "12345678901234567",
        "000000000000000012",
        "16777217",
    };
    for (const char* text : texts) {
        // PrintToString quotes the text and escapes tabs and line ends, so blank and empty texts
        // can be told apart in a failure message.
        SCOPED_TRACE(testing::PrintToString(std::string(text)));
        const char* expected_end = nullptr;
        const double expected = strtod_c(text, &expected_end);
        const char* end = nullptr;
        const double value = orvel::text_to_double(text, &end);
        // NaN is unequal to itself, so it needs a check of its own.
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(value));
        else
            EXPECT_EQ(value, expected);
        EXPECT_EQ(end - text, expected_end - text);
        // The measure is strtof, which rounds the text straight to float, and not the double above
        // cut down to a float.
        const float narrow = orvel::text_to_float(text);
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(narrow));
        else
            EXPECT_EQ(narrow, static_cast<float>(std::strtof(text, nullptr)));
    }
    // A null text reads as zero, like a text without a number.
    EXPECT_EQ(orvel::text_to_double(nullptr), 0.0);
    EXPECT_EQ(orvel::text_to_float(std::string("0.25")), 0.25f);
}

// Kept out of the table above because the runtime's strtod reads 0x1A as 26. Here the x ends the
// number after the 0, so one character is used.
TEST(TextToNumber, HexadecimalTextsReadTheirLeadingZeroOnly)
{
    const char* text = "0x1A";
    const char* end = nullptr;
    EXPECT_EQ(orvel::text_to_double(text, &end), 0.0);
    EXPECT_EQ(end, text + 1);
}

TEST(TextToNumber, FloatsPastTheRangeAreInfinite)
{
    // The largest float is about 3.40282347e38, and the point halfway to the next step is about
    // 3.40282357e38. So 3.40282356e38 rounds down to FLT_MAX, while 3.4028236e38 lies beyond that
    // point and becomes infinite. At the other end 1e-50 is too small for a float and gives 0.
    const struct
    {
        const char* text;
        float value;
    } cases[] = {
        {"1e39", HUGE_VALF},
        {"-1e39", -HUGE_VALF},
        {"3.4028235e38", FLT_MAX},
        // Past the largest float but nearer to it than to the next step.
        {"3.40282356e38", FLT_MAX},
        {"-3.40282356e38", -FLT_MAX},
        {"3.4028236e38", HUGE_VALF},
        {"1e-50", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(orvel::text_to_float(c.text), c.value);
    }
}

TEST(NumberText, FormatFloatWritesTwoDecimalsAsPrintfDoesInTheCLocale)
{
    // Rounding works on the value the float really holds: 1.005f is slightly below 1.005 and gives
    // 1.00. 0.125 and 0.375 are exact ties and go to the even digit, 0.12 and 0.38. A small
    // negative value keeps its sign as -0.00.
    const struct
    {
        float value;
        const char* text;
    } cases[] = {
        {-1.0f, "-1.00"}, {0.0f, "0.00"},   {2.5f, "2.50"},     {1.005f, "1.00"},
        {0.125f, "0.12"}, {0.375f, "0.38"}, {-0.001f, "-0.00"}, {123456.789f, "123456.79"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(orvel::format_float(c.value), c.text);
    }
    for (float value : {FLT_MAX, -FLT_MAX, FLT_MIN, 1e-45f, HUGE_VALF, -HUGE_VALF, 0.015f, 0.025f, 99.995f}) {
        // FLT_MAX has 39 digits before the point; with a sign, the point, two decimals and the
        // closing zero that makes 44 characters, so 64 are enough.
        char expected[64];
        std::snprintf(expected, sizeof expected, "%0.2f", static_cast<double>(value));
        EXPECT_EQ(orvel::format_float(value), expected);
    }
}

TEST(MathUtils, PointsRoundHalfAwayFromZero)
{
    // Each coordinate is rounded by itself. A cast to int would cut 2.5 down to 2, and rounding
    // ties to even would give 2 as well, so the halves tell these ways apart.
    const struct
    {
        Point2<float> point;
        Point2<int> rounded;
    } cases[] = {
        {{2.5f, -2.5f}, {3, -3}}, {{2.49f, -0.4f}, {2, 0}}, {{0.5f, -0.5f}, {1, -1}},
        {{-1.5f, 1.5f}, {-2, 2}}, {{0.0f, -0.0f}, {0, 0}},  {{1279.6f, 767.4f}, {1280, 767}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(orvel::math::round_to_int(c.point), c.rounded);
    }
}

TEST(MathUtils, ClampKeepsTheValueWithinTheBounds)
{
    const struct
    {
        int value;
        int lower;
        int upper;
        int clamped;
    } cases[] = {
        {5, 0, 10, 5},
        {-1, 0, 10, 0},
        {11, 0, 10, 10},
        {0, 0, 10, 0},
        {10, 0, 10, 10},
        {3, 3, 3, 3},
        // Bounds in the wrong order: below lower gives lower, anything else
        // at most upper.
        {1, 5, 3, 5},
        {4, 5, 3, 5},
        {9, 5, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.lower << ".." << c.upper);
        int value = c.value;
        // The lower bound is tested first and settles the matter: with bounds 5 and 3 the value 1
        // becomes 5 and is not then cut to 3.
        orvel::math::clamp(value, c.lower, c.upper);
        EXPECT_EQ(value, c.clamped);
    }
    // Bounds take the value's type: a float morale with int bounds.
    float morale = 102.5f;
    orvel::math::clamp(morale, 0, 100);
    EXPECT_EQ(morale, 100.0f);
    morale = -0.25f;
    orvel::math::clamp(morale, 0, 100);
    EXPECT_EQ(morale, 0.0f);
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so it counts as neither below nor above the bounds and stays
    // as it is.
    orvel::math::clamp(nan, 0.0f, 1.0f);
    EXPECT_TRUE(std::isnan(nan));
}

// Unlike clamp, clamp_number takes a fourth argument that is returned in place of NaN, so the
// result is a number as long as that argument is one. Infinities are not replaced by it; they go
// to the nearer bound.
TEST(MathUtils, ClampNumberLetsNoNaNThrough)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        float lower;
        float upper;
        float if_nan;
        float clamped;
    } cases[] = {
        {0.5f, 0, 1, 0, 0.5f}, {1e30f, 0, 1, 0, 1},     {-1e30f, 0, 1, 0, 0},     {inf, 0, 1, 0, 1},
        {-inf, 0, 1, 0, 0},    {nan, 0, 1, 0, 0},       {nan, -1, 1, 0.5f, 0.5f}, {-nan, -255, 255, 0, 0},
        {1, 0, 1, 0, 1},       {-0.0f, 0, 1, 0, -0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " in " << c.lower << ".." << c.upper);
        EXPECT_EQ(orvel::math::clamp_number(c.value, c.lower, c.upper, c.if_nan), c.clamped);
    }
}

TEST(CommaDecimalLocale, NumbersReadAndWriteAsInTheCLocale)
{
    test_locale::CommaDecimalLocale locale;
    // A machine without such a locale cannot run the checks, which is reported as skipped and not
    // as passed.
    if (!locale.active())
        GTEST_SKIP() << "no comma-decimal locale is installed";
    // The locale is in force: the C runtime writes a comma now.
    char runtime[16];
    std::snprintf(runtime, sizeof runtime, "%0.2f", 1.5);
    // Without this proof the checks below could pass under the C locale and show nothing.
    ASSERT_STREQ(runtime, "1,50") << locale.name();

    EXPECT_EQ(orvel::format_float(1.5f), "1.50");
    EXPECT_EQ(orvel::format_float(-1.0f), "-1.00");
    EXPECT_EQ(orvel::text_to_float("2.5;3"), 2.5f);
    // Reading stops at the comma, so 2 is the whole number, although the runtime would take the
    // comma as a decimal point now.
    EXPECT_EQ(orvel::text_to_float("2,5"), 2.0f) << "a comma is no decimal point";
    EXPECT_EQ(orvel::text_to_double("  -0.125e1"), -1.25);
    EXPECT_EQ(orvel::to_string(1234567), "1234567");
    EXPECT_EQ(orvel::to_string(2.5), "2.5");

    std::vector<int> numbers;
    orvel::parse_int_list(numbers, "1280; 768");
    EXPECT_EQ(numbers, (std::vector<int>{1280, 768}));
    Point2<int> point;
    EXPECT_TRUE(orvel::parse_value(std::string("10 -20"), point));
    // The minus sign is taken as the separator here too, so the second coordinate is 20 and not
    // -20.
    EXPECT_EQ(point, Point2<int>(10, 20));
    EXPECT_EQ(orvel::math::round_to_int(Point2<float>(2.5f, -2.5f)), Point2<int>(3, -3));

    std::vector<std::string> pieces;
    // Blanks and tabs around the pieces are removed, and the blank rest after the last semicolon
    // gives no piece.
    orvel::split_list(pieces, " work_morale_k ;\twork_mana_k; ");
    EXPECT_EQ(pieces, (std::vector<std::string>{"work_morale_k", "work_mana_k"}));
}

// The same separator rule as for integer lists, but with the text as the first argument and the
// output as the second. In "1 2" the blank is skipped, the 2 is taken as the separator and nothing
// is left to read.
TEST(ParseFloatList, ReadsFloatsSeparatedByOneCharacter)
{
    const struct
    {
        const char* text;
        std::vector<float> values;
    } cases[] = {
        {"0.50; 1.00; 0.25", {0.5f, 1.0f, 0.25f}},
        {"1,2,3", {1.0f, 2.0f, 3.0f}},
        {"  -1.5 ;2", {-1.5f, 2.0f}},
        {"1;;2", {1.0f}}, // the second ';' is no float
        {"1 2", {1.0f}},  // the '2' is taken as the separator
        {"", {}},
        {"abc", {}},
        {"3", {3.0f}},
    };
    for (const auto& c : cases) {
        // The 9 shows that old content is replaced, also when the text holds no float.
        std::vector<float> out = {9.0f};
        orvel::parse_float_list(c.text, out);
        EXPECT_EQ(out, c.values) << c.text;
    }
}

} // namespace
