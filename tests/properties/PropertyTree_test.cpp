/*
 * Tests nodes and their properties: lookup by name, inheritance from parent nodes, and who is told
 * when a text changes. A change starts at a property's set_value and goes to the listeners on its
 * node, to those on inheriting nodes, and to the manager's own listeners. Link properties add a
 * twist, as their text is the path of a parent node, so setting it changes what the node inherits.
 * Listeners here are recorders that keep the texts they hear, and an EventLog notes what the
 * manager reports.
 */
#include "properties/Properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "properties/PropertyManager.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using orvel::properties::Properties;
using orvel::properties::Property;
using orvel::properties::PropertyHolder;
using orvel::properties::PropertyManager;
using props_test::EventLog;
using props_test::recorder;

boost::shared_ptr<Property> prop(const std::string& name, const std::string& text)
{
    return boost::shared_ptr<Property>(new Property(name, text));
}

// Returns the node at the path and creates it only if it is missing, so repeated calls give the
// same node. The reference stays valid as long as the manager keeps the node, since the local
// pointer is gone on return.
Properties& node(PropertyManager& manager, const std::string& path)
{
    boost::shared_ptr<Properties> found = manager.find_properties(path);
    if (!found)
        found = manager.create_properties(path);
    return *found;
}

// Own properties added, found and removed at random on nodes of every size
// (a few are found by comparing names, many through an index), against a
// plain map of the same names.
TEST(PropertyTree, OwnPropertiesFoundByNameOnSmallAndLargeNodes)
{
    std::mt19937 random(99);
    for (int round = 0; round < 40; ++round) {
        PropertyManager manager;
        Properties& n = node(manager, "n");
        std::map<std::string, Property*> expected;
        std::vector<std::string> order;
        // Grows from 2 names in the first round to 80 in the last, so both ways of finding a
        // property are used.
        const int names = 2 + round * 2;
        for (int step = 0; step < 300; ++step) {
            const std::string name = "p" + std::to_string(random() % names);
            // Adds about twice as often as it removes, so nodes fill up while names still come and
            // go.
            if (random() % 3 != 0) {
                auto added = prop(name, std::to_string(step));
                n.add_property(added);
                // When the name is taken, emplace fails and the map keeps the first pointer. The
                // node must do the same: a second property of the same name is dropped, and the
                // listed order does not change.
                if (expected.emplace(name, added.get()).second)
                    order.push_back(name);
            } else {
                n.remove_property(name);
                // The name also leaves the order list, so adding it again later puts it at the end
                // and not back in its old place.
                if (expected.erase(name))
                    order.erase(std::find(order.begin(), order.end(), name));
            }
            // Asks for each possible name after each step, including absent ones, so a stale index
            // entry shows up at once.
            for (int k = 0; k < names; ++k) {
                const std::string probe = "p" + std::to_string(k);
                auto found = expected.find(probe);
                Property* want = found == expected.end() ? nullptr : found->second;
                ASSERT_EQ(n.own_property(probe), want) << probe << " round " << round;
                // The node has no parents, so the inheriting lookup must agree with the own one.
                ASSERT_EQ(n.property(probe), want);
                ASSERT_EQ(n.shared_property(probe).get(), want);
            }
            std::vector<std::string> listed;
            for (Property* property : n.properties_in_order())
                listed.push_back(property->name());
            ASSERT_EQ(listed, order);
        }
    }
}

TEST(PropertyTree, LookupPrefersOwnThenSearchesParentsDepthFirst)
{
    PropertyManager manager;
    Properties& grand = node(manager, "grand");
    Properties& parent = node(manager, "parent");
    Properties& child = node(manager, "child");
    grand.add_property(prop("deep", "g"));
    grand.add_property(prop("both", "g"));
    parent.add_property(prop("both", "p"));
    child.add_property(prop("own", "c"));
    child.add_property(prop("both", "c"));
    // Builds the chain child, parent, grand. Then "both" is found on the child itself, while
    // "deep" is found only two levels up.
    EXPECT_EQ(parent.add_inherited("grand"), &grand);
    EXPECT_EQ(child.add_inherited("parent"), &parent);
    EXPECT_EQ(child.add_inherited("parent"), &parent); // already a parent
    EXPECT_EQ(child.add_inherited("nowhere"), nullptr);

    EXPECT_EQ(child.property("both")->value(), "c");
    EXPECT_EQ(child.property("deep")->value(), "g");
    EXPECT_EQ(child.property("missing"), nullptr);
    // The link is kept on both sides: the parent node lists its inheritors, and removing the link
    // has to clear that entry as well.
    EXPECT_TRUE(grand.inheritors().count(&parent));

    EXPECT_EQ(child.remove_inherited("parent"), &parent);
    // The link has gone already, so a second removal finds nothing and returns null.
    EXPECT_EQ(child.remove_inherited("parent"), nullptr);
    EXPECT_EQ(child.property("deep"), nullptr);
    EXPECT_FALSE(parent.inheritors().count(&child));
}

