/*
 * Runs a push button inside a dialog page and lets it fade with the page. At full alpha the real
 * button is attached to the dialog control; below that it is detached and a snapshot of it is
 * drawn with the spot's alpha. Properties supply its position, its visual spots and a list of
 * actions, which a press hands to the dispatcher. Changing the visual spots drops the snapshot,
 * and the next draw takes a new one.
 */
#include "game/gui/dialogs/DialogPageButtonSpot.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <vector>

#include "game/gui/dialogs/DialogPageActionDispatcher.h"
#include "game/gui/dialogs/DialogResources.h"
#include "game/gui/dialogs/DialogSpotNames.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "kiln/graphics/Graphics.h"
#include "kiln/graphics/MemoryImage.h"
#include "orvel/ListText.h"
#include "orvel_kiln_gui/controls/Control.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "properties/KilnPropertyHolder.h"
#include "properties/PropertyManagerSelecter.h"
#include "properties/PropertyValueSelecter.h"
#include "properties/ValueUpdaters.h"

namespace orvel::kiln_game::gui {

using orvel::kiln::KilnPropertyHolder;
using orvel::math::Point2;

void DialogPageButtonSpotFontLoader::load(boost::shared_ptr<Kiln::Font>& font, const std::string& name)
{
    // Cleared first, so without resources the caller gets an empty font and not the one it passed
    // in.
    font.reset();
    if (resources_)
        resources_->font(font, name, common_);
}

void DialogPageButtonSpotImageLoader::load(boost::shared_ptr<Kiln::Image>& image, const std::string& name)
{
    image.reset();
    if (resources_)
        resources_->image(image, name, common_);
}

// Wraps the other overload; the result is empty when there are no resources.
boost::shared_ptr<Kiln::Image> DialogPageButtonSpotImageLoader::load(const std::string& name)
{
    boost::shared_ptr<Kiln::Image> image;
    load(image, name);
    return image;
}

// The property callbacks capture this object and write to button_ and actions_. The control holder
// is shared with the button, while actions_holder_ belongs to the spot and is released in the
// destructor before the actions.
DialogPageButtonSpot::DialogPageButtonSpot(DialogResources* resources, DialogPageActionDispatcher* dispatcher,
                                           const ActionListReader& reader, orvel::kiln::Control* dialog_control,
                                           const std::string& path, const std::string& manager_id, bool editable)
    : resources_(resources), dispatcher_(dispatcher), reader_(reader), dialog_control_(dialog_control),
      path_(path), manager_id_(manager_id)
{
    using properties::make_property_value_updater;
    using properties::make_value_updater;
    actions_holder_ = std::make_unique<KilnPropertyHolder>(path + "/actions", manager_id);
    const std::string common = orvel::kiln::kCommonPropertyManagerId;
    if (editable) {
        // Puts the shared default where the designer sees and saves it.
        KilnPropertyHolder defaults(kDialogButtonDefaults, common);
        defaults.value(std::string("sound"), std::string("data/sounds/dialog_button_%state%"));
    }
    auto holder = boost::make_shared<orvel::kiln::PropertyControlHolder>(&button_, path, button_.position(),
                                                                          button_.dimensions(), manager_id);
    // Inheritance is set up before the sound is read, so that a button without its own sound can
    // take the shared default.
    KilnPropertyHolder::inherit_from(*holder, kDialogButtonDefaults, common);
    // Set even when empty: dialog buttons never take the default button sound.
    button_.set_sound(holder->value(std::string("sound"), std::string()));
    // The button now shares ownership of the holder, so the bindings registered below stay alive
    // after the constructor returns.
    button_.set_keep_alive(holder);
    button_.enable_hand_cursor();
    button_.set_callback([this] { on_press(); });
    if (dialog_control_)
        dialog_control_->attach(&button_);

    holder->int_value("die_on_page", 1, make_value_updater(&die_on_page_));
    const boost::function<void(const int&)> level = [this](const int& value) { set_deep_level(value); };
    holder->int_value("deep_level", 0, make_property_value_updater(level));
    // The spot's position places the snapshot and the button's places the live control; both move
    // together so the picture does not jump when one replaces the other.
    const boost::function<void(const Point2<int>&)> moved = [this](const Point2<int>& point) {
        set_position(point);
        button_.set_position(point);
    };
    holder->value(std::string("position"), Point2<int>(0, 0), make_property_value_updater(moved));
    const boost::function<void(const std::string&)> spots = [this](const std::string& v) { set_button_spots(v); };
    holder->value(std::string("button_spots"), std::string(), make_property_value_updater(spots));
    if (properties::ValueSelecters* registry = properties::value_selecters())
        properties::value_selecters_register(*registry, path, "button_spots",
                                             properties::make_strings_selecter("text; image", false, true, true));

    // Runs the reader again on the new text. With an empty reader actions_ stays as it was.
    const boost::function<void(const std::string&)> read = [this](const std::string& text) {
        if (reader_)
            reader_(text, path_ + "/actions", manager_id_, actions_);
    };
    actions_holder_->value(std::string("actions"), std::string(), make_property_value_updater(read));
}

DialogPageButtonSpot::~DialogPageButtonSpot()
{
    snapshot_.reset();
    // The holder goes before the list, because its callback fills actions_.
    actions_holder_.reset();
    actions_.clear();
    // The button's own destructor detaches it and drops its spots and holder.
}

// Rebuilds all visual spots from the list. Each name gives both the kind and the property path, so
// "a" under path "p" is read from "p/spots/a". Empty names and kinds other than text and image are
// skipped.
void DialogPageButtonSpot::set_button_spots(const std::string& list)
{
    button_.remove_spots();
    std::vector<std::string> names;
    orvel::split_list(list, names);
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        const std::string kind = dialog_spot_kind(name);
        const std::string spot_path = path_ + "/spots/" + name;
        if (kind == "text") {
            // Text spots load their fonts with the common flag set; image spots read that flag
            // from their own node.
            button_.add_spot(make_text_button_spot(spot_path, manager_id_,
                                                   boost::make_shared<DialogPageButtonSpotFontLoader>(resources_, true)),
                             0);
        } else if (kind == "image") {
            KilnPropertyHolder node(spot_path, manager_id_);
            const bool common = node.bool_value("common_resource", true);
            button_.add_spot(make_image_button_spot(spot_path, manager_id_,
                                                    boost::make_shared<DialogPageButtonSpotImageLoader>(resources_,
                                                                                                       common)),
                             0);
        }
    }
    // The old snapshot still shows the removed spots.
    snapshot_.reset();
}

