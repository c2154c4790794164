/*
 * Builds a message box from a design path and a list of button names, then answers input for it
 * until a button is chosen. build comes after the texts and images have been set, since the spot
 * lists look them up as they are turned into spots. Where the design or its pictures are missing,
 * build puts plain panels and buttons in their place and notes the names in missing_. A press runs
 * the callback set in add_button_, which ends in on_button_pressed and leaves the answer in
 * pressed_button_ and closed_.
 */
#include "game/gui/spots/MessageBoxControl.h"

#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/PlainBoxSpots.h"
#include "game/gui/spots/SpotsPanelImageSpot.h"
#include "game/gui/spots/SpotsPanelTextSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/fonts/TextMarkup.h"
#include "orvel/ListText.h"
#include "orvel/LogChannel.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/controls/Event.h"
#include "orvel_kiln_gui/controls/InputEvents.h"
#include "orvel_kiln_gui/skin/Skin.h"
#include "orvel_kiln_gui/text/TextPropertyUpdater.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <vector>

namespace orvel::kiln_game::gui {

namespace {

orvel::LogChannel message_box_log("kiln_game.MessageBox", orvel::LogChannel::warning, 0);

// The plain look's sizes: the box's width, a button's face and the gap
// between faces.
constexpr int plain_box_width = 480;
const orvel::math::Dimensions2<int> plain_button_size(120, 36);
constexpr int plain_button_gap = 16;
constexpr int message_box_enter_key = 13;
constexpr int message_box_escape_key = 27;

// Passes loads on and notes the names that gave no picture.
class MissingPictures : public orvel::kiln::ImageLoader
{
public:
    explicit MissingPictures(boost::shared_ptr<orvel::kiln::ImageLoader> inner) : inner_(std::move(inner)) {}

    void load(boost::shared_ptr<Kiln::Image>& image, const std::string& name) override
    {
        // Cleared first, so that a picture left from an earlier load is not taken for a success
        // when the inner loader does nothing.
        image.reset();
        if (inner_)
            inner_->load(image, name);
        // An empty name asks for no picture and is not counted as missing. A name that fails again
        // is kept once.
        if (!image && !name.empty() && std::find(missing.begin(), missing.end(), name) == missing.end())
            missing.push_back(name);
    }

    // Names in the order they first failed; build reads them after hooking up the spot lists.
    std::vector<std::string> missing;

private:
    boost::shared_ptr<orvel::kiln::ImageLoader> inner_;
};

// One existing node is enough: the box's own, its back panel's or that of a listed button. A
// design that places one button of three therefore counts as a design, and build gives the other
// two plain buttons.
bool design_exists(const std::string& path, const std::string& manager_id, const std::vector<std::string>& buttons)
{
    if (design_node_exists(path, manager_id) || design_node_exists(path + "/back_panel", manager_id))
        return true;
    for (const std::string& name : buttons)
        if (design_node_exists(path + "/buttons/" + name, manager_id))
            return true;
    return false;
}

// A button's caption in the plain look: the language's text of the name,
// else the name itself.
std::wstring plain_button_label(const std::string& name)
{
    const std::string path = "root/buttons/@" + name;
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (skin && skin->text_exists(path))
        return skin->text(path);
    // Widens the name one char at a time, which suits plain ASCII names.
    return std::wstring(name.begin(), name.end());
}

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
    // The list is taken as a whole: old spots go first, so a changed list does not add to the
    // earlier one.
    button->remove_spots();
    std::vector<std::string> names;
    orvel::split_list(names, list);
    for (const std::string& name : names) {
        // The kind drops the number but the path keeps it, so "image_1" and "image_2" are both
        // images with a node each. A name of another kind is skipped without a message.
        const std::string kind = message_box_spot_kind(name);
        const std::string spot_path = path + "/" + name;
        if (kind == "image")
            button->add_spot(make_image_button_spot(spot_path, manager_id, images), 0);
        else if (kind == "text")
            button->add_spot(make_text_button_spot(spot_path, manager_id, fonts), 0);
    }
}

} // namespace

// Strips a trailing number and one underscore before it: "image_2" loses the 2, then the
// underscore, and gives "image"; "text3" gives "text". Without digits the name stays whole, so
// "image_" remains "image_" and matches no kind. A name of digits only gives an empty string.
std::string message_box_spot_kind(const std::string& name)
{
    std::size_t end = name.size();
    // The cast is needed because isdigit is undefined for negative char values.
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
    plain_back_.reset();
    buttons_.clear();
    made_buttons_.clear();
    // The updater hooked to this holder calls set_spots_ through a bare this, so the holder is let
    // go before the panel that it fills is cleared.
    back_panel_holder_.reset();
    panel_.clear();
}

