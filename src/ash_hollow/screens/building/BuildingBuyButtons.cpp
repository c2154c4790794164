/*
 * Keeps one entry per shop row and gives the open tab its buy button. A tab selection calls
 * `release`, then `create` binds the row to the tab and makes an empty, hidden button; the next
 * `refresh` compares keys, lets `rebuild_` fill in the spots and decides whether the button shows.
 * A press goes through `press_` to the row's `buy`. `Entry::key` ties these steps together:
 * clearing it, after a press or on a selection change, is how a rebuild is asked for.
 */
#include "ash_hollow/screens/building/BuildingBuyButtons.h"

#include "ash_hollow/scene/AHScene.h"
#include "ash_hollow/screens/PopupKit.h"
#include "ash_hollow/screens/shops/ScrollControl.h"
#include "ash_hollow/screens/shops/ScrollTabControl.h"
#include "game/gui/spots/ButtonWithSpots.h"
#include "game/gui/spots/ImageButtonSpot.h"
#include "game/gui/spots/TextButtonSpot.h"
#include "orvel/TextParams.h"
#include "orvel_kiln/StartupConfigValues.h"
#include "orvel_kiln_gui/controls/ControlPropertyHolder.h"
#include "orvel_kiln_gui/skin/Skin.h"

#include <boost/make_shared.hpp>

#include <algorithm>

namespace orvel::kiln_game::ash_hollow {

namespace {

const char screens_path[] = "root/gui/game_screens";
const char buy_manager[] = "common_property_manager_id";

// A missing skin or text gives an empty string, so a button lacking a text still gets built. With
// `params` the placeholders in the text are filled in.
std::wstring skin_text(const std::string& path, const orvel::TextParams* params = nullptr)
{
    const orvel::kiln::Skin* skin = orvel::kiln::Skin::instance();
    if (!skin || !skin->text_exists(path))
        return std::wstring();
    return params ? skin->formatted_text(path, *params) : skin->text(path);
}

} // namespace

// Entries are held by pointer so that their addresses stay put while `entries_` grows: the button
// and selection callbacks keep a raw `Entry*`.
struct BuildingBuyButtons::Entry
{
    std::unique_ptr<BuyButtonRow> row;
    boost::shared_ptr<gui::ButtonWithSpots> button;
    BuyButtonRow::Key key;
    std::wstring label;
    std::wstring price;
};

BuildingBuyButtons::BuildingBuyButtons(AHScene* scene, ScrollControl* scroll) : scene_(scene), scroll_(scroll)
{
    for (auto& row : default_rows(scene))
        add_row(std::move(row));
}

BuildingBuyButtons::~BuildingBuyButtons()
{
    release();
    // The tabs may outlive the rows whose keys their selection changes clear.
    for (auto& entry : entries_)
        entry->row->watch_selection(boost::function<void()>());
}

void BuildingBuyButtons::add_row(std::unique_ptr<BuyButtonRow> row)
{
    auto entry = std::make_unique<Entry>();
    entry->row = std::move(row);
    entries_.push_back(std::move(entry));
}

void BuildingBuyButtons::set_show_message(const boost::function<void(const std::wstring&)>& show_message)
{
    show_message_ = show_message;
}

// Drops only the buttons. Keys, label and price texts stay as last built, and the rows stay bound
// to their tabs.
void BuildingBuyButtons::release()
{
    for (auto& entry : entries_)
        if (entry->button) {
            entry->button->detach();
            entry->button.reset();
        }
}

// The first row naming the tab wins. The answer for an unknown tab equals the entry count, which
// the accessors below treat as no row.
std::size_t BuildingBuyButtons::row_of(const std::string& tab_name) const
{
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const auto& names = entries_[i]->row->tab_names();
        if (std::find(names.begin(), names.end(), tab_name) != names.end())
            return i;
    }
    return entries_.size();
}

void BuildingBuyButtons::create(const std::string& tab_name)
{
    const std::size_t index = row_of(tab_name);
    if (index == entries_.size() || !scroll_)
        return;
    Entry& entry = *entries_[index];
    // Binding comes first: when the tab is not of the row's class, the entry keeps its old key and
    // button untouched.
    if (!entry.row->bind(scroll_->find_tab(tab_name)))
        return;
    Entry* raw = &entry;
    // The row calls this from the tab's selection change; it only clears the key and leaves the
    // work to the next `refresh`.
    entry.row->watch_selection([raw] { raw->key = BuyButtonRow::Key(); });
    // A new button has no spots yet, so the key must be empty for `refresh` to see a difference
    // and build them.
    entry.key = BuyButtonRow::Key();
    if (entry.button)
        entry.button->detach();
    entry.button = boost::make_shared<gui::ButtonWithSpots>();
    gui::ButtonWithSpots& button = *entry.button;
    // The holder points at the button and the button keeps the holder, so both go together;
    // `rebuild_` reaches it again through `keep_alive`.
    button.set_keep_alive(boost::make_shared<orvel::kiln::PropertyControlHolder>(
        &button, std::string(screens_path) + entry.row->path_suffix(), button.position(), button.dimensions(),
        buy_manager));
    button.set_callback([this, raw] { press_(*raw); });
    if (entry.row->previews())
        button.set_activation_callback([raw](bool active) { raw->row->preview(active); });
    scroll_->attach(&button);
    // Hidden until `refresh` has filled it and asked the row whether it shows.
    button.hide();
}

