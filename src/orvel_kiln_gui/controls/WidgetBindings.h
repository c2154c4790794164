#pragma once
// How the engine's edit box and slide bar set up their framework widgets
// from the language skin when they are built, keyed by the control's skin
// path P. The edit widget takes P's position and dimensions as its bounds,
// the manifest font P + "/font", and the manifest image P as its background;
// its background and border colours start transparent and, only when there
// is no background image, take P + "/background" and P + "/border" "color"
// values; P + "/text", "/hilite" and "/hilite_text" give the text,
// selection and selected-text colours. The slider takes P's bounds. Both are
// added to their parent container; unbind removes them again. Without a
// language skin the widget keeps its own settings and is only added.

#include <boost/shared_ptr.hpp>

#include <string>

namespace Kiln {
class EditWidget;
class Image;
class Slider;
class Widget;
class WidgetContainer;
} // namespace Kiln

namespace orvel::kiln {

// The background image is what the edit box draws behind the widget.
void bind_edit_widget(Kiln::EditWidget& widget, boost::shared_ptr<Kiln::Image>& background,
                      const std::string& skin_path, Kiln::WidgetContainer* parent);
void bind_slider_widget(Kiln::Slider& slider, const std::string& skin_path, Kiln::WidgetContainer* parent);
// Removes the widget from its parent container.
void unbind_widget(Kiln::Widget& widget, Kiln::WidgetContainer* parent);

} // namespace orvel::kiln
