/*
 * Checks what a read through a holder answers and what it leaves in the node. The answer is the
 * node's own property, a value followed from a parent holder or found in a linked node, or else
 * the caller's default, which is then stored. Each test builds a manager and holders on named
 * nodes, reads, and then looks at the own properties, the listeners or the recorded events.
 * Managers are declared before their holders and so outlive them, except where a test ends one
 * early on purpose. The view holder is global, so a test that creates it also destroys it.
 */
#include "properties/PropertyHolder.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <memory>
#include <string>
#include <vector>

#include "orvel/NumberText.h"
#include "properties/DefaultNumberText.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyView.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using orvel::properties::Properties;
using orvel::properties::Property;
using orvel::properties::PropertyHolder;
using orvel::properties::PropertyManager;
using props_test::EventLog;
using props_test::recorder;

TEST(PropertyHolder, ReadsCreateMissingPropertiesWithTheirDefault)
{
    PropertyManager manager;
    EventLog log;
    manager.add_listener(&log);
    // Making the holder is enough to create its node, which is announced before the holder itself.
    PropertyHolder holder(&manager, "screen/button");
    EXPECT_EQ(log.events, (std::vector<std::string>{"node+ screen/button", "holder+ screen/button"}));
    // Saving first means that the changed state checked below can only come from the default the
    // read stores.
    manager.save();
    EXPECT_EQ(holder.value("speed", "5"), "5");
    Property* speed = holder.properties()->own_property("speed");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->text(), "5");
    EXPECT_TRUE(speed->is_default());
    EXPECT_TRUE(manager.is_changed());
    EXPECT_EQ(log.events.back(), "prop+ speed");
    // A second read finds it.
    EXPECT_EQ(holder.value("speed", "7"), "5");
    // The second default, "7", neither replaced the stored text nor added another property.
    EXPECT_EQ(holder.properties()->properties_in_order().size(), 1u);
}

