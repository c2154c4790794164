#pragma once
// The content of the help shown when the hero cannot pay in a shop: an
// explanation and a "go" text ("root/gui/help_no_money_control", designs in
// the language manager) on one button that calls on_goto. Every select press
// inside the help that no control has handled is swallowed, so a click on it
// never reaches the shop beneath. Main thread only.
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace orvel::kiln_game::logic {
class BaseScene;
}

namespace orvel::kiln_game::ash_hollow {

class TooltipContentControl;

class NoMoneyHelpControl : public orvel::kiln::Control
{
public:
    struct Impl;

    explicit NoMoneyHelpControl(const logic::BaseScene* scene);
    ~NoMoneyHelpControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    Impl& impl() { return *impl_; }
    const boost::shared_ptr<TooltipContentControl>& content() const;

private:
    Impl* impl_;
};

struct NoMoneyHelpControl::Impl
{
    NoMoneyHelpControl* owner = nullptr;
    const logic::BaseScene* scene = nullptr;
    boost::shared_ptr<TooltipContentControl> content;
    // Set by the owner; a press before that does nothing.
    boost::function<void()> on_goto;
};

} // namespace orvel::kiln_game::ash_hollow