// Only stores the text. It reaches the box when build or set_spots_ next looks it up, so it does
// not change spots that already exist.
void MessageBoxControl::set_parameter(const std::string& key, const std::wstring& text)
{
    texts_[key] = text;
}

void MessageBoxControl::set_image(const std::string& key, boost::shared_ptr<Kiln::Image> image)
{
    images_[key] = std::move(image);
}

// An unknown name gives an empty pointer, so callers have to check the result.
boost::shared_ptr<ButtonWithSpots> MessageBoxControl::button(const std::string& name) const
{
    auto it = buttons_.find(name);
    return it == buttons_.end() ? boost::shared_ptr<ButtonWithSpots>() : it->second;
}

void MessageBoxControl::build(const std::string& path, std::string manager_id, const std::string& buttons,
                              const boost::shared_ptr<orvel::kiln::ImageLoader>& images,
                              const boost::shared_ptr<orvel::kiln::FontLoader>& fonts, bool pass_input)
{
    // Only the first call builds, whether it ends in the designed or the plain look; later calls
    // change nothing, not even the loaders or pass_input_.
    if (built_)
        return;
    built_ = true;
    font_loader_ = fonts;
    pass_input_ = pass_input;
    std::vector<std::string> names;
    orvel::split_list(names, buttons);
    // A box nobody can see or answer would hold every click of the game.
    if (!design_exists(path, manager_id, names)) {
        if (orvel::LogMessage m = message_box_log.message(); m.stream)
            *m.stream << "message box design \"" << path << "\" is missing: a plain box is shown" << std::endl;
        missing_.push_back(path);
        build_plain_(names);
        return;
    }
    const auto back_pictures = boost::make_shared<MissingPictures>(images);
    // Set, like the path and the holder below, before the list is hooked up, because set_spots_
    // reads all three.
    image_loader_ = back_pictures;

    back_panel_path_ = path + "/back_panel";
    back_panel_holder_ = boost::make_shared<orvel::kiln::KilnPropertyHolder>(back_panel_path_, manager_id);
    back_panel_holder_->value(
        "spots", "",
        orvel::kiln::TextPropertyUpdater::make([this](const std::string& list) { set_spots_(list); }));
    register_spot_choices(back_panel_path_);

    struct Made
    {
        boost::shared_ptr<ButtonWithSpots> button;
        std::string path;
        // Each button has a recorder of its own, so a failed picture can be logged under the right
        // button and only that button gets a plain face.
        boost::shared_ptr<MissingPictures> pictures;
        bool designed;
    };
    std::vector<Made> made;
    for (const std::string& name : names) {
        auto button = boost::make_shared<ButtonWithSpots>();
        const std::string button_path = path + "/buttons/" + name;
        // Asked before the holder makes the node.
        const bool designed = design_node_exists(button_path, manager_id);
        auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(
            button.get(), button_path, button->position(), button->dimensions(), manager_id);
        // The button keeps its holder, and with it the "spots" updater, for as long as the button
        // itself lives.
        button->set_keep_alive(holder);
        add_button_(name, button);
        // The updater must hold the button weakly: the button owns the holder and the holder owns
        // the updater, so a shared pointer here would close a cycle and neither would be freed.
        const boost::weak_ptr<ButtonWithSpots> weak(button);
        const auto pictures = boost::make_shared<MissingPictures>(images);
        holder->value("spots", "",
                      orvel::kiln::TextPropertyUpdater::make(
                          [weak, button_path, manager_id, pictures, fonts](const std::string& list) {
                              set_button_spots(list, weak, button_path, manager_id, pictures, fonts);
                          }));
        register_spot_choices(button_path);
        made.push_back(Made{button, button_path, pictures, designed});
    }

    // Missing pictures: a plain back behind what the design placed, a plain
    // face over each button's rectangle, each named in the log.
    for (const std::string& name : back_pictures->missing)
        note_missing_picture_(back_panel_path_, name);
    for (const auto& [button, button_path, pictures, designed] : made) {
        if (pictures->missing.empty())
            continue;
        for (const std::string& name : pictures->missing)
            note_missing_picture_(button_path, name);
        // The face takes its rectangle from the button's dimensions, so a button without a usable
        // size needs one first.
        if (button->dimensions().width <= 0 || button->dimensions().height <= 0)
            button->set_dimensions(plain_button_size);
        auto face = boost::make_shared<PlainButtonSpot>(
            orvel::math::Box2<int>(0, 0, button->dimensions().width, button->dimensions().height), std::wstring());
        face->set_deep_level(-1);
        button->add_spot(face, 0);
        // An image spot without an image is never hit, so a button with lost pictures is tested by
        // its rectangle instead.
        button->set_inside_by_rectangle(true);
    }
    // A button the design does not place: a plain one in a row below
    // everything else.
    const int row_top = content_size().height + plain_button_gap;
    int x = 0;
    for (const auto& [button, button_path, pictures, designed] : made) {
        if (designed)
            continue;
        if (orvel::LogMessage m = message_box_log.message(); m.stream)
            *m.stream << "message box button \"" << button_path << "\" has no design: a plain button is shown"
                      << std::endl;
        missing_.push_back(button_path);
        // The caption is looked up by the last part of the path, which turns "box/buttons/ok" into
        // "ok".
        make_plain_button_(*button, {x, row_top}, button_path.substr(button_path.rfind('/') + 1));
        // The x positions run 0, 136, 272, each a face of 120 and a gap of 16 further on.
        x += plain_button_size.width + plain_button_gap;
    }
    if (!back_pictures->missing.empty()) {
        // Behind everything the design placed, faces included.
        const orvel::math::Dimensions2<int> content = content_size();
        plain_back_ = boost::make_shared<PlainPanelSpot>(content.width + PlainPanelSpot::margin, std::wstring());
        plain_back_->set_height(content.height + PlainPanelSpot::margin);
    }
}