void BuildingBuyButtons::refresh(bool read_only)
{
    for (auto& entry : entries_) {
        if (!entry->button)
            continue;
        const BuyButtonRow::Key key = entry->row->current_key();
        // A price going from 40 to 55 differs and rebuilds, as does a key cleared to a price of -1
        // and no name. The new key is stored first because `rebuild_` reads it from the entry.
        if (!(key == entry->key)) {
            entry->key = key;
            rebuild_(*entry);
        }
        // Asked even when the key is unchanged, since read-only mode or the row's answer can
        // change without it.
        entry->button->set_visible(!read_only && entry->row->shows(entry->key));
    }
}

void BuildingBuyButtons::rebuild_(Entry& entry)
{
    gui::ButtonWithSpots& button = *entry.button;
    const std::string path = std::string(screens_path) + entry.row->path_suffix();
    const auto images = scene_images(scene_);
    const auto fonts = scene_fonts(scene_);
    // Spots are added, not replaced, so the old ones must go or each rebuild would stack another
    // label and price on the button.
    button.remove_spots();
    button.add_spot(gui::make_image_button_spot(path + "/back", buy_manager, images), 0);
    entry.label = skin_text(entry.row->label_path(entry.key));
    button.add_spot(boost::make_shared<gui::TextButtonSpot>(entry.label, path + "/text", buy_manager, fonts, true),
                    0);
    // Cleared before the test, so a row that has stopped charging does not report its former price
    // through `price_text`.
    entry.price.clear();
    if (entry.row->charges(entry.key)) {
        orvel::TextParams params;
        params.set_float(L"%price%", entry.row->price(entry.key));
        entry.price = skin_text("root/common/@price", &params);
        button.add_spot(
            boost::make_shared<gui::TextButtonSpot>(entry.price, path + "/price", buy_manager, fonts, true), 0);
        button.add_spot(gui::make_image_button_spot(std::string(screens_path) + "/coins", buy_manager, images), 0);
    }
    // In design mode the clothing button's holder is sized to the box around its spots: corners at
    // (10, 5) and (110, 45) give 100 by 40.
    if (entry.row->path_suffix() == "/clothing/buy_clothing" && orvel::kiln::startup_config::design_mode.get())
        if (const auto& holder = button.keep_alive()) {
            const orvel::math::Point2<int> low = button.spots_top_left();
            const orvel::math::Point2<int> high = button.spots_bottom_right();
            holder->set_dimensions({high.x - low.x, high.y - low.y});
        }
}

void BuildingBuyButtons::press_(Entry& entry)
{
    // A buy that makes the screen select another tab releases the buttons;
    // the pressed one lives until its callback has returned.
    const boost::shared_ptr<gui::ButtonWithSpots> pressed = entry.button;
    if (entry.row->clears_message() && show_message_)
        show_message_(std::wstring());
    // The entry outlives the buy even if its button was released meanwhile, so clearing the key
    // here is sound; a button made anew during the buy starts from an empty key as well.
    if (entry.row->buy())
        entry.key = BuyButtonRow::Key();
}

boost::shared_ptr<gui::ButtonWithSpots> BuildingBuyButtons::button(std::size_t row) const
{
    return row < entries_.size() ? entries_[row]->button : nullptr;
}

const BuyButtonRow::Key& BuildingBuyButtons::key(std::size_t row) const
{
    // A lasting empty key to refer to, as the method returns a reference even for a row out of
    // range.
    static const BuyButtonRow::Key none;
    return row < entries_.size() ? entries_[row]->key : none;
}

const std::wstring& BuildingBuyButtons::label_text(std::size_t row) const
{
    static const std::wstring none;
    return row < entries_.size() ? entries_[row]->label : none;
}

const std::wstring& BuildingBuyButtons::price_text(std::size_t row) const
{
    static const std::wstring none;
    return row < entries_.size() ? entries_[row]->price : none;
}

std::size_t BuildingBuyButtons::row_count() const
{
    return entries_.size();
}

} // namespace orvel::kiln_game::ash_hollow