TEST(PropertyTree, InheritanceCyclesAreRefused)
{
    PropertyManager manager;
    Properties& a = node(manager, "a");
    Properties& b = node(manager, "b");
    Properties& c = node(manager, "c");
    // The chain is now c, b, a, with a on top, so making c a parent of a would close a loop.
    ASSERT_EQ(b.add_inherited("a"), &a);
    ASSERT_EQ(c.add_inherited("b"), &b);
    // Each of these would make a node its own ancestor.
    EXPECT_EQ(a.add_inherited("c"), nullptr);
    EXPECT_EQ(a.add_inherited("a"), nullptr);
    EXPECT_TRUE(a.parents().empty());
    // Lookup and propagation end.
    EXPECT_EQ(c.property("missing"), nullptr);
    a.add_property(prop("x", "1"));
    auto heard = recorder();
    c.add_listener("x", nullptr, heard);
    a.own_property("x")->set_value("2");
    // Heard exactly once through two levels of inheritance, and the old text "1" is not repeated:
    // adding a listener straight on a node does not call it with the current value.
    EXPECT_EQ(heard->heard, std::vector<std::string>{"2"});

    // A link that would close a cycle leaves the node without that parent.
    PropertyHolder holder(&manager, "a");
    a.add_property(prop("style", "none"));
    // No node has the path "none", so the property becomes a link while the node still has no
    // parent.
    holder.follow_link("style", "none");
    a.own_property("style")->set_value("c");
    EXPECT_TRUE(a.parents().empty());
}

TEST(PropertyTree, SetValueWithTheShownTextChangesNothing)
{
    PropertyManager manager;
    EventLog log;
    manager.add_listener(&log);
    Properties& n = node(manager, "n");
    n.add_property(prop("a", "1"));
    auto heard = recorder();
    n.add_listener("a", nullptr, heard);
    // Creating the node and adding the property may be logged as well, so the log is emptied to
    // leave only what set_value causes.
    log.events.clear();
    // The text is the one already shown, so neither the property's listener nor the manager's may
    // hear of it.
    n.own_property("a")->set_value("1");
    EXPECT_TRUE(heard->heard.empty());
    EXPECT_TRUE(log.events.empty());
    n.own_property("a")->set_value("2");
    EXPECT_EQ(heard->heard, std::vector<std::string>{"2"});
    EXPECT_EQ(log.events, std::vector<std::string>{"change a=2"});
}

TEST(PropertyTree, ChangesReachInheritorsOnEveryLevel)
{
    PropertyManager manager;
    Properties& top = node(manager, "top");
    Properties& middle = node(manager, "middle");
    Properties& bottom = node(manager, "bottom");
    top.add_property(prop("colour", "red"));
    middle.add_inherited("top");
    bottom.add_inherited("middle");
    auto at_middle = recorder();
    auto at_bottom = recorder();
    middle.add_listener("colour", nullptr, at_middle);
    bottom.add_listener("colour", nullptr, at_bottom);
    top.own_property("colour")->set_value("blue");
    EXPECT_EQ(at_middle->heard, std::vector<std::string>{"blue"});
    // The bottom node inherits the colour only through the middle one, so the change has to pass
    // on from level to level, and it arrives once at each.
    EXPECT_EQ(at_bottom->heard, std::vector<std::string>{"blue"});
}

TEST(PropertyTree, LinkPropertiesSwitchTheParent)
{
    PropertyManager manager;
    Properties& style_a = node(manager, "styles/a");
    Properties& style_b = node(manager, "styles/b");
    style_a.add_property(prop("font", "small"));
    style_b.add_property(prop("font", "big"));
    style_b.add_property(prop("colour", "red"));
    PropertyHolder button(&manager, "button");
    // Creates the property "style" holding this path, marks it as a link and makes the node at
    // that path a parent, which is what it returns.
    EXPECT_EQ(button.follow_link("style", "styles/a"), &style_a);
    Property* link = button.properties()->own_property("style");
    ASSERT_TRUE(link->is_link());

    auto font = recorder();
    auto colour = recorder();
    auto style = recorder();
    // The inherited "small" wins over the default "none", because a default applies only where
    // lookup finds nothing.
    EXPECT_EQ(button.value("font", "none", font), "small");
    button.value("colour", "none", colour);
    button.value("style", "", style);
    // Asking for a value with a listener calls it at once with the current text, so the recorders
    // are emptied before the switch.
    font->heard.clear();
    colour->heard.clear();
    style->heard.clear();

    // The new parent's properties are announced in its order.
    link->set_value("styles/b");
    EXPECT_EQ(button.properties()->property("font")->value(), "big");
    EXPECT_EQ(font->heard, std::vector<std::string>{"big"});
    EXPECT_EQ(style->heard, std::vector<std::string>{"styles/b"});
    EXPECT_FALSE(button.properties()->parents().count(&style_a));

    // A path without a node: the old parent goes, no new one comes, and only
    // the link's own listeners hear anything.
    font->heard.clear();
    style->heard.clear();
    link->set_value("styles/none");
    EXPECT_TRUE(button.properties()->parents().empty());
    EXPECT_TRUE(font->heard.empty());
    EXPECT_EQ(style->heard, std::vector<std::string>{"styles/none"});
}

