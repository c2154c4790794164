/*
 * Checks the text shown for a variable's declaration and for the value of a base type. FakeTypes
 * answers the type queries from a map; describe_variable follows pointers through it and fills a
 * VariableDeclaration, which declaration_text turns into one string. base_value_text stands apart:
 * it takes a type code and an address given as an integer, and reads the value stored there.
 */
#include "orvel/VariableTexts.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace orvel;

// Type information as a table: each type's tag, pointee and name.
class FakeTypes : public TypeInfoProvider
{
public:
    // The map's key is the type's id, and pointee holds the id of another type, or 0 where there
    // is none.
    struct Type
    {
        uint32_t tag = 0;
        uint32_t pointee = 0;
        std::string name;
    };
    bool symbol_tag(uint64_t, uint32_t type, uint32_t& tag) const override
    {
        auto found = types.find(type);
        if (found == types.end())
            return false;
        tag = found->second.tag;
        return true;
    }
    bool pointee_type(uint64_t, uint32_t type, uint32_t& pointee) const override
    {
        // Succeeds for pointers without checking that the pointee has a row of its own; type 7
        // needs that.
        auto found = types.find(type);
        if (found == types.end() || found->second.tag != symbol_tag_pointer)
            return false;
        pointee = found->second.pointee;
        return true;
    }
    std::string type_name(uint64_t, uint32_t type, uint32_t tag) const override
    {
        // Pointers and arrays get an empty name, so the name in a declaration has to come from the
        // type at the end of the pointer chain.
        auto found = types.find(type);
        if (found == types.end() || (tag != symbol_tag_user_defined && tag != symbol_tag_base_type))
            return std::string();
        return found->second.name;
    }
    // Type 4 points to 3 and 3 points to 2, so that chain takes two steps and ends at Node.
    std::map<uint32_t, Type> types = {
        {1, {symbol_tag_base_type, 0, "int"}},
        {2, {symbol_tag_user_defined, 0, "Node"}},
        {3, {symbol_tag_pointer, 2, ""}},
        {4, {symbol_tag_pointer, 3, ""}},
        {5,
         {symbol_tag_user_defined, 0,
          "_STL::basic_string<char,_STL::char_traits<char>,_STL::allocator<char> >"}},
        {6, {15, 0, "int[4]"}},            // an array
        {7, {symbol_tag_pointer, 99, ""}}, // a chain whose next query fails
    };
};

TEST(VariableTexts, DeclarationsOfPlainPointerAndReplacedTypes)
{
    FakeTypes types;
    const TypeNameReplacements replacements = {
        {"_STL::basic_string<char,_STL::char_traits<char>,_STL::allocator<char> >", "string"}};
    const struct
    {
        uint32_t type;
        const char* name;
        bool with_map;
        bool answer;
        const char* text;
        uint32_t depth;
    } cases[] = {
        {1, "x", true, true, "int x", 0},
        {4, "next", true, true, "Node** next", 2},
        {5, "text", true, true, "string text", 0},
        {5, "text", false, true,
         "_STL::basic_string<char,_STL::char_traits<char>,_STL::allocator<char> > text", 0},
        {7, "p", true, true, "* p", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        VariableDeclaration declaration;
        // Type 7 yields pointee 99, whose own query then fails. The answer is still true, with
        // depth 1 and no type name, hence the text "* p".
        EXPECT_EQ(describe_variable(types, {c.type, 0x400000, c.name}, declaration,
                                    c.with_map ? &replacements : nullptr),
                  c.answer);
        EXPECT_EQ(declaration.pointer_depth, c.depth);
        EXPECT_EQ(declaration_text(declaration, true), c.text);
    }
    VariableDeclaration full;
    // With false as the second argument the full type name is written, even though a replacement
    // was given when the variable was described.
    describe_variable(types, {5, 0, "s"}, full, &replacements);
    EXPECT_EQ(declaration_text(full, false).substr(0, 5), "_STL:");

    // An array is not shown; a failing first query leaves the record alone.
    VariableDeclaration untouched;
    untouched.name = "kept";
    // Type 6 has a row, so the variable's name reaches the record before the answer turns out
    // false; type 42 has none, and its record keeps the old name.
    EXPECT_FALSE(describe_variable(types, {6, 0, "a"}, untouched, nullptr));
    EXPECT_EQ(untouched.name, "a");
    VariableDeclaration failed;
    failed.name = "kept";
    EXPECT_FALSE(describe_variable(types, {42, 0, "a"}, failed, nullptr));
    EXPECT_EQ(failed.name, "kept");
}

TEST(VariableTexts, BaseValues)
{
    const int32_t minus_five = -5;
    const uint32_t big = 4000000000u;
    const char letter[4] = {'A', 0, 0, 0};
    const uint16_t wide[2] = {65, 0};
    const uint8_t two[4] = {2, 0, 0, 0};
    const float speed = 1.5f;
    const float tiny = 0.00001f;
    const auto at = [](const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); };
    EXPECT_EQ(base_value_text(6, at(&minus_five)), "-5");
    EXPECT_EQ(base_value_text(13, at(&minus_five)), "-5");
    EXPECT_EQ(base_value_text(31, at(&minus_five)), "-5");
    EXPECT_EQ(base_value_text(7, at(&big)), "4000000000");
    EXPECT_EQ(base_value_text(14, at(&big)), "4000000000");
    EXPECT_EQ(base_value_text(2, at(letter)), "'A'");
    // The 16-bit character is written as its number, 65, while the narrow one above appears as a
    // quoted letter.
    EXPECT_EQ(base_value_text(3, at(wide)), "65");
    // The byte holds 2, so true is not tied to the value 1.
    EXPECT_EQ(base_value_text(10, at(two)), "true");
    EXPECT_EQ(base_value_text(8, at(&speed)), "1.5");
    EXPECT_EQ(base_value_text(8, at(&tiny)), "1e-05");
    // Codes without a text form give an empty string, even with a readable address.
    for (uint32_t type : {0u, 1u, 9u, 32u})
        EXPECT_EQ(base_value_text(type, at(&minus_five)), "");
    // Address 8 holds no readable value; the function has to answer with a text and not fail on
    // the access.
    for (uint32_t type : {2u, 6u, 10u})
        EXPECT_EQ(base_value_text(type, 8), "<bad ptr>");
}

} // namespace