void DialogPageButtonSpot::on_update(float seconds)
{
    DialogPageSpot::on_update(seconds);
    // Even a slight fade, such as 0.99, detaches the button, so it is live only at full alpha.
    // left_ stops it from being attached again once the page has been left.
    if (alpha() < 1.0f) {
        if (button_.parent())
            button_.detach();
    } else if (!button_.parent() && dialog_control_ && !left_) {
        dialog_control_->attach(&button_);
    }
}

void DialogPageButtonSpot::on_leave_page()
{
    left_ = true;
    if (button_.parent())
        button_.detach();
}

// Draws the button into a new image at the origin. A detached button is attached to the dialog for
// the time of the drawing and detached again, so its state is the same before and after.
void DialogPageButtonSpot::take_snapshot()
{
    const bool attached_here = !button_.parent() && dialog_control_;
    if (attached_here)
        dialog_control_->attach(&button_);
    const auto size = button_.dimensions();
    auto image = boost::make_shared<Kiln::MemoryImage>();
    // A button without size still gets an empty image, so snapshot_ is set and on_draw does not
    // retake it each time.
    image->Create(std::max(size.width, 0), std::max(size.height, 0));
    image->ClearBits();
    if (size.width > 0 && size.height > 0) {
        Kiln::Graphics graphics(image.get());
        button_.draw_to(&graphics, 0, 0);
    }
    image->MarkBitsChanged();
    snapshot_ = image;
    if (attached_here)
        button_.detach();
}

void DialogPageButtonSpot::on_draw(Kiln::Graphics* graphics)
{
    // Taken even while the live button is attached, so a picture is ready when a fade detaches it.
    if (!snapshot_)
        take_snapshot();
    // An attached button is not painted here, or it would appear twice.
    if (button_.parent() || !graphics || alpha() <= 0.0f || !snapshot_)
        return;
    const float opacity = std::min(alpha(), 1.0f);
    const Kiln::Color saved = graphics->GetColor();
    const bool saved_colorize = graphics->GetColorizeImages();
    graphics->SetColor(Kiln::Color(255, 255, 255, int(opacity * 255.0f + 0.5f)));
    graphics->SetColorizeImages(true);
    graphics->DrawImage(snapshot_.get(), position().x, position().y);
    graphics->SetColor(saved);
    graphics->SetColorizeImages(saved_colorize);
}

bool DialogPageButtonSpot::inside(const Point2<int>& point)
{
    // The point is relative to the dialog and is shifted to absolute coordinates for the button:
    // with the dialog at (100, 50), (10, 20) becomes (110, 70).
    Point2<int> absolute = point;
    if (dialog_control_) {
        const Point2<int> origin = dialog_control_->absolute_position();
        absolute = {point.x + origin.x, point.y + origin.y};
    }
    return button_.inside(absolute);
}

void DialogPageButtonSpot::on_press()
{
    if (dispatcher_)
        dispatcher_->dispatch_actions(actions_);
}

} // namespace orvel::kiln_game::gui
