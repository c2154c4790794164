/*
 * Lays a control over a screen that paints a grey picture of it, fading in, while the screen is
 * shown but covered. on_update owns the state: the first update after covering takes the picture
 * and restarts the alpha, later ones raise the alpha, and an update that finds the screen on top
 * drops the picture. on_draw paints what on_update left behind. The factory at the end makes such
 * a control when the common skin enables it.
 */
#include "orvel_kiln_gui/screens/InactiveScreenDrawer.h"

#include <algorithm>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/screens/ScreenImages.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "properties/PropertyManagerSelecter.h"

namespace orvel::kiln {

InactiveScreenDrawer::InactiveScreenDrawer(BasicScreen* screen)
    : Control(std::string(), kLangPropertyManagerId), screen_(screen)
{
    if (!screen_)
        return;
    Kiln::Widget* screen_widget = screen_->control().widget();
    if (Kiln::WidgetManager* manager = screen_widget->mManager) {
        // The widget joins the manager first, because the move reorders an existing child. Being
        // directly after the screen's widget puts it in front of that screen, yet behind widgets
        // later in the list.
        manager->AddChild(widget());
        manager->MoveChildAfter(widget(), screen_widget);
    }
}

InactiveScreenDrawer_BlackAndWhite::InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen,
                                                                       const std::string& element)
    : InactiveScreenDrawer(screen)
{
    if (Skin* common = Skin::common_instance())
        alpha_increase_time_ = common->float_value(element, "alpha_inc_time", 1.0f);
}

InactiveScreenDrawer_BlackAndWhite::InactiveScreenDrawer_BlackAndWhite(BasicScreen* screen,
                                                                       float alpha_increase_time)
    : InactiveScreenDrawer(screen), alpha_increase_time_(alpha_increase_time)
{
}

void InactiveScreenDrawer_BlackAndWhite::on_update(float seconds)
{
    InactiveScreenDrawer::on_update(seconds);
    BasicScreen* owner = screen();
    if (!owner || !owner->system() || !owner->shown() || owner->is_top()) {
        grey_.reset();
        return;
    }
    // An empty grey_ marks the first update since the screen was covered. One snapshot serves the
    // whole covered period, and the next covering takes a new one.
    if (!grey_) {
        ProfileScope scope("InactiveScreenDrawer_BlackAndWhite::on_update grey snapshot");
        boost::shared_ptr<Kiln::MemoryImage> image = create_screen_image(*owner);
        convert_to_grey(*image);
        grey_ = image;
        alpha_ = 0.0f;
    }
    // With alpha_increase_time_ at 2.0, an update of 0.1 seconds adds 0.1 * 255 / 2.0 = 12.75. The
    // minimum then holds the alpha at 255.
    alpha_ = std::min(alpha_ + seconds * 255.0f / alpha_increase_time_, 255.0f);
}

void InactiveScreenDrawer_BlackAndWhite::on_draw(Kiln::Graphics* graphics)
{
    if (!grey_ || !graphics)
        return;
    // Colour and colorize flag are put back after drawing, so the fading alpha does not tint what
    // is drawn next.
    const Kiln::Color saved_color = graphics->GetColor();
    const bool saved_colorize = graphics->GetColorizeImages();
    graphics->SetColor(Kiln::Color(255, 255, 255, int(alpha_)));
    graphics->SetColorizeImages(true);
    graphics->DrawImage(grey_.get(), 0, 0);
    graphics->SetColor(saved_color);
    graphics->SetColorizeImages(saved_colorize);
}

boost::shared_ptr<InactiveScreenDrawer> create_inactive_screen_drawer(BasicScreen* screen)
{
    if (!screen)
        return {};
    Skin* common = Skin::common_instance();
    if (!common)
        return {};
    const std::string element = screen->skin_path() + "/InactiveScreenDrawer" + "/BlackAndWhite";
    if (!common->value_exist(element, "enabled") || !common->bool_value(element, "enabled", false))
        return {};
    boost::shared_ptr<InactiveScreenDrawer> drawer(new InactiveScreenDrawer_BlackAndWhite(screen, element));
    Control& control = screen->control();
    drawer->set_position(control.position());
    drawer->set_dimensions(control.dimensions());
    return drawer;
}

} // namespace orvel::kiln
