/*
 * Holds the current client and relays its close to the owner, while keeping cursor events from
 * what lies beneath. set_client binds the client's on_close to Impl::notify, which calls whatever
 * finished callback is set at that moment. The scene is merely stored and handed back.
 */
#include "ash_hollow/home/screen/AHHomeScreenControl.h"

#include "ash_hollow/home/screen/AHHomeScreenClient.h"
#include "orvel_kiln_gui/controls/Event.h"

#include <boost/bind/bind.hpp>

namespace orvel::kiln_game::ash_hollow {

struct AHHomeScreenControl::Impl
{
    Impl(AHHomeScreenControl* owner_, logic::BaseScene* scene_) : owner(owner_), scene(scene_) {}

    // With no callback set the client's close is dropped and not remembered, so a callback set
    // later is not called for it.
    void notify()
    {
        if (finished_callback)
            finished_callback();
    }

    AHHomeScreenControl* owner = nullptr;
    logic::BaseScene* scene = nullptr;
    boost::function<void()> finished_callback;
    boost::shared_ptr<AHHomeScreenClient> client;
};

AHHomeScreenControl::AHHomeScreenControl(logic::BaseScene* scene) : impl_(new Impl(this, scene)) {}

AHHomeScreenControl::~AHHomeScreenControl()
{
    // The client goes while Impl still exists, because its on_close is bound to the raw Impl
    // pointer.
    impl_->client.reset();
    impl_->finished_callback.clear();
    delete impl_;
}

orvel::kiln::AcceptResult AHHomeScreenControl::accepts(const orvel::kiln::events::Event& event)
{
    // The cast matches any kind of cursor event. Other events, such as key presses, are not
    // accepted.
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult AHHomeScreenControl::handle(const orvel::kiln::events::Event& event)
{
    // Handled whatever the client did with it, so that the building screen
    // and the game interface beneath leave it alone.
    return orvel::kiln::HandleResult(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) != nullptr);
}

void AHHomeScreenControl::set_finished_callback(const boost::function<void()>& callback)
{
    impl_->finished_callback = callback;
}

void AHHomeScreenControl::set_client(const boost::shared_ptr<AHHomeScreenClient>& client)
{
    impl_->client = client;
    // Replaces any on_close the client already had. A null client just leaves the screen empty.
    if (client)
        client->on_close = boost::bind(&Impl::notify, impl_);
}

const boost::shared_ptr<AHHomeScreenClient>& AHHomeScreenControl::client() const
{
    return impl_->client;
}

logic::BaseScene* AHHomeScreenControl::scene() const
{
    return impl_->scene;
}

} // namespace orvel::kiln_game::ash_hollow