TEST(PropertyTree, RemovingAPropertyDropsItsListenersAndTellsTheManager)
{
    PropertyManager manager;
    EventLog log;
    manager.add_listener(&log);
    PropertyHolder first(&manager, "n");
    PropertyHolder second(&manager, "n");
    auto a = recorder();
    auto b = recorder();
    first.value("x", "1", a);
    // The property exists already from the line before, so the default "2" is not used; this call
    // only adds the second holder's listener.
    second.value("x", "1", b);
    Properties* n = first.properties();
    ASSERT_EQ(n->listening_holders("x"), 2u);
    log.events.clear();
    n->remove_property("x");
    EXPECT_EQ(n->listening_holders("x"), 0u);
    EXPECT_EQ(n->property("x"), nullptr);
    EXPECT_TRUE(n->properties_in_order().empty());
    EXPECT_EQ(log.events, std::vector<std::string>{"prop- x"});
    // Removing it again must not report a second "prop- x", so the log stays at one entry.
    n->remove_property("x"); // absent: nothing
    EXPECT_EQ(log.events.size(), 1u);
}

TEST(PropertyTree, ListenersRemovedInACallbackAreNotCalledAgain)
{
    PropertyManager manager;
    // Held by pointer so that a listener can destroy the holder in the middle of a callback.
    auto holder = std::make_unique<PropertyHolder>(&manager, "n");
    auto first = recorder();
    auto second = recorder();
    holder->value("x", "0", first);
    holder->value("x", "0", second);
    // The manager owns the node, so this pointer stays good after the holder has been destroyed,
    // and the texts can still be set through it.
    Properties* n = holder->properties();
    // The first listener destroys the holder, which takes its listeners
    // with it: the second is not called.
    first->on_update = [&holder] { holder.reset(); };
    first->heard.clear();
    second->heard.clear();
    // The listeners are removed while the change is still being passed around, so the loop must
    // check that a listener is still registered before it calls it.
    n->own_property("x")->set_value("1");
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(first->heard, std::vector<std::string>{"1"});
    EXPECT_TRUE(second->heard.empty());
    n->own_property("x")->set_value("2");
    EXPECT_EQ(first->heard.size(), 1u);

    // The manager's listeners may remove themselves too.
    struct SelfRemoving : orvel::properties::PropertyManagerEvents
    {
        PropertyManager* manager = nullptr;
        int calls = 0;
        void on_property_value_change(Property*) override
        {
            ++calls;
            // Leaves the manager's list from inside the call that is walking it. The second change
            // below must not reach this object, so the count stays at 1.
            manager->remove_listener(this);
        }
    } self;
    self.manager = &manager;
    manager.add_listener(&self);
    n->own_property("x")->set_value("3");
    n->own_property("x")->set_value("4");
    EXPECT_EQ(self.calls, 1);
}

TEST(PropertyTree, TransientAndDefaultFlags)
{
    PropertyManager manager;
    Properties& n = node(manager, "n");
    boost::shared_ptr<Property> p = prop("a", "5");
    n.add_property(p);
    manager.save(); // clears the changed flag
    // Without a default there is nothing to match, so the property does not count as default. Once
    // "5" is set as the default it does, because the text is the same.
    EXPECT_FALSE(p->is_default());
    p->set_default("5");
    EXPECT_TRUE(p->is_default());
    EXPECT_FALSE(p->is_transient());
    p->set_transient(true);
    EXPECT_TRUE(p->is_transient());
    // Nothing was saved since the flags were set, so this shows that a change of flags counts as a
    // change of the manager although the text is still "5".
    EXPECT_TRUE(manager.is_changed());
    boost::shared_ptr<Property> q = prop("b", "1");
    n.add_property(q);
    // Clears the changed state left by adding q, so the last check answers for set_transient on
    // the node alone.
    manager.save();
    // Called on the node, it marks the properties the node holds, as q shows.
    n.set_transient();
    EXPECT_TRUE(q->is_transient());
    EXPECT_TRUE(manager.is_changed());
}

} // namespace