TEST(PropertyHolder, TypedReadsConvertLikeTheRuntime)
{
    PropertyManager manager;
    PropertyHolder holder(&manager, "n");
    Properties* n = holder.properties();
    // Numbers are read from the front of the text as far as they go: "12abc" gives 12, "abc" gives
    // 0, and "-3.5" as an int gives -3. A bool is true for the exact text "true" only, so "1" is
    // false.
    const struct
    {
        const char* text;
        bool as_bool;
        int as_int;
        float as_float;
    } cases[] = {
        {"true", true, 0, 0.0f},     {"TRUE", false, 0, 0.0f}, {"1", false, 1, 1.0f},
        {"12abc", false, 12, 12.0f}, {"abc", false, 0, 0.0f},  {"-3.5", false, -3, -3.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The property is replaced for each row. In the first row there is none yet, so removing a
        // missing name has to be harmless.
        n->remove_property("v");
        n->add_property(boost::shared_ptr<Property>(new Property("v", c.text)));
        EXPECT_EQ(holder.bool_value("v", true), c.as_bool);
        // 99 and 9.5 match no row, so an answer taken from the default instead of the text would
        // show.
        EXPECT_EQ(holder.int_value("v", 99), c.as_int);
        EXPECT_FLOAT_EQ(holder.float_value("v", 9.5f), c.as_float);
    }
    // Defaults are written as streams write them.
    EXPECT_EQ(holder.int_value("i", -42), -42);
    EXPECT_EQ(n->own_property("i")->text(), "-42");
    holder.float_value("f", 1.0f / 3.0f);
    // Six significant digits, so one third is stored as 0.333333 and the stored text is less exact
    // than the default passed in.
    EXPECT_EQ(n->own_property("f")->text(), "0.333333");
    holder.bool_value("b", false);
    EXPECT_EQ(n->own_property("b")->text(), "false");
}

TEST(PropertyHolder, ListenersHearTheValueAtOnceAndEveryChange)
{
    PropertyManager manager;
    PropertyHolder holder(&manager, "n");
    auto heard = recorder();
    EXPECT_EQ(holder.value("x", "a", heard), "a");
    EXPECT_EQ(heard->heard, std::vector<std::string>{"a"});
    // The same listener on the same name is not merged with its first registration. This read
    // reports the value once more, which is why the list is cleared before the change.
    holder.value("x", "a", heard); // registered twice now
    heard->heard.clear();
    holder.properties()->own_property("x")->set_value("b");
    // One change, heard once for each registration.
    EXPECT_EQ(heard->heard, (std::vector<std::string>{"b", "b"}));
}

TEST(PropertyHolder, ParentHolderValuesAreFollowedUntilSetLocally)
{
    PropertyManager manager;
    auto parent = boost::shared_ptr<PropertyHolder>(new PropertyHolder(&manager, "parent"));
    parent->value("alpha", "0.5");
    PropertyHolder child(&manager, "child");
    child.set_parent(parent);
    auto heard = recorder();
    // The parent's 0.5 wins over the default of 1. The read also creates an own property in the
    // child that follows the parent's, and the listener is attached there.
    EXPECT_FLOAT_EQ(child.float_value("alpha", 1.0f, heard), 0.5f);
    Property* own = child.properties()->own_property("alpha");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->inherited_from(), parent->properties()->own_property("alpha"));
    EXPECT_TRUE(own->inherits_persistent());

    heard->heard.clear();
    parent->properties()->own_property("alpha")->set_value("0.25");
    // The change was made in the parent's node only, yet it reaches the listener registered
    // through the child.
    EXPECT_EQ(heard->heard, std::vector<std::string>{"0.25"});
    EXPECT_EQ(own->value(), "0.25");

    // Set locally: the inheritance ends for good.
    own->set_value("0.75");
    // Setting the own value may itself have been reported, so the list is emptied to leave only
    // what the parent's next change causes.
    heard->heard.clear();
    parent->properties()->own_property("alpha")->set_value("0.1");
    EXPECT_TRUE(heard->heard.empty());
    EXPECT_EQ(own->value(), "0.75");
    // The link is dropped, not just overridden: the parent's 0.1 neither reaches the listener nor
    // changes the 0.75.
    EXPECT_EQ(own->inherited_from(), nullptr);
}

TEST(PropertyHolder, DestroyingAParentRemovesTheFollowingProperties)
{
    PropertyManager manager;
    auto parent = boost::shared_ptr<PropertyHolder>(new PropertyHolder(&manager, "parent"));
    parent->value("alpha", "0.5");
    PropertyHolder child(&manager, "child");
    child.set_parent(parent);
    child.value("alpha", "1");
    // The parent has no such name, so this property holds the child's own default and follows
    // nothing.
    child.value("own", "1");
    ASSERT_NE(child.properties()->own_property("alpha"), nullptr);
    // The child shares ownership of its parent. Only after it lets go does the reset below drop
    // the last reference and destroy the parent.
    child.set_parent({});
    parent.reset();
    // The following property is removed outright and does not fall back to the default "1", while
    // the one that followed nothing stays.
    EXPECT_EQ(child.properties()->own_property("alpha"), nullptr);
    EXPECT_NE(child.properties()->own_property("own"), nullptr);
}

TEST(PropertyHolder, ReadingANameOnlyAParentNodeHoldsCreatesNothing)
{
    PropertyManager manager;
    PropertyHolder style(&manager, "style");
    style.value("font", "big");
    PropertyHolder holder(&manager, "button");
    // This links nodes, not holders. A read then finds the name through the linked node and leaves
    // no copy behind, whereas a parent holder would make a following property in the own node.
    holder.follow_link("style_path", "style");
    EXPECT_EQ(holder.value("font", "small"), "big");
    EXPECT_EQ(holder.properties()->own_property("font"), nullptr);
}

