// Way points and links in the property tree: loading (current and legacy
// forms), writing back, the editing operations and the route finder.

#include "game/gui/ways/CreateSubjectWay.h"
#include "game/gui/ways/SubjectPoint.h"
#include "game/gui/ways/SubjectPointsHolder.h"
#include "game/gui/ways/SubjectWay.h"

#include "tests/game_gui/ways/WaysTestScene.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cmath>
#include <list>
#include <vector>

namespace {

using orvel::kiln_game::gui::create_subject_way;
using orvel::kiln_game::gui::SubjectPoint;
using orvel::kiln_game::gui::SubjectPointsHolder;
using orvel::kiln_game::gui::SubjectWay;
using orvel::kiln_game::gui::WayPointNameError;
using orvel::math::Point2;
using ways_test::kPoints;
using ways_test::kScene;
using HolderPtr = boost::shared_ptr<SubjectPointsHolder>;

// Checks the points holder against a property tree loaded from XML: what it reads, what each edit
// writes back, and which route is found over the resulting graph. The fixture keeps no holder
// itself. A test loads a scene, then builds a holder that reads the points node at once, and may
// build a second one on the same node to see what a reload gives. Most checks compare the holder's
// answers with the text in the tree. The last two tests use no registered property manager and
// show the behaviour in memory alone.
class SubjectPointsTest : public ways_test::WaysScene
{
protected:
    HolderPtr make_holder() { return HolderPtr(new SubjectPointsHolder(kPoints, kScene)); }
    static std::vector<std::string> names(const std::list<boost::shared_ptr<SubjectPoint>>& points)
    {
        // Keeps the order of the list, which the callers compare as well.
        std::vector<std::string> out;
        for (const auto& point : points)
            out.push_back(point->name());
        return out;
    }
    std::vector<std::string> route(const HolderPtr& ways, const std::string& from, const std::string& to,
                                   const std::set<std::string>* blocked = nullptr)
    {
        // A null set blocks nothing. The names that come back include both ends of the way.
        boost::shared_ptr<SubjectWay> way = create_subject_way(ways, from, to, blocked);
        // No way gives an empty list, so a test for emptiness means that no route was found.
        if (!way)
            return {};
        EXPECT_EQ(way->name(), from + "_to_" + to);
        return names(way->points());
    }
};

TEST_F(SubjectPointsTest, LoadsNamesRectanglesAndLinks)
{
    // The names are out of order and unevenly spaced, point_10 separates its numbers with a comma,
    // and "ghost" is linked but not listed. All of this must load.
    load_scene(R"(<root><scenes><meadow><subject_points names="point_2;point_1 ; point_10">
<point_1 position="100; 50" deep_level="7" linked_points="point_2; ghost"/>
<point_2 position="0; 0" dimensions="20; 10"/>
<point_10 position="3,4" linked_points="point_1"/>
</subject_points></meadow></scenes></root>)");
    HolderPtr ways = make_holder();
    std::vector<boost::shared_ptr<SubjectPoint>> all;
    ways->all_points(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0]->name(), "point_1");
    // The order is that of text, not of numbers: "point_10" comes before "point_2".
    EXPECT_EQ(all[1]->name(), "point_10");
    EXPECT_EQ(all[2]->name(), "point_2");

    boost::shared_ptr<SubjectPoint> one = ways->find_point("point_1");
    // The centre is the top left corner plus half the size. With the default half size of 7 this
    // is 100 + 7 and 50 + 7.
    EXPECT_EQ(one->position(), Point2<int>(107, 57));
    EXPECT_EQ(one->deep_level(), 7);
    // A size of its own replaces the default: half of 20 by 10 is 10 and 5.
    EXPECT_EQ(ways->find_point("point_2")->position(), Point2<int>(10, 5));
    // The level used when the node gives none.
    EXPECT_EQ(ways->find_point("point_2")->deep_level(), 100);
    EXPECT_EQ(ways->find_point("point_10")->position(), Point2<int>(10, 11));
    EXPECT_FALSE(ways->find_point("ghost"));

    // Links go both ways; a name that is no point stays in the link set but
    // is not among the linked points.
    EXPECT_TRUE(ways->are_linked("point_2", "point_1"));
    EXPECT_TRUE(ways->are_linked("point_1", "point_10"));
    EXPECT_TRUE(ways->are_linked("point_1", "ghost"));
    EXPECT_TRUE(ways->are_linked("ghost", "point_1"));
    EXPECT_FALSE(ways->are_linked("point_2", "point_10"));
    std::list<boost::shared_ptr<SubjectPoint>> linked;
    ways->linked_points("point_1", linked);
    // Includes point_10, whose own list holds the link, and leaves out "ghost", which has no point
    // object to return.
    EXPECT_EQ(names(linked), (std::vector<std::string>{"point_10", "point_2"}));

