#pragma once
// The full-window layer on which the hero's home is shown and changed. It
// does none of the home's work: it holds one client (buying or customising),
// takes every cursor event so that nothing beneath it reacts while it is
// shown, and passes the client's "finished" on to its owner. The owner sizes
// it, hands it to the game screen and releases it on its own next update,
// never inside the finished callback (which runs inside the client's
// update). Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class AHHomeScreenClient;

class AHHomeScreenControl : public orvel::kiln::Control
{
public:
    // The scene is kept for the clients' owners; the home screen itself does
    // not use it.
    explicit AHHomeScreenControl(logic::BaseScene* scene);
    ~AHHomeScreenControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;

    void set_finished_callback(const boost::function<void()>& callback);
    // Releases the client held before and points the new client's close
    // callback at this screen, which reads the owner's callback only when
    // the client closes: the two setters may come in either order.
    void set_client(const boost::shared_ptr<AHHomeScreenClient>& client);

    const boost::shared_ptr<AHHomeScreenClient>& client() const;
    logic::BaseScene* scene() const;

private:
    struct Impl;
    Impl* impl_;
};

} // namespace orvel::kiln_game::ash_hollow
