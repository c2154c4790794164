/*
 * Draws widgets into images through a temporary Graphics and greys finished pictures. The two
 * control captures start from a cleared memory image and change widget state for the drawing, then
 * put it back. The whole-application picture goes through the widget manager into a render target
 * instead.
 */
#include "orvel_kiln_gui/screens/ScreenImages.h"

#include <cstdint>
#include <functional>

#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "kiln/widgets/WidgetApp.h"
#include "kiln/widgets/Widget.h"
#include "kiln/widgets/WidgetManager.h"
#include "orvel/Profiler.h"
#include "orvel_kiln_gui/screens/BasicScreen.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/common/GuiApp.h"

namespace orvel::kiln {
namespace {

boost::shared_ptr<Kiln::MemoryImage> blank_image(const orvel::math::Dimensions2<int>& size)
{
    boost::shared_ptr<Kiln::MemoryImage> image(new Kiln::MemoryImage());
    image->Create(size.width, size.height);
    image->ClearBits();
    return image;
}

// Sets (or clears) the manager on the widget and every descendant.
void set_manager_tree(Kiln::WidgetContainer* widget, Kiln::WidgetManager* manager)
{
    widget->mManager = manager;
    for (Kiln::Widget* child : widget->mChildren)
        set_manager_tree(child, manager);
}

// Gives 1024 for both 800 and 1024, and 1 for zero or less. Values above 2^30 get 2^30, the
// largest power of two an int holds.
int power_of_two_not_below(int value)
{
    for (int i = 0; i < 31; ++i)
        if ((int64_t(1) << i) >= value)
            return int(int64_t(1) << i);
    return int(int64_t(1) << 30);
}

} // namespace

boost::shared_ptr<Kiln::MemoryImage> create_screen_image(BasicScreen& screen)
{
    ProfileScope scope("create_screen_image");
    Control& control = screen.control();
    boost::shared_ptr<Kiln::MemoryImage> image = blank_image(screen.dimensions());
    Kiln::Graphics graphics(image.get());
    graphics.SetLinearBlend(false);
    // A hidden control is made visible for the drawing only, and its own setting is restored
    // afterwards.
    const bool was_visible = control.visible();
    control.widget()->mVisible = true;
    control.draw_to(&graphics, 0, 0);
    control.widget()->mVisible = was_visible;
    graphics.EndDraw();
    return image;
}

boost::shared_ptr<Kiln::Image> screen_render_image()
{
    const int width = power_of_two_not_below(app_width());
    const int height = power_of_two_not_below(app_height());
    Kiln::WidgetApp* app = Kiln::WidgetApp::Get();
    if (!app)
        return {};
    boost::shared_ptr<Kiln::Image> image = app->CreateRenderTargetImage(width, height);
    // Without a widget manager the new image is returned with nothing drawn into it; without an
    // application the result is null.
    Kiln::WidgetManager* manager = app_widget_manager();
    if (image && manager) {
        Kiln::Graphics graphics(image.get());
        graphics.BeginDraw();
        // The target may be larger than the application: 1280 by 720 gets a 2048 by 1024 image,
        // and the viewport keeps the drawing to 1280 by 720.
        graphics.mViewport[0] = 0;
        graphics.mViewport[1] = 0;
        graphics.mViewport[2] = float(app_width());
        graphics.mViewport[3] = float(app_height());
        manager->DrawWidgets(graphics);
        graphics.EndDraw();
    }
    return image;
}

boost::shared_ptr<Kiln::MemoryImage> capture_control(Control& control)
{
    boost::shared_ptr<Kiln::MemoryImage> image = blank_image(control.dimensions());
    Kiln::Graphics graphics(image.get());
    Kiln::Widget* widget = control.widget();
    // Remembers whether the control was detached, because only then may the manager be cleared
    // from the whole tree again; an attached control keeps its own.
    const bool borrowed = widget->mManager == nullptr;
    if (borrowed)
        set_manager_tree(widget, app_widget_manager());
    control.draw_to(&graphics, 0, 0);
    if (borrowed)
        set_manager_tree(widget, nullptr);
    graphics.EndDraw();
    return image;
}

void convert_to_grey(Kiln::MemoryImage& image)
{
    ProfileScope scope("convert_to_grey");
    uint32_t* bits = image.GetBits();
    if (!bits)
        return;
    // Multiplied in 64 bits so that the pixel count of a large image cannot overflow an int.
    const int64_t count = int64_t(image.GetWidth()) * image.GetHeight();
    for (int64_t i = 0; i < count; ++i) {
        const uint32_t pixel = bits[i];
        const double red = (pixel >> 16) & 0xFF;
        const double green = (pixel >> 8) & 0xFF;
        const double blue = pixel & 0xFF;
        // Red 201, green 100 and blue 50 give 60.3 + 60 + 5 = 125.3, stored as 125 in all three
        // channels.
        const uint32_t grey = uint32_t(int(0.3 * red + 0.6 * green + 0.1 * blue)) & 0xFF;
        bits[i] = (pixel & 0xFF000000u) | (grey << 16) | (grey << 8) | grey;
    }
    // The pixels were changed through the raw pointer, so the image has to be told.
    image.MarkBitsChanged();
}

} // namespace orvel::kiln
