#pragma once
// orvel::kiln_game::gui::StringPushButtonProp: a text push button whose look
// comes from a shared button style node ("button_style" under the button's
// path in the language set, defaulting to the owner's style path) and whose
// place, size and label come from its own node. An invisible anchor
// control takes the node's "position" and "dimensions"; the button is kept
// centred on it. Fonts given before set_font_source resolve to empty fonts;
// set_font_source applies them again. Main thread only.

#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/widgets/StringPushButton.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class FontLoader;
class KilnPropertyHolder;
class PropertyControlHolder;
} // namespace orvel::kiln

namespace orvel::kiln_game::gui {

class StringPushButtonProp : public orvel::kiln::StringPushButton
{
public:
    StringPushButtonProp(orvel::kiln::Control* parent, const std::string& path, const std::string& style_path,
                         std::string manager_id);
    ~StringPushButtonProp() override;

    void set_font_source(const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);
    void set_normal_font(const std::string& name);
    void set_active_font(const std::string& name);
    void set_selected_font(const std::string& name);
    void set_disabled_font(const std::string& name);
    void set_text_key(const std::string& path);
    void center_on_anchor();

    orvel::kiln::Control& anchor() { return anchor_; }

private:
    boost::shared_ptr<Kiln::Font> font_(const std::string& name) const;

    boost::shared_ptr<orvel::kiln::FontLoader> font_source_;
    std::string normal_font_;
    std::string active_font_;
    std::string selected_font_;
    std::string disabled_font_;
    orvel::kiln::Control anchor_;
    std::unique_ptr<orvel::kiln::PropertyControlHolder> anchor_holder_;
    std::unique_ptr<orvel::kiln::KilnPropertyHolder> text_holder_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> style_holder_;
};

} // namespace orvel::kiln_game::gui
