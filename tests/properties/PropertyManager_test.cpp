/*
 * Tests the manager that owns nodes by path: when it saves, how its registry is sorted, and what
 * happens when a node changes manager or is removed. Saving is observed through a subclass that
 * counts calls and touches no file. The other tests use plain managers and look at their nodes,
 * holders and logged events. The last one runs random steps against a std::map and compares the
 * two after each round.
 */
#include "properties/PropertyManager.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyHolder.h"
#include "tests/properties/PropertiesTestSupport.h"

namespace {

using orvel::properties::Properties;
using orvel::properties::Property;
using orvel::properties::PropertyHolder;
using orvel::properties::PropertyManager;
using props_test::EventLog;

// Counts the file operations the base class calls.
class CountingManager : public PropertyManager
{
public:
    void load_file(const char* file) override
    {
        ++loads;
        // Adds a node in the middle of loading, as reading a real file would, so the test can tell
        // whether load clears the changed state that this causes.
        create_properties(std::string("from/") + file);
    }
    void save_file(const char*) override { ++saves; }
    int loads = 0;
    int saves = 0;
};

TEST(PropertyManager, SavesOnlyWhatChanged)
{
    CountingManager manager;
    manager.save();
    EXPECT_EQ(manager.saves, 0); // no file name
    manager.load("f.xml");
    EXPECT_EQ(manager.loads, 1);
    EXPECT_NE(manager.find_properties("from/f.xml"), nullptr);
    manager.save();
    EXPECT_EQ(manager.saves, 0); // the load is no change
    // The node exists already from the load, so it is the property added next that counts as the
    // change.
    PropertyHolder holder(&manager, "from/f.xml");
    holder.value("x", "1");
    manager.save();
    EXPECT_EQ(manager.saves, 1);
    // The save before has cleared the changed state, so this one has nothing to do.
    manager.save();
    EXPECT_EQ(manager.saves, 1);
    holder.value("y", "1");
    // A change to y is pending here, yet neither save below may write it: being closed outweighs
    // being changed.
    manager.close();
    manager.save();
    manager.save();
    EXPECT_EQ(manager.saves, 1);
    EXPECT_TRUE(manager.is_closed());
}

TEST(PropertyManager, RegistryIsInByteOrder)
{
    PropertyManager manager;
    // Upper case sorts before lower case, and the byte 0xC0 last. That holds only if bytes compare
    // as unsigned, since as a signed char 0xC0 is negative and would come first.
    for (const char* path : {"a/c", "node.00002", "a/b", "node.00001", "\xC0", "B"})
        manager.create_properties(path);
    std::vector<std::string> order;
    for (const auto& [path, node] : manager.registry())
        order.push_back(path);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "a/b", "a/c", "node.00001", "node.00002", "\xC0"}));
}

TEST(PropertyManager, AddingANodeOfAnotherManagerMovesIt)
{
    PropertyManager first;
    PropertyManager second;
    EventLog first_log, second_log;
    first.add_listener(&first_log);
    second.add_listener(&second_log);
    // Creating a holder also creates its node, so "n" exists for the lookup on the next line.
    PropertyHolder holder(&first, "n");
    boost::shared_ptr<Properties> n = first.find_properties("n");
    second.add_properties(n);
    EXPECT_EQ(first.find_properties("n"), nullptr);
    EXPECT_EQ(second.find_properties("n"), n);
    EXPECT_EQ(n->manager(), &second);
    // The holder belongs to the first manager and does not follow the node to the second; it is
    // left without one.
    EXPECT_EQ(holder.properties(), nullptr);
    EXPECT_EQ(first_log.events.back(), "node- n");
    EXPECT_EQ(second_log.events.back(), "node+ n");
}

TEST(PropertyManager, RemovingANodeUnlinksItEverywhere)
{
    PropertyManager manager;
    Properties& top = *manager.create_properties("top");
    Properties& n = *manager.create_properties("n");
    Properties& below = *manager.create_properties("below");
    top.add_property(boost::shared_ptr<Property>(new Property("a", "1")));
    // The node n now has a parent above, an inheritor below and holders of its own. Removing it
    // must undo each of these links, or a neighbour would keep pointing at a node that has gone.
    n.add_inherited("top");
    below.add_inherited("n");
    PropertyHolder holder(&manager, "n");
    auto parent = boost::shared_ptr<PropertyHolder>(new PropertyHolder(&manager, "n"));
    parent->value("shared", "s");
    PropertyHolder follower(&manager, "other");
    follower.set_parent(parent);
    // The parent holder's "s" is shown in place of "x", but "x" is remembered, and it comes back
    // once n is removed.
    follower.value("shared", "x");
    Properties& other = *follower.properties();
    ASSERT_EQ(other.own_property("shared")->value(), "s");

    manager.remove_properties("n");
    EXPECT_EQ(holder.properties(), nullptr);
    EXPECT_TRUE(below.parents().empty());
    EXPECT_TRUE(top.inheritors().empty());
    // The node is gone; the follower shows its own text again.
    ASSERT_NE(other.own_property("shared"), nullptr);
    EXPECT_EQ(other.own_property("shared")->value(), "x");
    EXPECT_EQ(other.own_property("shared")->inherited_from(), nullptr);
    parent.reset();
    manager.remove_properties("absent");
}

// Nodes go in at the end, right after the node added before, or by a search:
// whatever the order of their paths, with nodes removed, replaced and moved
// in between, the registry must hold what a plain map of the same steps
// holds, each path with the node added last.
TEST(PropertyManager, RegistryGuessesMatchAPlainMap)
{
    // The fixed seed makes each run take the same steps, so a failure can be repeated.
    std::mt19937 random(38);
    for (int round = 0; round < 20; ++round) {
        PropertyManager manager;
        PropertyManager other;
        std::map<std::string, Properties*> expected;
        for (int step = 0; step < 300; ++step) {
            // Numbered siblings: "n10" sorts after "n1", before "n2".
            const std::string path = "list/n" + std::to_string(round % 2 ? step : int(random() % 120));
            // One step in eight on average removes, one moves a node in, and the other six create.
            switch (random() % 8) {
            case 0:
                manager.remove_properties(path);
                expected.erase(path);
                break;
            case 1: {
                // A node of another manager moves here.
                boost::shared_ptr<Properties> node = other.create_properties(path);
                // Adding the node takes it out of the other manager, so the same path can be
                // created there again in a later step. A node already at this path here is
                // replaced, as the map's entry is.
                manager.add_properties(node);
                expected[path] = node.get();
                break;
            }
            default: {
                boost::shared_ptr<Properties> node = manager.create_properties(path);
                expected[path] = node.get();
            }
            }
        }
        std::map<std::string, Properties*> got;
        for (const auto& [path, node] : manager.registry_unlocked()) {
            EXPECT_EQ(node->name(), path);
            got.emplace(path, node.get());
        }
        // Compares node addresses as well as paths, so a stale node left under the right path
        // fails too.
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

} // namespace