// The face's box starts at 0, 0 because it is relative to the button; the place in the message box
// comes from at alone.
void MessageBoxControl::make_plain_button_(ButtonWithSpots& button, const orvel::math::Point2<int>& at,
                                           const std::string& name)
{
    button.set_position(at);
    button.set_dimensions(plain_button_size);
    button.add_spot(boost::make_shared<PlainButtonSpot>(
                        orvel::math::Box2<int>(0, 0, plain_button_size.width, plain_button_size.height),
                        plain_button_label(name)),
                    0);
    button.set_inside_by_rectangle(true);
}

void MessageBoxControl::add_button_(const std::string& name, const boost::shared_ptr<ButtonWithSpots>& button)
{
    // attach gets a bare pointer, so the two containers filled below are what keeps the button
    // alive on the box's side.
    attach(button.get());
    // The owner may keep a button past the box (or a screen may still hand
    // it a click): a press then reaches nothing.
    button->set_callback([this, name, box = orvel::VitalityToken(*this)] {
        if (box.alive())
            on_button_pressed(name);
    });
    // A repeated name replaces the entry in buttons_, while made_buttons_ keeps each button in
    // list order; handle depends on that order to find the first one.
    buttons_[name] = button;
    made_buttons_.push_back(button);
}

void MessageBoxControl::note_missing_picture_(const std::string& node, const std::string& picture)
{
    if (orvel::LogMessage m = message_box_log.message(); m.stream)
        *m.stream << "message box picture \"" << picture << "\" of \"" << node
                  << "\" is missing: a plain look is drawn" << std::endl;
    missing_.push_back(picture);
}

void MessageBoxControl::build_plain_(const std::vector<std::string>& names)
{
    // Prefers the parameter called "text", else takes the first stored one, and stays empty when
    // none was set.
    std::wstring text;
    if (auto it = texts_.find("text"); it != texts_.end())
        text = it->second;
    else if (!texts_.empty())
        text = texts_.begin()->second;
    plain_back_ = boost::make_shared<PlainPanelSpot>(plain_box_width, text);
    const int text_height = plain_back_->text_size().height;
    // Without text the row starts one margin down; with text it starts below the text and a second
    // margin.
    const int row_top = PlainPanelSpot::margin + (text_height > 0 ? text_height + PlainPanelSpot::margin : 0);
    const int count = static_cast<int>(names.size());
    // Two buttons take 2 * 120 + 16 = 256, so the row starts at (480 - 256) / 2 = 112 and the
    // second face stands at 248. The max keeps the gap count at zero when there are no buttons.
    const int row_width = count * plain_button_size.width + std::max(0, count - 1) * plain_button_gap;
    int x = (plain_box_width - row_width) / 2;
    for (const std::string& name : names) {
        auto button = boost::make_shared<ButtonWithSpots>();
        make_plain_button_(*button, {x, row_top}, name);
        add_button_(name, button);
        x += plain_button_size.width + plain_button_gap;
    }
    // The height can only be set now, as the text had to be measured before the row could be
    // placed. With no buttons it ends at row_top, but it is never less than two margins.
    plain_back_->set_height(std::max(2 * PlainPanelSpot::margin,
                                     row_top + (count > 0 ? plain_button_size.height + PlainPanelSpot::margin : 0)));
}

