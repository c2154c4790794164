/*
 * Builds the help from one button with two text spots, places it in a tooltip content control and
 * attaches that content to this control, which takes its size from it. A press on the button goes
 * through Impl to on_goto, while handle claims the presses left over inside the bounds.
 */
#include "ash_hollow/screens/NoMoneyHelpControl.h"

#include "ash_hollow/app/LayerTexts.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/SelectPresses.h"
#include "ash_hollow/screens/TooltipContentControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "sun_vale/screens/PanelKit.h"

#include <boost/make_shared.hpp>

namespace orvel::kiln_game::ash_hollow {

namespace {

const std::string no_money_path = "root/gui/help_no_money_control";

} // namespace

NoMoneyHelpControl::NoMoneyHelpControl(const logic::BaseScene* scene) : impl_(new Impl)
{
    impl_->owner = this;
    impl_->scene = scene;
    impl_->content = boost::make_shared<TooltipContentControl>();
    auto button = boost::make_shared<gui::ButtonWithSpots>();
    const auto fonts = scene_fonts(scene);
    // For "goto" the text is looked up at no_money_path + "/@goto" and its design at no_money_path
    // + "/goto".
    for (const char* part : {"desc", "goto"})
        button->add_spot(gui::make_text_button_spot(sun_vale::screen_text(no_money_path + "/@" + part),
                                                    no_money_path + "/" + part,
                                                    texts::lang_property_manager_id, fonts),
                         0);
    // The size comes from the spots' bounds, so both spots must be in before this call.
    fit_button_to_spots(*button);
    // The callback keeps Impl's pointer, not a copy of on_goto, so it finds whatever function is
    // set at the time of the press.
    Impl* impl = impl_;
    button->set_callback([impl] {
        if (impl->on_goto)
            impl->on_goto();
    });
    impl_->content->add_control({0, 0}, button);
    attach(impl_->content.get());
    set_dimensions(impl_->content->dimensions());
}

NoMoneyHelpControl::~NoMoneyHelpControl()
{
    // The button's callback points into Impl, so the content is released while Impl still exists.
    impl_->on_goto.clear();
    impl_->content.reset();
    delete impl_;
}

orvel::kiln::AcceptResult NoMoneyHelpControl::accepts(const orvel::kiln::events::Event& event)
{
    return accept_select_presses(event);
}

orvel::kiln::HandleResult NoMoneyHelpControl::handle(const orvel::kiln::events::Event& event)
{
    const auto* press = dynamic_cast<const orvel::kiln::SelectPressEvent*>(&event);
    return press && !event.handled() && inside(press->position());
}

void NoMoneyHelpControl::on_update(float seconds)
{
    Control::on_update(seconds);
}

void NoMoneyHelpControl::on_draw(Kiln::Graphics*) {}

const boost::shared_ptr<TooltipContentControl>& NoMoneyHelpControl::content() const
{
    return impl_->content;
}

} // namespace orvel::kiln_game::ash_hollow
