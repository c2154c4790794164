/*
 * Checks a registry that maps class names to factories, and the copying of objects through it. A
 * factory enters the registry when constructed and leaves when destroyed, so the scopes in each
 * test decide what a lookup sees. For a copy, a callback names the object's class, the registry
 * yields the factory, and the copy constructor it runs may call back into the current copy context
 * for objects it refers to. The registry is shared by all tests here, so they compare its size
 * before and after instead of expecting a fixed one.
 */
#include "orvel/AbstractFactory.h"
#include "orvel/Factory.h"
#include "orvel/FactoryCopyContext.h"
#include "orvel/FactoryExc.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Shape
{
    virtual ~Shape() = default;
    int sides = 0;
};

// Copying a Ring copies what it refers to through the current copy context,
// so a ring that refers to itself is copied once.
struct Ring : Shape
{
    // Not owned, which lets a ring point at itself without being deleted twice.
    Ring* next = nullptr;
    Ring() = default;
    Ring(const Ring& other);
};

// Ignores the object; the text must match the name ring_factory is registered under, or the copy
// fails with FactoryExc.
std::string ring_name(const void*)
{
    return "class test::Ring";
}

Ring::Ring(const Ring& other) : Shape(other)
{
    if (!other.next)
        return;
    orvel::FactoryCopyContext* context = orvel::FactoryCopyContext::current();
    // For a ring that refers to itself this already finds the storage under construction, which
    // ends the recursion. The context therefore has to record the new address before the
    // constructor runs.
    void* copy = orvel::FactoryCopyContext::find_copy(*context, other.next);
    if (!copy)
        copy = orvel::FactoryCopyContext::copy(other.next, ring_name, *context);
    next = static_cast<Ring*>(copy);
}

// The second argument gives this factory the copy support that the default form refuses.
orvel::Factory<Ring, 3> ring_factory("class test::Ring");

} // namespace

TEST(AbstractFactory, ShadowingUnwindsLikeAStack)
{
    const char* name = "class test::Shadowed";
    EXPECT_EQ(orvel::AbstractFactory::find(name), nullptr);
    {
        orvel::Factory<Shape> first(name);
        {
            orvel::Factory<Shape> second(name);
            EXPECT_EQ(orvel::AbstractFactory::find(name), &second);
            EXPECT_EQ(second.shadowed(), &first);
        }
        EXPECT_EQ(orvel::AbstractFactory::find(name), &first);
    }
    // The entry itself must be gone, which a null result from find would not prove.
    EXPECT_EQ(orvel::AbstractFactory::registry().count(name), 0u);
    // A nameless factory never touches the registry.
    const std::size_t size = orvel::AbstractFactory::registry().size();
    {
        orvel::Factory<Shape> nameless("");
    }
    EXPECT_EQ(orvel::AbstractFactory::registry().size(), size);
}

TEST(AbstractFactory, LookupRewritesLongNamespacesOnAMiss)
{
    orvel::Factory<Shape> short_form("class orvel::win::g::math::Thing");
    // Registered in the long form, so it is found only because the exact name is tried before any
    // rewriting.
    orvel::Factory<Shape> exact("class windows::Exact");
    struct Case
    {
        const char* name;
        orvel::AbstractFactory* expected;
    };
    const Case cases[] = {
        {"class orvel::win::g::math::Thing", &short_form},
        {"class orvel::windows::graphics::mathematics::Thing", &short_form},
        {"class orvel::windows::g::math::Thing", &short_form},
        {"class windows::Exact", &exact},
        {"class orvel::direct3d::Thing", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(orvel::AbstractFactory::find(c.name), c.expected) << c.name;
    // A failed lookup must not leave an entry behind.
    const std::size_t size = orvel::AbstractFactory::registry().size();
    EXPECT_EQ(orvel::AbstractFactory::find("class nothing::scene_graph::Here"), nullptr);
    EXPECT_EQ(orvel::AbstractFactory::registry().size(), size);

    // Rewritten in place, and both scene_graph parts are shortened, not just the first.
    std::string name = "a::scene_graph::b::direct3d::scene_graph::c";
    EXPECT_TRUE(orvel::shorten_namespaces(name));
    EXPECT_EQ(name, "a::sg::b::d3d::sg::c");
}

TEST(AbstractFactory, NameHashIsFiveTimesPlusSignedByte)
{
    orvel::FactoryNameHash hash;
    // With 'a' = 97 and 'b' = 98 this is 5 * 97 + 98 = 583; below, byte FF counts as -1, not 255,
    // and wraps to the largest size_t.
    EXPECT_EQ(hash("ab"), std::size_t(5 * 'a' + 'b'));
    EXPECT_EQ(hash(std::string("\xFF", 1)), static_cast<std::size_t>(-1));
}

TEST(AbstractFactory, CreateOnlyFactoryRefusesToCopy)
{
    orvel::Factory<Shape> create_only("class test::CreateOnly");
    Shape source;
    void* storage = create_only.allocate();
    try {
        create_only.uninitialized_copy(storage, &source);
        // Does not return from the test as FAIL would, so the storage is still released.
        ADD_FAILURE() << "no exception";
    } catch (const orvel::FactoryExc& e) {
        EXPECT_STREQ(
            e.what(),
            "Factory<o::Factory::uninitialized_copy(): The factory does not support this method.> not found");
    }
    // No object was constructed here, so the memory is released without a destructor call.
    create_only.deallocate(storage);

    auto name_of = [](const void*) { return std::string("class test::CreateOnly"); };
    EXPECT_THROW(orvel::FactoryCopyContext::copy_in_new_context(&source, name_of), orvel::FactoryExc);
    // The context must be taken down even when the copy throws.
    EXPECT_EQ(orvel::FactoryCopyContext::current(), nullptr);
    try {
        orvel::FactoryCopyContext::copy_in_new_context(&source,
                                                       [](const void*) { return std::string("class Nope"); });
    } catch (const orvel::FactoryExc& e) {
        EXPECT_STREQ(e.what(), "Factory<class Nope> not found");
    }
}

TEST(AbstractFactory, CopyingACycleMakesOneCopy)
{
    Ring ring;
    ring.sides = 6;
    ring.next = &ring;
    std::unique_ptr<Ring> copy(
        static_cast<Ring*>(orvel::FactoryCopyContext::copy_in_new_context(&ring, ring_name)));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &ring);
    EXPECT_EQ(copy->sides, 6);
    // The link leads to the copy, not back to the original.
    EXPECT_EQ(copy->next, copy.get());
    EXPECT_EQ(orvel::FactoryCopyContext::current(), nullptr);
}