TEST(PropertyHolder, DetachedHoldersAnswerDefaults)
{
    PropertyManager manager;
    EventLog log;
    manager.add_listener(&log);
    PropertyHolder holder(&manager, "n");
    auto heard = recorder();
    holder.value("x", "1", heard);
    // The first read reported its value. Emptying the list here lets the last check prove that a
    // detached holder tells the listener nothing.
    heard->heard.clear();
    // Removing the node leaves the holder object alive but without a node, so from here on reads
    // return the default passed in and store nothing.
    manager.remove_properties("n");
    EXPECT_EQ(holder.properties(), nullptr);
    EXPECT_EQ(holder.name(), "");
    EXPECT_EQ(holder.value("x", "default", heard), "default");
    EXPECT_EQ(holder.int_value("y", 3), 3);
    EXPECT_EQ(holder.follow_link("z", "n"), nullptr);
    EXPECT_TRUE(heard->heard.empty());
    // A manager that goes first leaves its holders detached, not dangling.
    auto other = std::make_unique<PropertyManager>();
    PropertyHolder orphan(other.get(), "m");
    // The holder outlives its manager here, so both the read below and the holder's destructor
    // have to work without one.
    other.reset();
    EXPECT_EQ(orphan.value("x", "d"), "d");
}

TEST(PropertyHolder, SubHoldersListenThroughTheirOwner)
{
    PropertyManager manager;
    PropertyHolder button(&manager, "button");
    // The target node did not exist before, so following the link creates it under the given name.
    Properties* style = button.linked_properties("button_style", "styles/plain");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->name(), "styles/plain");
    boost::shared_ptr<Properties> shared = manager.find_properties("styles/plain");
    // A holder for the style's node that is owned by the button's holder: values are read from the
    // shared node, listeners are registered through the owner.
    PropertyHolder look(&manager, &button, shared);
    auto heard = recorder();
    EXPECT_EQ(look.value("colour", "red", heard), "red");
    // The owner's node holds the name (it inherits the style's), and the
    // listener sits in the owner's node.
    EXPECT_NE(button.properties()->property("colour"), nullptr);
    // The registration is in the button's node and under the button's holder, not under the
    // sub-holder that did the read.
    EXPECT_TRUE(button.properties()->listens("colour", &button));
    heard->heard.clear();
    // The default was stored in the style's own node. Changing it there must travel through the
    // button's inheritance to reach the listener.
    style->own_property("colour")->set_value("blue");
    EXPECT_EQ(heard->heard, std::vector<std::string>{"blue"});
}

TEST(PropertyHolder, ViewsRecordTheLastReadType)
{
    // Views are recorded only while this global holder exists, so it has to be created before the
    // reads.
    orvel::properties::create_property_view_holder();
    PropertyManager manager;
    PropertyHolder holder(&manager, "n");
    holder.bool_value("b", true);
    EXPECT_EQ(orvel::properties::view("n", "b")->type(), "bool");
    holder.int_value("v", 1);
    // The same name read as int and then as float keeps one view, and the later type replaces the
    // earlier.
    holder.float_value("v", 1.0f);
    EXPECT_EQ(orvel::properties::view("n", "v")->type(), "float");
    // An empty value still gets a view, so having no view means that the name was never read.
    holder.value("s", "");
    EXPECT_EQ(orvel::properties::view("n", "s")->type(), "string");
    EXPECT_EQ(orvel::properties::view("n", "none"), nullptr);
    EXPECT_EQ(orvel::properties::view("other", "s"), nullptr);
    orvel::properties::destroy_property_view_holder();
    EXPECT_EQ(orvel::properties::view("n", "b"), nullptr);
    holder.value("later", "x"); // no holder: skipped
}

} // namespace