    // Edits of "position" and "deep_level" take effect at once; a change of
    // "dimensions" alone leaves the centre until "position" changes.
    set_text(kPoints + "/point_1", "deep_level", "12");
    EXPECT_EQ(one->deep_level(), 12);
    set_text(kPoints + "/point_1", "dimensions", "31; 31");
    EXPECT_EQ(one->position(), Point2<int>(107, 57));
    set_text(kPoints + "/point_1", "position", "0; 0");
    // The new size counts from here on: half of 31, rounded down, is 15.
    EXPECT_EQ(one->position(), Point2<int>(15, 15));

    // set_position writes the top left back.
    one->set_position(Point2<int>(107, 57));
    // Half of the present size is taken off again: 107 - 15 = 92 and 57 - 15 = 42.
    EXPECT_EQ(text(kPoints + "/point_1", "position"), "92; 42");
    EXPECT_EQ(one->position(), Point2<int>(107, 57));

    // A later write of the names rewrites them in name order.
    ways->remove_point("point_10");
    EXPECT_EQ(text(kPoints, "names"), "point_1; point_2");
}

TEST_F(SubjectPointsTest, LegacyCountIsMigratedAndLeftOutOfTheNextSave)
{
    // The old form gives only a count; the names are made from it as point_1 up to point_3. Only
    // point_2 has a node, so the other two points must come from the count alone.
    load_scene(R"(<root><scenes><meadow><subject_points count="3">
<point_2 linked_points="point_3"/></subject_points></meadow></scenes></root>)");
    HolderPtr ways = make_holder();
    std::vector<boost::shared_ptr<SubjectPoint>> all;
    ways->all_points(all);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(ways->find_point("point_1") && ways->find_point("point_2") && ways->find_point("point_3"));
    EXPECT_TRUE(ways->are_linked("point_3", "point_2"));
    // Building the holder is enough to write the names into the tree.
    EXPECT_EQ(text(kPoints, "names"), "point_1; point_2; point_3");

    const std::string saved = saved_document();
    EXPECT_EQ(saved.find("count="), std::string::npos) << saved;
    EXPECT_NE(saved.find("names=\"point_1; point_2; point_3\""), std::string::npos) << saved;

    // Written to the file and read again: the current form, no count.
    orvel::kiln::PropertyManagerSelecter::instance()->unregister_property_manager(kScene);
    ways.reset();
    const std::string written = test_files::read_file(file);
    EXPECT_EQ(written.find("count="), std::string::npos) << written;
    orvel::kiln::PropertyManagerSelecter::instance()->register_property_manager(kScene, file);
    // With the count gone, these three points can come only from the written names.
    EXPECT_EQ(make_holder()->points().size(), 3u);
}