// Runs when the back panel's "spots" value is delivered, and rebuilds the panel from nothing each
// time. build does not store the manager id in the box, so it is asked from the holder.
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
            // Looked up by the full spot name and not by its kind: an image set as "image_2" goes
            // to that spot alone, and a spot without an entry is made from its properties.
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

// Only records the answer; the box is not detached or destroyed here, since the call comes from
// inside the button's own callback.
void MessageBoxControl::on_button_pressed(const std::string& name)
{
    pressed_button_ = name;
    closed_ = true;
}

// Returns the right and bottom edges of the plain back, the panel and the buttons, measured from
// the origin, so parts at negative coordinates add nothing. A button at 300, 150 whose spots end
// at 120, 36 brings the size to at least 420 by 186.
orvel::math::Dimensions2<int> MessageBoxControl::content_size()
{
    int width = 0;
    int height = 0;
    if (plain_back_) {
        orvel::math::Dimensions2<int> back;
        plain_back_->dimensions(back);
        width = back.width;
        height = back.height;
    }
    orvel::math::Point2<int> corner;
    panel_.spots_bottom_right(corner);
    width = std::max(width, corner.x);
    height = std::max(height, corner.y);
    for (auto& [name, button] : buttons_) {
        const auto at = button->position();
        const auto bottom_right = button->spots_bottom_right();
        // This test must come before the sums below, as INT_MIN plus a negative position would
        // overflow.
        if (bottom_right.x == INT_MIN)
            continue; // a button without spots holds nothing
        width = std::max(width, at.x + bottom_right.x);
        height = std::max(height, at.y + bottom_right.y);
    }
    return {width, height};
}

// Asks for events by class alone; whether one is really used is decided in handle.
orvel::kiln::AcceptResult MessageBoxControl::accepts(const orvel::kiln::events::Event& event)
{
    return orvel::kiln::AcceptResult().set(dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) !=
                                               nullptr ||
                                           dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event) != nullptr);
}

orvel::kiln::HandleResult MessageBoxControl::handle(const orvel::kiln::events::Event& event)
{
    if (event.handled() != 0)
        return false;
    if (const auto* key = dynamic_cast<const orvel::kiln::KeyPressEvent*>(&event)) {
        // Escape dismisses a box that has one answer only (a notice's "ok");
        // a box that asks keeps its question until it is answered.
        const bool answers = key->key() == message_box_enter_key ||
                             (key->key() == message_box_escape_key && made_buttons_.size() == 1);
        // Enter goes to the first button of the list only: if that one is disabled the key is left
        // alone, not passed to the second. closed_ stops a repeated key from answering again, and
        // the empty check must come before front is called.
        if (!answers || pass_input_ || closed_ || made_buttons_.empty() || !made_buttons_.front()->enabled())
            return false;
        made_buttons_.front()->on_press();
        return true;
    }
    if (dynamic_cast<const orvel::kiln::events::CursorEvent*>(&event) == nullptr)
        return false;
    // A cursor event is claimed wherever it lies, as no bounds are compared, which keeps it from
    // what is behind the box. With pass_input_ set it is left for others.
    return !pass_input_;
}

void MessageBoxControl::on_update(float seconds)
{
    Control::on_update(seconds);
    // panel_ gets its time from this call, after the base class has done its own update.
    panel_.update(seconds);
}

void MessageBoxControl::on_draw(Kiln::Graphics* graphics)
{
    Control::on_draw(graphics);
    // Drawn before the panel so that it lies behind the panel's spots, and at the panel's position
    // so that the two stay together.
    if (plain_back_)
        plain_back_->draw(graphics, panel_.position());
    panel_.draw(graphics);
}

} // namespace orvel::kiln_game::gui