namespace {

// The typed reads write a missing property's default without a string
// stream; the text must stay the stream's to the byte.
TEST(PropertyHolder, DefaultNumberTextsMatchTheStreamForm)
{
    // Chosen around the places where the stream form changes: signed zero, the switch to exponents
    // below 0.0001 and from a million up, and values whose rounding to six digits carries over.
    // 999999 stays plain, while 999999.5 rounds up and becomes 1e+06.
    const float floats[] = {0.0f,       -0.0f,  1.0f,      0.25f,   -1.0f,     1.0f / 3.0f, 123456.0f,
                            1234567.0f, 1e-5f,  1.5e-4f,   0.0001f, 99999.95f, -2.75e10f,   3.4e38f,
                            1e-38f,     100.0f, 0.1f,      16.7f,   1e6f,      5e-7f,       999999.0f,
                            -999999.0f, -1e6f,  999999.5f, 12.0f,   -7.0f,     2e6f,        -3e7f};
    for (float f : floats) {
        SCOPED_TRACE(f);
        EXPECT_EQ(orvel::properties::default_number_text(f), orvel::to_string(f));
    }
    // The lowest int is written as a subtraction because 2147483648 doesn't fit an int, so
    // negating it would not give an int literal.
    const int ints[] = {0, 1, -1, 42, -42, 2147483647, -2147483647 - 1};
    for (int i : ints)
        EXPECT_EQ(orvel::properties::default_number_text(i), orvel::to_string(i));

    PropertyManager manager;
    PropertyHolder holder(&manager, "n");
    // The same texts again, now through a holder's reads, to show that the stored defaults use
    // this conversion.
    holder.float_value("f", 1.0f / 3.0f);
    holder.int_value("i", -42);
    EXPECT_EQ(holder.properties()->own_property("f")->default_text(), orvel::to_string(1.0f / 3.0f));
    EXPECT_EQ(holder.properties()->own_property("i")->default_text(), "-42");
}

} // namespace

namespace {

// What a holder's reads answer and leave behind, over a node with its own
// value, a parent's value and a missing name.
std::vector<std::string> read_through_holder()
{
    PropertyManager manager;
    auto parent = boost::make_shared<PropertyHolder>(&manager, "base");
    parent->value("inherited", "from parent");
    PropertyHolder holder(&manager, "n");
    // Set before any read, so that "inherited" is found through the parent and does not get the
    // default "x".
    holder.set_parent(parent);
    holder.properties()->add_property(boost::shared_ptr<Property>(new Property("own", "mine")));
    // A braced list is evaluated from left to right, so these reads happen in the order written.
    // That matters for "missing", whose second read must find the default stored by the first. The
    // last read takes "mine" as a number, which gives 0 and not the 2.5 passed in.
    std::vector<std::string> seen = {holder.value("own", "x"),
                                     holder.value("inherited", "x"),
                                     holder.value("missing", "default"),
                                     holder.value("missing", "second default"),
                                     holder.bool_value("flag", true) ? "true" : "false",
                                     std::to_string(holder.int_value("count", 7)),
                                     std::to_string(holder.float_value("own", 2.5f))};
    // Records every property the reads left in the node, in order and with its default mark, so a
    // difference in side effects shows even when the answers agree.
    for (const auto& property : holder.properties()->properties_in_order())
        seen.push_back(property->name() + "=" + property->text() +
                       (property->is_default() ? " (default)" : ""));
    // Changed after the reads, to see whether "inherited" still follows the parent and was not
    // copied once.
    parent->properties()->own_property("inherited")->set_value("changed");
    seen.push_back(holder.value("inherited", "x"));
    return seen;
}

// Reads with no listener and no property window take a shorter way; they
// must answer and leave exactly what the full way does.
TEST(PropertyHolder, PlainReadsMatchReadsWatchedByAPropertyWindow)
{
    // Has to run before the view holder exists, since the holder's presence is what moves reads to
    // the full way.
    const std::vector<std::string> plain = read_through_holder();
    orvel::properties::create_property_view_holder();
    const std::vector<std::string> watched = read_through_holder();
    orvel::properties::destroy_property_view_holder();
    EXPECT_EQ(plain, watched);
    // Fixed answers as well, because two runs that were wrong in the same way would still compare
    // equal.
    EXPECT_EQ(plain.at(0), "mine");
    EXPECT_EQ(plain.at(1), "from parent");
    EXPECT_EQ(plain.at(2), "default");
    EXPECT_EQ(plain.at(3), "default");
    EXPECT_EQ(plain.back(), "changed");
}

} // namespace