TEST_F(SubjectPointsTest, LegacyCountsThatCannotBeMigrated)
{
    struct Case
    {
        const char* count;
        std::size_t points;
    };
    // The large values test the range. Wrapped to 32 bits, -4000000000 would become 294967296
    // points, and 4294967295 taken as it stands would ask for over four thousand million; both
    // must give none.
    const Case cases[] = {{"0", 0}, {"-1", 0}, {"-4000000000", 0}, {"4294967295", 0}, {"2", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Each round loads its scene under the same id, so the former registration has to go
        // first.
        orvel::kiln::PropertyManagerSelecter::instance()->unregister_property_manager(kScene);
        load_scene(std::string("<root><scenes><meadow><subject_points count=\"") + c.count +
                   "\"/></meadow></scenes></root>");
        EXPECT_EQ(make_holder()->points().size(), c.points);
        EXPECT_NE(text(kPoints, "names"), "<none>");
        manager().close();
    }
    // "names" present: "count" is not looked at.
    orvel::kiln::PropertyManagerSelecter::instance()->unregister_property_manager(kScene);
    load_scene(R"(<root><scenes><meadow><subject_points names="a" count="5"/></meadow></scenes></root>)");
    EXPECT_EQ(make_holder()->points().size(), 1u);
    // The old count is not just ignored but left in the tree, as no migration took place.
    EXPECT_EQ(text(kPoints, "count"), "5");
    manager().close();
}

TEST_F(SubjectPointsTest, NewPointNames)
{
    struct Case
    {
        const char* names;
        const char* next;
    };
    // The cases fit one rule. A gap between the numbers is filled first: 1, 2, 4 gives 3, and -2,
    // 1 gives -1. Without a gap the number of points plus 1 is taken, so a lone point_5 gives 2.
    // If that is in use, the highest plus 1 follows: for 3, 4, 5 the number 4 is taken, which
    // gives 6.
    const Case cases[] = {
        {"", "point_1"},
        {"point_1; point_2; point_4", "point_3"},
        {"point_1; point_2", "point_3"},
        {"point_+1; point_3", "point_2"},
        {"point_-2; point_1", "point_-1"},
        // The number of points plus 1 is taken: the next after the highest.
        {"point_2; point_3", "point_4"},
        {"point_5", "point_2"},
        {"point_3; point_4; point_5", "point_6"},
    };
    load_scene("<root/>");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names);
        set_text(kPoints, "names", c.names);
        HolderPtr ways = make_holder();
        const std::size_t before = ways->points().size();
        // Asking for the name does not reserve it or change anything; the creation below arrives
        // at the same one.
        EXPECT_EQ(ways->new_point_name(), c.next);
        boost::shared_ptr<SubjectPoint> made = ways->create_point(Point2<int>(40, 40));
        EXPECT_EQ(made->name(), c.next);
        EXPECT_EQ(ways->points().size(), before + 1);
        // After the reload the set holds a new object at the same place.
        ASSERT_TRUE(ways->find_point(c.next));
        // A caller should hold on to the name, not to the returned pointer, which is no longer the
        // object in the set.
        EXPECT_NE(ways->find_point(c.next), made);
        EXPECT_EQ(ways->find_point(c.next)->position(), Point2<int>(40, 40));
        // The top left corner is stored: 40 - 7 = 33.
        EXPECT_EQ(text(kPoints + "/" + c.next, "position"), "33; 33");
    }
}

TEST_F(SubjectPointsTest, NamesThatAreNotNumbersAreRefusedClearly)
{
    load_scene(R"(<root><scenes><meadow><subject_points names="point_1; gate">
<point_1 position="5; 5"/></subject_points></meadow></scenes></root>)");
    HolderPtr ways = make_holder();
    // In turn: no prefix, no digits, a letter after the number, a number beyond 32 bits, and a
    // space before the digits. A sign is accepted, as the test of new names shows.
    for (const char* bad : {"gate", "point_", "point_1x", "point_99999999999", "point_ 4"}) {
        SCOPED_TRACE(bad);
        // The holder already exists and follows this change of the names, so the bad name is among
        // its points when the creation is tried.
        set_text(kPoints, "names", std::string("point_1; ") + bad);
        try {
            ways->create_point(Point2<int>(1, 1));
            ADD_FAILURE() << "a point was created";
        } catch (const WayPointNameError& error) {
            const std::string message = error.what();
            // The message has to name both the bad point and its node, so that the entry can be
            // found in the scene file.
            EXPECT_NE(message.find(bad), std::string::npos) << message;
            EXPECT_NE(message.find(kPoints), std::string::npos) << message;
        }
        // The refusal comes before any change: the points, the names and the nodes are as they
        // were.
        EXPECT_EQ(ways->points().size(), 2u);
        EXPECT_EQ(text(kPoints, "names"), std::string("point_1; ") + bad);
        EXPECT_EQ(manager().find_properties(kPoints + "/point_2"), nullptr);
    }
}

