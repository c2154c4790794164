#include "game/gui/spots/MessageBoxControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "orvel/ListText.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/Event.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyValueSelecter.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace orvel::kiln_game::gui {

namespace {

void register_spot_choices(const std::string& path)
{
    if (orvel::properties::ValueSelecters* selecters = orvel::properties::value_selecters())
        orvel::properties::value_selecters_register(
            *selecters, path, "spots",
            orvel::properties::make_strings_selecter("image; text", false, false, false));
}

// Rebuilds a button's spots from its "spots" list; nothing once it is gone.
void set_button_spots(const std::string& list, const boost::weak_ptr<ButtonWithSpots>& weak,
                      const std::string& path, const std::string& manager_id,
                      const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                      const boost::shared_ptr<orvel::kiln::FontLoader>& fonts)
{
    const boost::shared_ptr<ButtonWithSpots> button = weak.lock();
    if (!button)
        return;
    button->remove_spots();
    std::vector<std::string> names;
    orvel::split_list(names, list);
    for (const std::string& name : names) {
        const std::string kind = message_box_spot_kind(name);
        const std::string spot_path = path + "/" + name;
        if (kind == "image")
            button->add_spot(make_image_button_spot(spot_path, manager_id, images), 0);
        else if (kind == "text")
            button->add_spot(make_text_button_spot(spot_path, manager_id, fonts), 0);
    }
}

} // namespace

std::string message_box_spot_kind(const std::string& name)
{
    std::size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1])))
        --end;
    if (end < name.size() && end > 0 && name[end - 1] == '_')
        --end;
    return name.substr(0, end);
}

MessageBoxControl::MessageBoxControl() = default;

MessageBoxControl::~MessageBoxControl()
{
    // The buttons are children; the map releases them after the box's own
    // parameters, as the control tree detaches them.
    images_.clear();
    texts_.clear();
    buttons_.clear();
    made_buttons_.clear();
    back_panel_holder_.reset();
    panel_.clear();
}

void MessageBoxControl::set_parameter(const std::string& key, const std::wstring& text)
{
    texts_[key] = text;
}

void MessageBoxControl::set_image(const std::string& key, boost::shared_ptr<Kiln::Image> image)
{
    images_[key] = std::move(image);
}

boost::shared_ptr<ButtonWithSpots> MessageBoxControl::button(const std::string& name) const
{
    auto it = buttons_.find(name);
    return it == buttons_.end() ? boost::shared_ptr<ButtonWithSpots>() : it->second;
}

void MessageBoxControl::build(const std::string& path, std::string manager_id, const std::string& buttons,
                              const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                              const boost::shared_ptr<orvel::kiln::FontLoader>& fonts, bool pass_input)
{
    if (built_)
        return;
    built_ = true;
    image_loader_ = images;
    font_loader_ = fonts;
    pass_input_ = pass_input;

    back_panel_path_ = path + "/back_panel";
    back_panel_holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(back_panel_path_, manager_id);
    back_panel_holder_->value(
        "spots", "",
        orvel::kiln::TextPropertyUpdater::make([this](const std::string& list) { set_spots_(list); }));
    register_spot_choices(back_panel_path_);

    std::vector<std::string> names;
    orvel::split_list(names, buttons);
    for (const std::string& name : names) {
        auto button = boost::make_shared<ButtonWithSpots>();
        const std::string button_path = path + "/buttons/" + name;
        auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
            button.get(), button_path, button->position(), button->dimensions(), manager_id);
        button->set_keep_alive(holder);
        attach(button.get());
        // The owner may keep a button past the box (or a screen may still
        // hand it a click): a press then reaches nothing.
        button->set_callback([this, name, box = orvel::VitalityToken(*this)] {
            if (box.alive())
                on_button_pressed(name);
        });
        buttons_[name] = button;
        made_buttons_.push_back(button);
        const boost::weak_ptr<ButtonWithSpots> weak(button);
        holder->value("spots", "",
                      orvel::kiln::TextPropertyUpdater::make(
                          [weak, button_path, manager_id, images, fonts](const std::string& list) {
                              set_button_spots(list, weak, button_path, manager_id, images, fonts);
                          }));
        register_spot_choices(button_path);
    }
}

void MessageBoxControl::set_spots_(const std::string& list)
{
    panel_.clear();
    const std::string manager_id = back_panel_holder_->manager_id();
    std::vector<std::string> names;
    orvel::split_list(names, list);
    for (const std::string& name : names) {
        const std::string kind = message_box_spot_kind(name);
        const std::string spot_path = back_panel_path_ + "/" + name;
        if (kind == "image") {
            auto it = images_.find(name);
            if (it != images_.end())
                panel_.add_spot(
                    make_spots_panel_image_spot(it->second, spot_path, manager_id, image_loader_));
            else
                panel_.add_spot(make_spots_panel_image_spot(spot_path, manager_id, image_loader_));
        } else if (kind == "text") {
            auto it = texts_.find(name);
            if (it != texts_.end())
                panel_.add_spot(make_spots_panel_text_spot(it->second, spot_path, manager_id, font_loader_));
            else
                panel_.add_spot(make_spots_panel_text_spot(spot_path, manager_id, font_loader_));
        }
    }
}

void MessageBoxControl::on_button_pressed(const std::string& name)
{
    pressed_button_ = name;
    closed_ = true;
}

orvel::math::Dimensions2<int> MessageBoxControl::content_size()
{
    int width = 0;
    int height = 0;
    orvel::math::Point2<int> corner;
    panel_.spots_bottom_right(corner);
    width = std::max(width, corner.x);
    height = std::max(height, corner.y);
    for (auto& [name, button] : buttons_) {
        const auto at = button->position();
        const auto bottom_right = button->spots_bottom_right();
        if (bottom_right.x == INT_MIN)
            continue; // a button without spots holds nothing
        width = std::max(width, at.x + bottom_right.x);
        height = std::max(height, at.y + bottom_right.y);
    }
    return {width, height};
}

orvel::kiln::AcceptResult MessageBoxControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) !=
                                           nullptr);
}

orvel::kiln::HandleResult MessageBoxControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    if (dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) == nullptr)
        return false;
    return !pass_input_;
}

void MessageBoxControl::on_update(float seconds)
{
    Control::on_update(seconds);
    panel_.update(seconds);
}

void MessageBoxControl::on_draw(Kiln::Graphics* graphics)
{
    Control::on_draw(graphics);
    panel_.draw(graphics);
}

} // namespace orvel::kiln_game::gui
