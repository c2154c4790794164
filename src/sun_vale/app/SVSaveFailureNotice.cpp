#include "sun_vale/app/SVSaveFailureNotice.h"

#include "game/gui/resources/GameResourcesFontLoader.h"
#include "game/gui/resources/GameResourcesImageLoader.h"
#include "game/gui/spots/MessageBoxControl.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/ScreenSystem.h"
#include "orvel_kiln_gui/skin/Skin.h"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace orvel::kiln_game::sun_vale {

namespace {

// Hides itself once a button closed it, so that a box nobody polls any more
// neither draws nor swallows input.
class SaveFailureBox : public gui::MessageBoxControl
{
public:
    void on_update(float seconds) override
    {
        gui::MessageBoxControl::on_update(seconds);
        if (is_closed() && visible())
            set_visible(false);
    }
};

} // namespace

SVSaveFailureNotice::SVSaveFailureNotice() = default;

SVSaveFailureNotice::~SVSaveFailureNotice()
{
    if (box_)
        box_->detach();
}

void SVSaveFailureNotice::save_failed(const std::string&)
{
    pending_ = true;
}

void SVSaveFailureNotice::show_pending(orvel::screens::ScreenSystem& system,
                                       const boost::shared_ptr<GameResources>& resources)
{
    if (!pending_ || system.commands_pending())
        return;
    auto* screen = dynamic_cast<orvel::kiln::BasicScreen*>(system.top().get());
    if (!screen)
        return;
    orvel::kiln::Control* parent = nullptr;
    try {
        parent = &screen->control();
    } catch (const std::logic_error&) {
        return;
    }
    pending_ = false;
    if (box_)
        box_->detach();
    box_ = boost::make_shared<SaveFailureBox>();
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    box_->set_parameter("text", skin ? skin->text("root/common/@game_not_saved") : std::wstring());
    box_->build("root/gui/message_box/save_failed", "common_property_manager_id", "ok",
                resources ? gui::make_game_resources_image_loader(resources)
                          : boost::shared_ptr<orvel::kiln::ImageLoader>(),
                resources ? gui::make_game_resources_font_loader(resources)
                          : boost::shared_ptr<orvel::kiln::FontLoader>(),
                false);
    const orvel::math::Dimensions2<int> area = parent->dimensions();
    const orvel::math::Dimensions2<int> size = box_->dimensions();
    box_->set_position({(area.width - size.width) / 2, (area.height - size.height) / 2});
    parent->attach(box_.get());
}

} // namespace orvel::kiln_game::sun_vale
