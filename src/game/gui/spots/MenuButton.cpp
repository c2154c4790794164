/*
 * Wraps a StringPushButtonProp: the constructor passes it the owner and paths, and the methods
 * forward to it. The destructor is defaulted here because unique_ptr needs the complete type,
 * which the header only declares.
 */
#include "game/gui/spots/MenuButton.h"

#include "game/gui/spots/StringPushButtonProp.h"

namespace orvel::kiln_game::gui {

MenuButton::MenuButton(orvel::kiln::Control* owner, const std::string& design_path, const std::string& style_path,
                       const std::string& property_manager_id)
    : button_(std::make_unique<StringPushButtonProp>(owner, design_path, style_path, property_manager_id))
{
}

// The push button detaches itself from the owner when it goes.
MenuButton::~MenuButton() = default;

void MenuButton::set_font_loader(const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    button_->set_font_source(fonts);
}

orvel::kiln::StringPushButton& MenuButton::push_button()
{
    return *button_;
}

} // namespace orvel::kiln_game::gui
