/*
 * Checks three sources of a type's name: a registered string, the plain spelling of a fundamental
 * type, and a fallback built from the qualified name.
 */
#include "win/type_names.h"

#include <gtest/gtest.h>

namespace {
struct Registered {};
struct NotRegistered {};
platform::TypeNameRegistration<Registered> registration("struct Registered");
} // namespace

TEST(TypeNames, RegisteredFundamentalAndFallbackSpellings)
{
    EXPECT_EQ(platform::type_name(typeid(Registered)), "struct Registered");
    EXPECT_EQ(platform::type_name(typeid(int)), "int");
    EXPECT_EQ(platform::type_name(typeid(unsigned int)), "unsigned int");
    // The type is a struct, yet the fallback says "class", since typeid does not tell the two
    // apart.
    EXPECT_EQ(platform::type_name(typeid(NotRegistered)), "class (anonymous namespace)::NotRegistered");
}
