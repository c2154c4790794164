/*
 * Applies skin values to framework widgets and then attaches them to a container. Each bind
 * function does its skin work only when a skin instance exists, but adds the widget to a non-null
 * parent either way. Calling unbind_widget with the same parent undoes the attachment and leaves
 * the applied settings alone.
 */
#include "orvel_kiln_gui/controls/WidgetBindings.h"

#include "kiln/graphics/Image.h"
#include "kiln/widgets/EditWidget.h"
#include "kiln/widgets/Slider.h"
#include "kiln/widgets/Widget.h"
#include "orvel_kiln_gui/skin/Skin.h"

namespace orvel::kiln {
namespace {

void set_bounds_from_skin(Kiln::Widget& widget, Skin& skin, const std::string& path)
{
    const orvel::math::Point2<int> at = skin.position(path);
    const orvel::math::Dimensions2<int> size = skin.dimensions(path);
    widget.SetBounds(at.x, at.y, size.width, size.height);
}

// Colour `index` takes element's "color" value when it has one.
void color_from_skin(Kiln::EditWidget& widget, int index, Skin& skin, const std::string& element)
{
    if (skin.value_exist(element, "color"))
        widget.SetColorAt(index, skin.color(element));
}

} // namespace

void bind_edit_widget(Kiln::EditWidget& widget, boost::shared_ptr<Kiln::Image>& background,
                      const std::string& skin_path, Kiln::WidgetContainer* parent)
{
    if (Skin* skin = Skin::instance()) {
        set_bounds_from_skin(widget, *skin, skin_path);
        const Skin::FontPtr font = skin->find_font(skin_path + "/font");
        widget.SetFont(font, font);
        // Without a skin this line is not reached and the caller's pointer keeps its old value.
        background = skin->find_image(skin_path);
        // Indexes 0 and 1 are the background and the border. They are reset first because
        // color_from_skin leaves an index untouched when the element has no "color" value.
        widget.SetColorAt(0, Kiln::Color(0, 0, 0, 0));
        widget.SetColorAt(1, Kiln::Color(0, 0, 0, 0));
        if (!background) {
            color_from_skin(widget, 0, *skin, skin_path + "/background");
            color_from_skin(widget, 1, *skin, skin_path + "/border");
        }
        // These three have no reset, so a missing value keeps the widget's own colour.
        color_from_skin(widget, 2, *skin, skin_path + "/text");
        color_from_skin(widget, 3, *skin, skin_path + "/hilite");
        color_from_skin(widget, 4, *skin, skin_path + "/hilite_text");
    }
    if (parent)
        parent->AddChild(&widget);
}

void bind_slider_widget(Kiln::Slider& slider, const std::string& skin_path, Kiln::WidgetContainer* parent)
{
    if (Skin* skin = Skin::instance())
        set_bounds_from_skin(slider, *skin, skin_path);
    if (parent)
        parent->AddChild(&slider);
}

void unbind_widget(Kiln::Widget& widget, Kiln::WidgetContainer* parent)
{
    if (parent)
        parent->RemoveChild(&widget);
}

} // namespace orvel::kiln
