#pragma once
// orvel::kiln_game::gui::MenuButton: one text entry of a menu. Its place,
// size and label key come from the design path; its fonts, state colours,
// select scale and sound from the button style below "button_style" (the
// given style path by default). The push button lives on the owner control
// as long as the menu button does; its callback is the menu choice. Fonts
// named before set_font_loader resolve once a loader is given. Main thread
// only.

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace orvel::kiln {
class Control;
class FontLoader;
class StringPushButton;
} // namespace orvel::kiln

namespace orvel::kiln_game::gui {

class StringPushButtonProp;

class MenuButton
{
public:
    MenuButton(orvel::kiln::Control* owner, const std::string& design_path, const std::string& style_path,
               const std::string& property_manager_id);
    ~MenuButton();
    MenuButton(const MenuButton&) = delete;
    MenuButton& operator=(const MenuButton&) = delete;

    void set_font_loader(const boost::shared_ptr<orvel::kiln::FontLoader>& fonts);

    // The push button: set its callback to act on the choice.
    orvel::kiln::StringPushButton& push_button();

private:
    std::unique_ptr<StringPushButtonProp> button_;
};

} // namespace orvel::kiln_game::gui
