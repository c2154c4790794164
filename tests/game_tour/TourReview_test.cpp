// The review a tour's run gets before the recorder stores it: what failed
// to load and drawn text with a placeholder or a raw text key are faults;
// percent signs, slashes and the word "root" in ordinary text are not.

#include "game_tour/TourLoads.h"
#include "game_tour/TourReview.h"

#include <gtest/gtest.h>

namespace {

using game_tour::review_tour;

TEST(TourReview, FindsPlaceholdersAndRawKeysInDrawnText)
{
    const struct
    {
        const char* text;
        std::vector<std::string> faults;
    } cases[] = {
        {"10 / %max%", {"placeholder drawn: 10 / %max%"}},
        {"Win %count% duels", {"placeholder drawn: Win %count% duels"}},
        {"root/messages/@news_not_subscribed", {"raw key drawn: root/messages/@news_not_subscribed"}},
        {"Course: root/skill_courses/@in_pro", {"raw key drawn: Course: root/skill_courses/@in_pro"}},
        {"%who% saw root/x", {"placeholder drawn: %who% saw root/x", "raw key drawn: %who% saw root/x"}},
        // Ordinary texts.
        {"50% off, 100% sure", {}},
        {"5 %", {}},
        {"Uproot/replant the garden", {}},
        {"data/root/file", {}},
        {"The root of the tree", {}},
        {"Price: 12/30", {}},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE(one.text);
        EXPECT_EQ(review_tour({}, {}, {one.text}), one.faults);
    }
}

TEST(TourReview, EveryFailedLoadIsAFaultAndACleanRunHasNone)
{
    EXPECT_TRUE(review_tour({}, {}, {"Best players", "Day 3, 10:40", "120 coins"}).empty());
    EXPECT_EQ(review_tour({"kiln::image_f?_data/gui/money_o?_", "loading screen: town"}, {}, {"Day 1"}),
              (std::vector<std::string>{"failed load: kiln::image_f?_data/gui/money_o?_",
                                        "failed load: loading screen: town"}));
}

// A design the skin files lack, as the "design" channel logs it, is a fault
// of its own, each path once.
TEST(TourReview, EveryMissingDesignTheLogNamesIsAFault)
{
    const std::string log = "12:00:01 design: missing design: root/gui/game_screens/go_sleep_wide\n"
                            "12:00:02 design: missing design: root/gui/game_screens/clothings_view\n"
                            "12:00:03 design: missing design: root/gui/game_screens/go_sleep_wide\n"
                            "12:00:04 properties: cannot read xml/other.xml\n";
    const std::set<std::string> designs = game_tour::missing_designs(log);
    EXPECT_EQ(designs, (std::set<std::string>{"root/gui/game_screens/clothings_view",
                                              "root/gui/game_screens/go_sleep_wide"}));
    EXPECT_EQ(review_tour({}, designs, {"Sleep"}),
              (std::vector<std::string>{"missing design: root/gui/game_screens/clothings_view",
                                        "missing design: root/gui/game_screens/go_sleep_wide"}));
    EXPECT_TRUE(game_tour::missing_designs("12:00:04 properties: cannot read xml/other.xml\n").empty());
}

// A file the game asks for as a picture and then finds as an animation
// loaded; one that loaded as nothing at all did not.
TEST(TourReview, AFailedLoadOfAPathThatLoadedAsAnotherKindIsNoFault)
{
    game_tour::TourLoads loads;
    loads.failed = {{"kiln::image_f?_data/dom.a3d_o?_", "data/dom.a3d"},
                    {"a3d::animation_f?_data/circle_o?_", "data/circle"}};
    loads.loaded_paths = {"data/dom.a3d", "data/other"};
    EXPECT_EQ(loads.failures(), (std::set<std::string>{"a3d::animation_f?_data/circle_o?_"}));
}

} // namespace
