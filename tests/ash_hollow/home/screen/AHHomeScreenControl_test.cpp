// The home screen: it takes every cursor event and no other, holds one
// client and passes the client's close on to its owner's callback.
#include "ash_hollow/home/screen/AHHomeScreenClient.h"
#include "ash_hollow/home/screen/AHHomeScreenControl.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/screens/Input.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using orvel::kiln_game::ash_hollow::AHHomeScreenClient;
using orvel::kiln_game::ash_hollow::AHHomeScreenControl;

// Gives a home screen events and clients directly, with no scene behind it. TestClient counts its
// living instances through a pointer to the test's counter and lets the test trigger
// close_client(), so the tests can see when the screen releases a client and whether a close
// reaches the callback. The counter must outlive the clients, since their destructors write to it.
class TestClient : public AHHomeScreenClient
{
public:
    explicit TestClient(int* alive_) : alive(alive_) { ++*alive; }
    ~TestClient() override { --*alive; }
    void finish() { close_client(); }

    int* alive;
};

TEST(AHHomeScreenControlTest, TakesEveryCursorEventAndNoKey)
{
    AHHomeScreenControl screen(nullptr);
    screen.set_dimensions({100, 100});
    orvel::kiln::Input input;
    // The second point lies outside the 100 by 100 screen: cursor events are taken wherever they
    // fall, so none passes to what lies behind.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{500, -20}}) {
        input.set_cursor_position(x, y);
        const orvel::kiln::PositionEvent move(input, {1, 0});
        const orvel::kiln::SelectPressEvent press(input);
        const orvel::kiln::SelectReleaseEvent release(input);
        const orvel::kiln::WheelEvent wheel(input, 120);
        for (const orvel::kiln::events::Event* event :
             std::initializer_list<const orvel::kiln::events::Event*>{&move, &press, &release, &wheel}) {
            EXPECT_TRUE(screen.accepts(*event).value) << x;
            EXPECT_TRUE(screen.handle(*event).value) << x << " (without a client)";
        }
    }
    const orvel::kiln::KeyPressEvent key(input, 27);
    const orvel::kiln::CharEvent character(input, 'a');
    // Both calls are checked, because a key has to be declined when offered and also when handed
    // over directly.
    EXPECT_FALSE(screen.accepts(key).value);
    EXPECT_FALSE(screen.handle(key).value);
    EXPECT_FALSE(screen.accepts(character).value);
    EXPECT_FALSE(screen.handle(character).value);
}

TEST(AHHomeScreenControlTest, ClientCloseReachesTheOwner)
{
    // Declared outside the scope, so the counter is still there when the screen lets its last
    // client go.
    int alive = 0;
    int finished = 0;
    {
        AHHomeScreenControl screen(nullptr);
        auto first = boost::make_shared<TestClient>(&alive);
        screen.set_client(first);
        first->finish(); // before the owner's callback: nothing happens
        EXPECT_EQ(finished, 0);
        // Set after the client was, and it still applies: the callback is looked up at the time of
        // the close, not when the client is set.
        screen.set_finished_callback([&finished] { ++finished; });
        first->finish();
        EXPECT_EQ(finished, 1);

        auto second = boost::make_shared<TestClient>(&alive);
        // A plain pointer adds no ownership; it stays valid below only because the screen holds
        // the client.
        TestClient* kept = second.get();
        screen.set_client(second);
        second.reset();
        // With both of the test's references gone, the count shows the screen's hold alone: 1
        // means the replaced client was destroyed and the new one kept.
        first.reset();
        EXPECT_EQ(alive, 1) << "the first client is released";
        kept->finish();
        EXPECT_EQ(finished, 2) << "the second client reaches the same callback";
    }
    EXPECT_EQ(alive, 0) << "the home screen released its client";
}

} // namespace
