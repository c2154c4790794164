#pragma once
// orvel::kiln_game::gui::MessageBoxControl: the game's message box, laid out
// entirely from the property node given to build: a back panel of image and
// text spots ("back_panel", its "spots" list) and named buttons ("buttons/"
// + name, each with its rectangle and its own "spots" list). Texts and
// images that vary are set as parameters, by spot name, before build. The
// owner polls is_closed and pressed_button and then releases the box; a
// button kept beyond the box then presses nothing.
// Unless told to pass input, Enter presses the box's first button (its
// answer by default: "ok", "yes"), Escape presses the button of a box that
// has only one (a notice's "ok"), and the box swallows every cursor event
// that reaches it and no child handled, so a box must always be seen and
// answered: without any node of its design it is built in a plain look (a
// framed panel with the "text" parameter and a row of plain buttons
// captioned with the language's "root/buttons/@<name>"); a button its
// design does not place is such a plain button in a row below the rest; and
// a picture of its design that does not load gets a plain back behind the
// panel, or a plain face over the button's rectangle (which then takes the
// clicks).
// Each of these is logged on "kiln_game.MessageBox" with the missing path
// and listed by missing(). Main thread only.

#include "game/gui/spots/SpotsPanel.h"
#include "orvel_kiln_gui/controls/Control.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>
#include <vector>

namespace Kiln {
class Image;
}

namespace orvel::kiln {
class FontLoader;
class ImageLoader;
class KilnPropertyHolder;
} // namespace orvel::kiln

namespace orvel::kiln_game::gui {

class ButtonWithSpots;
class PlainPanelSpot;

class MessageBoxControl : public orvel::kiln::Control
{
public:
    MessageBoxControl();
    ~MessageBoxControl() override;

    orvel::kiln::AcceptResult accepts(const orvel::kiln::events::Event& event) override;
    orvel::kiln::HandleResult handle(const orvel::kiln::events::Event& event) override;
    void on_update(float seconds) override;
    void on_draw(Kiln::Graphics* graphics) override;

    // Parameters take effect only when set before build.
    void set_parameter(const std::string& key, const std::wstring& text);
    // The text set for the key; empty when none was.
    std::wstring parameter(const std::string& key) const
    {
        const auto found = texts_.find(key);
        return found == texts_.end() ? std::wstring() : found->second;
    }
    void set_image(const std::string& key, boost::shared_ptr<Kiln::Image> image);

    // Only the first call builds; buttons is a ";"-separated list of names.
    void build(const std::string& path, std::string manager_id, const std::string& buttons,
               const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
               const boost::shared_ptr<orvel::kiln::FontLoader>& fonts, bool pass_input);

    // What holds the panel's and every button's spots, from (0, 0).
    orvel::math::Dimensions2<int> content_size();
    bool is_closed() const { return closed_; }
    const std::string& pressed_button() const { return pressed_button_; }

    SpotsPanel& panel() { return panel_; }
    boost::shared_ptr<ButtonWithSpots> button(const std::string& name) const;
    // What build found missing: the design's path, the paths of buttons
    // without a design, the names of pictures that did not load.
    const std::vector<std::string>& missing() const { return missing_; }

protected:
    void on_button_pressed(const std::string& name);

private:
    void set_spots_(const std::string& list);
    void build_plain_(const std::vector<std::string>& names);
    void add_button_(const std::string& name, const boost::shared_ptr<ButtonWithSpots>& button);
    static void make_plain_button_(ButtonWithSpots& button, const orvel::math::Point2<int>& at,
                                   const std::string& name);
    void note_missing_picture_(const std::string& node, const std::string& picture);

    boost::shared_ptr<orvel::kiln::ImageLoader> image_loader_;
    boost::shared_ptr<orvel::kiln::FontLoader> font_loader_;
    bool pass_input_ = false;
    bool built_ = false;
    SpotsPanel panel_;
    boost::shared_ptr<orvel::kiln::KilnPropertyHolder> back_panel_holder_;
    std::string back_panel_path_;
    std::map<std::string, boost::shared_ptr<ButtonWithSpots>> buttons_;
    // Every button made, so one whose name was listed twice stays alive and
    // attached after the map entry moved to the later one.
    std::vector<boost::shared_ptr<ButtonWithSpots>> made_buttons_;
    bool closed_ = false;
    std::string pressed_button_;
    std::map<std::string, std::wstring> texts_;
    std::map<std::string, boost::shared_ptr<Kiln::Image>> images_;
    // The plain back drawn behind the panel, when the design has none to show.
    boost::shared_ptr<PlainPanelSpot> plain_back_;
    std::vector<std::string> missing_;
};

// A spot name's kind: the name without trailing digits and one underscore
// directly before them ("image_2" -> "image").
std::string message_box_spot_kind(const std::string& name);

} // namespace orvel::kiln_game::gui
