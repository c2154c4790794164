/*
 * Checks how a single stack-frame parameter becomes declaration and value text, and how a whole
 * stack walk is written to a stream. The parameter tests describe a type by hand in a
 * ParameterSymbol and pass the address of a live local as an integer, so they need no symbol
 * lookup. The CallStack tests log into a string stream. The last of them changes the static
 * timeout and walk hook, so it has to set both again before it ends.
 */
#include "orvel/CallStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <thread>

namespace {

using orvel::ParameterSymbol;
using orvel::TypeAndValue;

// A depth above zero makes the symbol a pointer whose target is the base type; depth 0 makes it
// the base type itself. So number 6 at depth 0 declares an int, and number 2 at depth 1 a char*.
ParameterSymbol base_param(const char* name, int number, int depth = 0)
{
    ParameterSymbol s;
    s.name = name;
    s.tag = depth ? ParameterSymbol::pointer : ParameterSymbol::base_type;
    s.pointer_depth = depth;
    s.named_tag = ParameterSymbol::base_type;
    s.base_type_number = number;
    return s;
}

uint64_t address_of(const void* p)
{
    return reinterpret_cast<uint64_t>(p);
}

TEST(TypeAndValue, IntAndCharPointerParameters)
{
    int a = 3;
    const char* name = "abc";
    TypeAndValue first(base_param("a", 6), address_of(&a), nullptr);
    EXPECT_EQ(first.declaration(), "int a");
    EXPECT_EQ(first.values(), std::vector<std::string>{"3"});
    // The address is that of the pointer variable, not of the text, so values() has to read the
    // pointer first and the characters behind it second.
    TypeAndValue second(base_param("name", 2, 1), address_of(&name), nullptr);
    EXPECT_EQ(second.declaration(), "char* name");
    EXPECT_EQ(second.values(), std::vector<std::string>{"\"abc\""});
}

TEST(TypeAndValue, NullPointersAndUnknownTags)
{
    const void* null = nullptr;
    ParameterSymbol object;
    object.name = "widget";
    object.tag = ParameterSymbol::pointer;
    object.pointer_depth = 1;
    object.named_tag = ParameterSymbol::user_defined;
    object.type_name = "Kiln::Widget";
    TypeAndValue to_object(object, address_of(&null), nullptr);
    EXPECT_EQ(to_object.declaration(), "Kiln::Widget* widget");
    EXPECT_EQ(to_object.values(), std::vector<std::string>{"0x00000000"});

    // A null int* gives two entries, the pointer and its unreadable target. A null char* gives the
    // marker alone, and a null pointer to a user-defined type gives the pointer alone.
    TypeAndValue to_int(base_param("count", 6, 1), address_of(&null), nullptr);
    EXPECT_EQ(to_int.values(), (std::vector<std::string>{"0x00000000", "<bad ptr>"}));
    TypeAndValue to_char(base_param("text", 2, 1), address_of(&null), nullptr);
    EXPECT_EQ(to_char.values(), std::vector<std::string>{"<bad ptr>"});

    ParameterSymbol other;
    other.name = "f";
    other.tag = 13; // a function type
    TypeAndValue odd(other, address_of(&null), nullptr);
    EXPECT_EQ(odd.declaration(), "");
}

TEST(TypeAndValue, BaseValuesAndAliases)
{
    // The base type number decides how the raw bits are read: 0xFFFFFFFE is -2 under number 6 and
    // 4294967294 under number 7. Number 9 has no value format and yields empty text.
    struct
    {
        int number;
        uint32_t bits;
        const char* text;
    } cases[] = {
        {2, 'q', "'q'"},
        {3, 0x263A, "9786"},
        {6, 0xFFFFFFFEu, "-2"},
        {7, 0xFFFFFFFEu, "4294967294"},
        {10, 1, "true"},
        {10, 0, "false"},
        {31, 0x80004005u, "-2147467259"},
        {9, 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeAndValue::format_base_value(c.number, address_of(&c.bits)), c.text) << c.number;
    float f = 1.5f;
    EXPECT_EQ(TypeAndValue::format_base_value(8, address_of(&f)), "1.5");
    EXPECT_EQ(TypeAndValue::format_base_value(6, 0), "<bad ptr>");
    EXPECT_STREQ(TypeAndValue::base_type_name(4), "unknown_type");

    // Three ints in a row have the layout that the formatter reads for this type name. The alias
    // changes the declaration only; the values still come out as a vector.
    int vector[3] = {1, -2, 3};
    ParameterSymbol v;
    v.name = "position";
    v.tag = ParameterSymbol::user_defined;
    v.type_name = "orvel::math::Vector3<int>";
    orvel::TypeAliases aliases{{"orvel::math::Vector3<int>", "Vector3I"}};
    TypeAndValue value(v, address_of(vector), &aliases);
    EXPECT_EQ(value.declaration(), "Vector3I position");
    EXPECT_EQ(value.values(), std::vector<std::string>{"{1, -2, 3}"});
}

TEST(CallStack, LogsFramesOfTheCallingThread)
{
    std::ostringstream out;
    orvel::CallStack stack;
    stack.log(out);
    const std::string text = out.str();
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // check.
    ASSERT_EQ(text.rfind("\nCallStack:\n\n", 0), 0u) << text;
    // The number of frames below the test body depends on the test runner, so only a lower bound
    // is checked.
    EXPECT_GE(std::count(text.begin(), text.end(), ';'), 3) << text;
    EXPECT_EQ(text.substr(text.size() - 4), ");\n\n");
    EXPECT_NE(text.find("\n(anonymous namespace)::CallStack_LogsFramesOfTheCallingThread_Test::TestBody();\n"),
              std::string::npos)
        << text;
}

TEST(CallStack, AbandonsAWalkThatDoesNotEnd)
{
    // The hook sleeps for 400 ms against a limit of 50 ms, so the walk is still running when log()
    // gives up.
    orvel::CallStack::set_timeout_ms(50);
    orvel::CallStack::set_walk_hook([] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
    std::ostringstream out;
    {
        orvel::CallStack stack;
        stack.log(out);
    }
    // Both settings are static and would otherwise carry over into the tests that run later in
    // this process.
    orvel::CallStack::set_walk_hook(nullptr);
    orvel::CallStack::set_timeout_ms(5000);
    EXPECT_EQ(out.str(), "\nCallStack - log timeout error ( 50 ms )\n");
    // The abandoned walker ends by itself; give it the time before the process goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

} // namespace