TEST_F(SubjectPointsTest, LinkUnlinkAndRemove)
{
    load_scene(R"(<root><scenes><meadow><subject_points names="point_1; point_2; point_3">
<point_3 linked_points="point_2"/></subject_points></meadow></scenes></root>)");
    HolderPtr ways = make_holder();
    const std::string one = kPoints + "/point_1";
    const std::string two = kPoints + "/point_2";
    const std::string three = kPoints + "/point_3";

    // A link from a point to itself is ignored without an error.
    ways->link("point_1", "point_1");
    EXPECT_FALSE(ways->are_linked("point_1", "point_1"));
    ways->link("point_1", "point_2");
    ways->link("point_1", "point_2");
    // Repeated and reversed links add nothing. The first call wrote the link into point_1's list,
    // and the check below finds point_2's list still empty.
    ways->link("point_2", "point_1");
    EXPECT_EQ(text(one, "linked_points"), "point_2");
    EXPECT_EQ(text(two, "linked_points"), "");
    EXPECT_TRUE(ways->are_linked("point_2", "point_1"));

    // Unlinking from the other side clears both lists.
    ways->link("point_2", "point_3"); // already linked through point_3's list
    EXPECT_EQ(text(two, "linked_points"), "");
    // The link is stored with point_1 but removed by naming point_2 first, so both lists have to
    // be searched.
    ways->unlink("point_2", "point_1");
    EXPECT_FALSE(ways->are_linked("point_1", "point_2"));
    EXPECT_EQ(text(one, "linked_points"), "");
    // Removing a link that is already gone is harmless.
    ways->unlink("point_2", "point_1");

    // Links survive a reload.
    ways->link("point_1", "point_3");
    // A second holder on the same node, alive beside the first; it finds the new link because
    // link() has written it to the tree.
    HolderPtr again = make_holder();
    EXPECT_TRUE(again->are_linked("point_3", "point_1"));
    EXPECT_TRUE(again->are_linked("point_2", "point_3"));

    // Removing a point unlinks it everywhere and drops its node.
    ways->remove_point("point_3");
    EXPECT_FALSE(ways->find_point("point_3"));
    EXPECT_FALSE(ways->are_linked("point_1", "point_3"));
    EXPECT_FALSE(ways->are_linked("point_2", "point_3"));
    EXPECT_EQ(text(one, "linked_points"), "");
    EXPECT_EQ(manager().find_properties(three), nullptr);
    EXPECT_EQ(text(kPoints, "names"), "point_1; point_2");
    // The other holder on the same node follows the new names.
    EXPECT_FALSE(again->find_point("point_3"));
    // The name must be gone from the names, from the lists of its neighbours and as a node.
    EXPECT_EQ(saved_document().find("point_3"), std::string::npos) << saved_document();

    // The gap left is the next name taken.
    EXPECT_EQ(ways->create_point(Point2<int>(0, 0))->name(), "point_3");
    // An unknown name is passed over, so the count stays at point_1, point_2 and the new point_3.
    ways->remove_point("no_such_point");
    EXPECT_EQ(ways->points().size(), 3u);
}

TEST_F(SubjectPointsTest, RevisionGrowsWithEveryChangeOfTheGraphOnly)
{
    load_scene(R"(<root><scenes><meadow><subject_points names="point_1; point_2; point_3">
<point_3 linked_points="point_2"/></subject_points></meadow></scenes></root>)");
    HolderPtr ways = make_holder();
    std::uint64_t seen = ways->revision();
    // Compares with the revision last seen and moves that mark, so it has to be called once after
    // each group of edits to tell them apart.
    const auto changed = [&]() {
        const bool grew = ways->revision() > seen;
        seen = ways->revision();
        return grew;
    };
    // A link to itself, a link that is already there and the removal of one that is not: none of
    // them alters the graph.
    ways->link("point_1", "point_1");
    ways->link("point_2", "point_3");
    ways->unlink("point_1", "point_3");
    EXPECT_FALSE(changed()) << "refused or empty edits change nothing";
    ways->link("point_1", "point_2");
    EXPECT_TRUE(changed());
    ways->unlink("point_1", "point_2");
    EXPECT_TRUE(changed());
    ways->create_point(Point2<int>(5, 5));
    EXPECT_TRUE(changed());
    ways->remove_point("point_4");
    EXPECT_TRUE(changed());
}

TEST_F(SubjectPointsTest, RoutesAreShortestAndAvoidBlockedPoints)
{
    // A and B are joined through Q (50 + 60) and through R (70 + 70).
    load_scene(R"(<root><scenes><meadow><subject_points names="A; B; Q; R; far">
<A position="0; 0" dimensions="0; 0" linked_points="Q; R; nowhere"/>
<B position="100; 0" dimensions="0; 0"/>
<Q position="30; 40" dimensions="0; 0" linked_points="B"/>
<R position="50; -48" dimensions="0; 0" linked_points="B"/>
<far position="900; 900" dimensions="0; 0"/>
</subject_points></meadow></scenes></root>)");
    HolderPtr ways = make_holder();
    // The way through Q is 50 + 80.6 = 130.6 long, the one through R is 69.3 + 69.3 = 138.6. Sizes
    // of zero make the stored positions the centres.
    EXPECT_EQ(route(ways, "A", "B"), (std::vector<std::string>{"A", "Q", "B"}));
    boost::shared_ptr<SubjectWay> way = create_subject_way(ways, "A", "B", nullptr);
    EXPECT_FLOAT_EQ(way->length(), 50 + std::sqrt(70.0f * 70 + 40 * 40));

    // A blocked name that belongs to no point does no harm.
    std::set<std::string> blocked{"Q", "not a point"};
    EXPECT_EQ(route(ways, "A", "B", &blocked), (std::vector<std::string>{"A", "R", "B"}));
    blocked.insert("R");
    EXPECT_TRUE(route(ways, "A", "B", &blocked).empty());
    // A blocked start gives no route either, although Q is linked directly to B.
    EXPECT_TRUE(route(ways, "Q", "B", &blocked).empty());

    EXPECT_TRUE(route(ways, "A", "A").empty());
    EXPECT_TRUE(route(ways, "A", "far").empty());
    // "nowhere" is in A's link list but is no point, so it cannot be a target.
    EXPECT_TRUE(route(ways, "A", "nowhere").empty());
    EXPECT_TRUE(route(ways, "ghost", "B").empty());
    // A null holder gives a null way instead of failing.
    EXPECT_FALSE(create_subject_way(HolderPtr(), "A", "B", nullptr));
}

