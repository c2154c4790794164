/*
 * Checks how named keys in a text are replaced by texts and numbers, and how single values are
 * turned into text. The parameter cases fill a set, run apply on a string that is changed in
 * place, and compare the whole result. Replacement goes key by key in sorted order, so a value can
 * bring in a key whose turn is still to come. Number cases take a classic-locale wide stream as
 * their measure, and the last tests call the conversion functions directly.
 */
#include "orvel/NumberText.h"
#include "orvel/TextParams.h"

#include <cstdint>
#include <limits>
#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(TextParams, KeysApplyInAscendingOrder)
{
    // "%a%" sorts before "%b%".
    orvel::TextParams later_brings_earlier;
    later_brings_earlier.set_text(L"%a%", L"A");
    later_brings_earlier.set_text(L"%b%", L"%a%");
    std::wstring text = L"x %b% y";
    // The %a% pass finds nothing and is over before the %b% pass writes %a%, so that text stays in
    // the result.
    later_brings_earlier.apply(text);
    EXPECT_EQ(text, L"x %a% y");

    orvel::TextParams earlier_brings_later;
    earlier_brings_later.set_text(L"%a%", L"%b%");
    earlier_brings_later.set_text(std::wstring(L"%b%"), std::wstring(L"B"));
    text = L"%a% and %a%";
    // Here the first pass turns both %a% into %b%, and the second pass then finds two %b% to
    // replace.
    earlier_brings_later.apply(text);
    EXPECT_EQ(text, L"B and B");
}

TEST(TextParams, MissingKeysEmptySetsAndSelfContainingValues)
{
    orvel::TextParams empty;
    std::wstring text = L"%price% stays";
    empty.apply(text);
    EXPECT_EQ(text, L"%price% stays");

    orvel::TextParams p;
    p.set_text(L"%count%", std::wstring(L"3"));
    p.apply(text);
    EXPECT_EQ(text, L"%price% stays");

    // A value holding its own key is replaced once per occurrence, not forever.
    orvel::TextParams self;
    self.set_text(L"%x%", L"[%x%]");
    text = L"%x%-%x%";
    self.apply(text);
    EXPECT_EQ(text, L"[%x%]-[%x%]");

    // A key formed by the value and the text before it is replaced too.
    orvel::TextParams joined;
    joined.set_text(L"ab", L"b");
    text = L"aab";
    // The match at index 1 turns aab into ab; the new b and the a before it form the key again, so
    // a second replacement leaves b.
    joined.apply(text);
    EXPECT_EQ(text, L"b");
}

TEST(TextParams, NumbersAreWrittenAsAWideStreamDoes)
{
    orvel::TextParams p;
    p.set_int(L"%i%", -42);
    p.set_uint(L"%u%", 4000000000u);
    p.set_uint(std::wstring(L"%w%"), 7u);
    p.set_float(L"%f%", 2.5f);
    p.set_float(L"%g%", 1234567.0f);
    std::wstring text = L"%i% %u% %w% %f% %g%";
    p.apply(text);
    EXPECT_EQ(text, L"-42 4000000000 7 2.5 1.23457e+06");
}

// Numbers are written without a stream; each must read as the classic-locale
// wide stream writes it.
template <class Value> std::wstring streamed(Value value)
{
    std::wostringstream out;
    // A global locale with digit grouping would otherwise put separators into the expected text.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

TEST(TextParams, EveryKindOfNumberReadsAsTheStreamWritesIt)
{
    // Several values sit where the stream's default form changes: with six significant digits
    // 100000 is still written plainly, 999999.5 rounds up to 1e+06, 1e-4 gives 0.0001 and 1e-5
    // gives 1e-05.
    const float floats[] = {0.0f,
                            -0.0f,
                            1.0f,
                            -2.5f,
                            0.1f,
                            1.0f / 3.0f,
                            100000.0f,
                            999999.5f,
                            1000000.0f,
                            1234567.0f,
                            1e-4f,
                            1e-5f,
                            123.456789f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    // What a setter put in for "%v%".
    const auto written = [](auto set) {
        orvel::TextParams p;
        set(p);
        std::wstring text = L"%v%";
        p.apply(text);
        return text;
    };
    // Comparing texts also covers NaN and the sign of zero, which a comparison of floats could not
    // tell.
    for (const float value : floats)
        EXPECT_EQ(written([&](orvel::TextParams& p) { p.set_float(L"%v%", value); }), streamed(value))
            << value;
    const int32_t ints[] = {
        0, 1, -1, 42, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    for (const int32_t value : ints)
        EXPECT_EQ(written([&](orvel::TextParams& p) { p.set_int(L"%v%", value); }), streamed(value)) << value;
    for (const uint32_t value : {0u, 7u, std::numeric_limits<uint32_t>::max()})
        EXPECT_EQ(written([&](orvel::TextParams& p) { p.set_uint(L"%v%", value); }), streamed(value))
            << value;
}

TEST(TextParams, NarrowTwin)
{
    orvel::NarrowTextParams p;
    p.set_text("%state%", "down");
    p.set_text("%n%", std::string("2"));
    std::string path = "sounds/button_%state%_%n%.wav";
    p.apply(path);
    EXPECT_EQ(path, "sounds/button_down_2.wav");
}

TEST(NumberText, ConversionsTable)
{
    EXPECT_EQ(orvel::format_float(2.5f), "2.50");
    // -0.125 is held exactly and lies halfway, and the tie goes to the even digit; round_to_int
    // below takes halves away from zero instead.
    EXPECT_EQ(orvel::format_float(-0.125f), "-0.12");
    struct Round
    {
        float x;
        int expected;
    };
    // Near the int limits floats are far apart: 2147483520 is the last one below 2^31 and converts
    // exactly, while 2147483648 is one too many and gives INT32_MAX. On the negative side
    // -2147483648 still fits, and -2147483904 is the next float past it.
    const Round rounds[] = {{2.5f, 3},
                            {-2.5f, -3},
                            {2.4999f, 2},
                            {0.5f, 1},
                            {-0.5f, -1},
                            {-1.5f, -2},
                            {0.0f, 0},
                            {2147483520.0f, 2147483520},
                            {-2147483648.0f, INT32_MIN},
                            // Out of range and not a number saturate.
                            {2147483648.0f, INT32_MAX},
                            {8e37f, INT32_MAX},
                            {-2147483904.0f, INT32_MIN},
                            {-8e37f, INT32_MIN},
                            {std::numeric_limits<float>::infinity(), INT32_MAX},
                            {-std::numeric_limits<float>::infinity(), INT32_MIN},
                            {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Round& r : rounds)
        EXPECT_EQ(orvel::math::round_to_int(r.x), r.expected) << r.x;
    EXPECT_EQ(orvel::uint64_to_string(18446744073709551615ull), "18446744073709551615");
    EXPECT_EQ(orvel::ulong_to_string(4294967295u), "4294967295");
    EXPECT_EQ(orvel::string_to_wstring(""), L"");
    EXPECT_EQ(orvel::string_to_wstring("abc"), L"abc");
}

TEST(NumberText, GuidRegistryForm)
{
    GUID g{0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    // The first three fields print as whole numbers, the eight bytes in stored order with a hyphen
    // after the second. 32 hex digits, four hyphens and two braces make the 38 characters.
    EXPECT_EQ(orvel::guid_to_string(g), "{0123ABCD-4567-89EF-0123-456789ABCDEF}");
    std::ostringstream out;
    out << g;
    EXPECT_EQ(out.str(), orvel::guid_to_string(g));
    EXPECT_EQ(out.str().size(), 38u);
}

} // namespace