TEST(SubjectPointsWithoutManager, EditsStayInMemory)
{
    // No property manager under the id: nothing is read or written, and the
    // holder still keeps the points and links it is given.
    HolderPtr ways(new SubjectPointsHolder(kPoints, "unregistered"));
    EXPECT_TRUE(ways->points().empty());
    EXPECT_EQ(ways->create_point(Point2<int>(10, 0))->name(), "point_1");
    // The numbering goes on from the points kept in memory.
    EXPECT_EQ(ways->create_point(Point2<int>(40, 40))->name(), "point_2");
    EXPECT_EQ(ways->find_point("point_2")->position(), Point2<int>(40, 40));
    ways->link("point_1", "point_2");
    EXPECT_TRUE(ways->are_linked("point_2", "point_1"));
    boost::shared_ptr<SubjectWay> way = create_subject_way(ways, "point_1", "point_2", nullptr);
    ASSERT_TRUE(way);
    // The step from (10, 0) to (40, 40) is 30 by 40, thus 50 long.
    EXPECT_FLOAT_EQ(way->length(), 50);
    ways->remove_point("point_1");
    EXPECT_FALSE(ways->are_linked("point_2", "point_1"));
    EXPECT_EQ(ways->points().size(), 1u);
}

TEST(SubjectWayTest, LengthPointsAndSuccessors)
{
    // Points without a property manager keep their defaults: centre (7, 7).
    auto a = boost::shared_ptr<SubjectPoint>(new SubjectPoint("a", "nowhere/a", "no manager"));
    auto b = boost::shared_ptr<SubjectPoint>(new SubjectPoint("b", "nowhere/b", "no manager"));
    auto c = boost::shared_ptr<SubjectPoint>(new SubjectPoint("c", "nowhere/c", "no manager"));
    a->set_position(Point2<int>(0, 0));
    b->set_position(Point2<int>(3, 4));
    c->set_position(Point2<int>(3, 14));
    EXPECT_EQ(b->position(), Point2<int>(3, 4));

    SubjectWay way("a_to_c");
    EXPECT_EQ(way.length(), 0);
    EXPECT_TRUE(way.points().empty());
    // A way grows outward from its start, so a link added before there is one is dropped.
    way.add_link("a", b); // no start yet: nothing
    EXPECT_TRUE(way.successors("a").empty());
    way.set_start(a);
    way.add_link("a", b);
    way.add_link("b", c);
    // "x" is not part of the way, so nothing can be hung on it.
    way.add_link("x", a);
    // From a to b is 3 by 4, thus 5, and from b to c it is 10 straight down.
    EXPECT_FLOAT_EQ(way.length(), 15);
    EXPECT_EQ(way.next_point("a"), b);
    EXPECT_FALSE(way.next_point("c"));
    EXPECT_FALSE(way.next_point("x"));
    std::list<boost::shared_ptr<SubjectPoint>> points = way.points();
    EXPECT_EQ(std::vector<boost::shared_ptr<SubjectPoint>>(points.begin(), points.end()),
              (std::vector<boost::shared_ptr<SubjectPoint>>{a, b, c}));

    // A fork has no length; either branch may come next.
    way.add_link("a", c);
    EXPECT_EQ(way.length(), FLT_MAX);
    const boost::shared_ptr<SubjectPoint> next = way.next_point("a");
    EXPECT_TRUE(next == b || next == c);
    // A new start drops all the links, even though c was already part of the way.
    way.set_start(c);
    EXPECT_EQ(way.length(), 0);
    EXPECT_TRUE(way.successors("a").empty());
}

} // namespace
